#pragma once
// libusb's hot-plug events on the thread that made the watch: the callback
// is registered on the context, and libusb's own file descriptors are
// watched by the thread's event loop, which lets libusb handle its events
// (so the callback runs there) without a thread of ours. The change is told
// from the event loop, after libusb's event handling.

#include <functional>
#include <memory>
#include <vector>

struct libusb_context;
class QObject;
class QSocketNotifier;

class LibUsbHotplugWatch
{
public:
    // A watch on the context, or null when the platform tells of no arrivals and departures.
    static std::unique_ptr<LibUsbHotplugWatch> start(libusb_context* context, std::function<void()> changed);
    ~LibUsbHotplugWatch();

    LibUsbHotplugWatch(const LibUsbHotplugWatch&) = delete;
    LibUsbHotplugWatch& operator=(const LibUsbHotplugWatch&) = delete;

private:
    LibUsbHotplugWatch(libusb_context* context, std::function<void()> changed);
    void watchDescriptor(int fd, short events);
    void forgetDescriptor(int fd);
    void handleEvents();
    void deviceArrivedOrLeft();

    libusb_context* context_;
    std::function<void()> changed_;
    int handle_ = 0;
    bool registered_ = false;
    bool toldPending_ = false;
    std::unique_ptr<QObject> scope_; // ends a pending telling with the watch
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers_;
};
