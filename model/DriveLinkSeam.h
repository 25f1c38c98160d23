#pragma once
// What the drive database object needs of the drive link: a way to make a
// running scan or transfer stop (the link's boolHardTerminateCommunication).
// The drive link registers the handler when it is created.

#include <functional>

void SetDriveLinkHardTerminateHandler(std::function<void()> handler);
void RequestDriveLinkHardTerminate();
