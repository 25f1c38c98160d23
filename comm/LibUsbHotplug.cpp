#include "LibUsbHotplug.h"

#include <QSocketNotifier>
#include <QTimer>
#include <libusb.h>
#include <poll.h>

std::unique_ptr<LibUsbHotplugWatch> LibUsbHotplugWatch::start(libusb_context* context, std::function<void()> changed)
{
    if (!context || !libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG))
        return nullptr;
    std::unique_ptr<LibUsbHotplugWatch> watch(new LibUsbHotplugWatch(context, std::move(changed)));
    const auto callback = [](libusb_context*, libusb_device*, libusb_hotplug_event, void* self) {
        static_cast<LibUsbHotplugWatch*>(self)->deviceArrivedOrLeft();
        return 0; // stay registered
    };
    const int events = LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT;
    if (libusb_hotplug_register_callback(context, static_cast<libusb_hotplug_event>(events), LIBUSB_HOTPLUG_NO_FLAGS,
                                         LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                                         callback, watch.get(), &watch->handle_) != LIBUSB_SUCCESS)
        return nullptr;
    watch->registered_ = true;

    const libusb_pollfd** fds = libusb_get_pollfds(context);
    if (!fds)
        return nullptr;
    for (const libusb_pollfd** fd = fds; *fd; ++fd)
        watch->watchDescriptor((*fd)->fd, (*fd)->events);
    libusb_free_pollfds(fds);
    libusb_set_pollfd_notifiers(
        context,
        [](int fd, short events, void* self) { static_cast<LibUsbHotplugWatch*>(self)->watchDescriptor(fd, events); },
        [](int fd, void* self) { static_cast<LibUsbHotplugWatch*>(self)->forgetDescriptor(fd); }, watch.get());
    return watch;
}

LibUsbHotplugWatch::LibUsbHotplugWatch(libusb_context* context, std::function<void()> changed)
    : context_(context), changed_(std::move(changed)), scope_(std::make_unique<QObject>())
{
}

LibUsbHotplugWatch::~LibUsbHotplugWatch()
{
    libusb_set_pollfd_notifiers(context_, nullptr, nullptr, nullptr);
    notifiers_.clear();
    if (registered_)
        libusb_hotplug_deregister_callback(context_, handle_);
}

void LibUsbHotplugWatch::watchDescriptor(int fd, short events)
{
    forgetDescriptor(fd);
    const auto watchFor = [&](QSocketNotifier::Type type) {
        auto notifier = std::make_unique<QSocketNotifier>(fd, type);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { handleEvents(); });
        notifiers_.push_back(std::move(notifier));
    };
    if (events & POLLIN)
        watchFor(QSocketNotifier::Read);
    if (events & POLLOUT)
        watchFor(QSocketNotifier::Write);
}

void LibUsbHotplugWatch::forgetDescriptor(int fd)
{
    // libusb may drop a descriptor while it handles the events that one announced.
    std::erase_if(notifiers_, [fd](std::unique_ptr<QSocketNotifier>& n) {
        if (n->socket() != fd)
            return false;
        n->setEnabled(false);
        n.release()->deleteLater();
        return true;
    });
}

void LibUsbHotplugWatch::handleEvents()
{
    timeval now{0, 0};
    libusb_handle_events_timeout_completed(context_, &now, nullptr);
}

void LibUsbHotplugWatch::deviceArrivedOrLeft()
{
    // Inside libusb's event handling (ours, or a transfer's on this thread): told afterwards.
    if (toldPending_)
        return;
    toldPending_ = true;
    QTimer::singleShot(0, scope_.get(), [this] {
        toldPending_ = false;
        changed_();
    });
}
