#pragma once
// A pair of connected pseudo-terminals made by socat: what one end writes,
// the other reads, like two serial ports joined by a null-modem cable.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace emu
{

class SocatPair
{
public:
    static bool available();

    SocatPair();
    ~SocatPair();
    SocatPair(const SocatPair&) = delete;
    SocatPair& operator=(const SocatPair&) = delete;

    // Starts socat and waits until both ends exist.
    bool start();
    QString endA() const { return dir_.filePath(QStringLiteral("ttyA")); }
    QString endB() const { return dir_.filePath(QStringLiteral("ttyB")); }
    // Ends socat: both ends go away, like a serial adapter pulled out.
    void stop();

private:
    QTemporaryDir dir_;
    QProcess process_;
};

} // namespace emu
