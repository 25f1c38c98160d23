#include "WindowDestroyedWatch.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstring>

namespace
{

// The X11 protocol's DestroyNotify event: its code, and where the destroyed window's id lies in the event.
constexpr uint8_t kDestroyNotify = 17;
constexpr std::size_t kDestroyedWindowAt = 8;

} // namespace

TWindowDestroyedWatch::TWindowDestroyedWatch(QWidget* Window) : QObject(Window), window_(Window)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

TWindowDestroyedWatch::~TWindowDestroyedWatch()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TWindowDestroyedWatch::nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*)
{
    if (EventType != "xcb_generic_event_t" || !Message || !window_)
        return false;
    const auto* event = static_cast<const uint8_t*>(Message);
    // The high bit marks an event another client sent.
    if ((event[0] & 0x7F) != kDestroyNotify)
        return false;
    uint32_t destroyed = 0;
    std::memcpy(&destroyed, event + kDestroyedWindowAt, sizeof destroyed);
    // The widget's id is the window Qt has now: one Qt destroyed itself is no longer it.
    const WId own = window_->internalWinId();
    if (own != 0 && destroyed == own)
        QMetaObject::invokeMethod(this, &TWindowDestroyedWatch::destroyedFromOutside, Qt::QueuedConnection);
    return false;
}
