#pragma once
// The main window's "Network Configurator" command: the drive link form's
// Network Configurator hand-over, then the link's settings are stored.

void ShowNetworkConfigurator();
