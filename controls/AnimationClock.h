#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

namespace controls
{

class Instrument;

// The one animation tick of every instrument: a single timer that runs while
// at least one instrument is subscribed and moves the visible ones on.
// Hidden instruments are skipped, so they neither advance nor repaint.
class AnimationClock : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 33;

    static AnimationClock& instance();
    // The clock if it exists, else nullptr (instruments that die after the application).
    static AnimationClock* existingInstance();

    void subscribe(Instrument* instrument);
    void unsubscribe(Instrument* instrument);
    bool isSubscribed(const Instrument* instrument) const;
    int subscriberCount() const { return static_cast<int>(m_subscribers.size()); }
    bool isRunning() const { return m_timer.isActive(); }

    // Moves every visible subscriber on by elapsedMs, as a timer tick does.
    // Tests and still renders use it to step the animation deterministically.
    void advance(int elapsedMs);

signals:
    void ticked(int elapsedMs);

private:
    explicit AnimationClock(QObject* parent);
    void onTimeout();

    QTimer m_timer;
    QElapsedTimer m_sinceLastTick;
    QList<Instrument*> m_subscribers;
};

} // namespace controls
