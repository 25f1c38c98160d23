#pragma once
// The one call through which the main window opens the simulator window of a
// pump application (codes 101 to 106), modally; the result is not examined.

#include <cstdint>

void ShowApplicationSimulatorWindow(int32_t ApplicationCode);
