#pragma once
// Notices a top-level window destroyed by the window system from outside
// (another program destroying it, as `xdotool windowclose` does), which Qt
// reports to the widget with no event at all: the X server's DestroyNotify of
// the widget's own native window is watched for. Other platforms send no
// such event; the watch then never fires.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWidget>

class TWindowDestroyedWatch : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit TWindowDestroyedWatch(QWidget* Window);
    ~TWindowDestroyedWatch() override;

    bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr* Result) override;

signals:
    // Queued after the event: the window's native window is gone, the widget not.
    void destroyedFromOutside();

private:
    QPointer<QWidget> window_;
};
