// libusb's hot-plug watch on the event loop, where the platform has it:
// started and ended with no device arriving, it tells nothing and leaves the
// loop idle (libusb's descriptors are not watched for what they never become).

#include "comm/LibUsbDevices.h"
#include "comm/LinkWait.h"

#include <ctime>
#include <gtest/gtest.h>

namespace
{

TEST(LibUsbHotplug, AWatchWithoutDevicesArrivingIsQuiet)
{
    int told = 0;
    {
        LibUsbDeviceEnumerator devices;
        if (!devices.watchChanges([&] { ++told; }))
            GTEST_SKIP() << "libusb tells of no arrivals here";
        LinkWaiter waiter;
        const std::clock_t cpuBefore = std::clock();
        waiter.pause(500);
        const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
        EXPECT_LT(cpuMs, 250.0);
        devices.devices(); // a listing meanwhile tells nothing either
        waiter.pause(100);
    }
    LinkWaiter().pause(100); // nothing is told after the watch ended
    EXPECT_EQ(told, 0);
}

} // namespace
