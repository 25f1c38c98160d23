/*
 * Holds one replaceable callback in a function-local static, created on first use; without a
 * callback, requests do nothing.
 */
#include "DriveLinkSeam.h"

namespace
{
std::function<void()>& handler()
{
    static std::function<void()> h;
    return h;
}
} // namespace

void SetDriveLinkHardTerminateHandler(std::function<void()> h)
{
    handler() = std::move(h);
}

void RequestDriveLinkHardTerminate()
{
    if (handler())
        handler()();
}
