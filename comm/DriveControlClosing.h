#pragma once
// What becomes of a motor that runs under the PC's control when the drive
// control window closes. The question is asked through the modal seam (kind
// kDriveControlClosingKind); only the answer kDriveControlLeaveRunning leaves
// the motor running, every other answer (Enter, Escape, the close box, no
// presenter) stops it and gives control back to the drive. The texts that say
// afterwards what was done name the drive's source selection parameters.

#include <QList>
#include <QString>
#include <QStringList>

inline const QString kDriveControlClosingKind = QStringLiteral("drive-control-closing");
constexpr int kDriveControlStopMotor = 1;
constexpr int kDriveControlLeaveRunning = 2;

namespace drive_control_closing
{
inline const QString kTitle = QStringLiteral("Drive Control");
inline const QString kQuestion = QStringLiteral("The motor is running under the PC's control.");
inline const QString kQuestionComment =
    QStringLiteral("Its reference and run command come from this computer. Stop the motor and give control back to "
                   "the drive, or leave it running under the PC's control?");
inline const QString kStopButton = QStringLiteral("&Stop the motor and give control back");
inline const QString kLeaveButton = QStringLiteral("&Leave it running under the PC's control");

// What closing did, as the user is told afterwards.
enum class Outcome {
    Stopped,
    StoppedUnderPc, // stopped, with control left where it was before the window opened
    LeftRunning,
    GivenBack,
    NotStopped,
    NotGivenBack,
    LinkLost,
};
// The text of an outcome; Sources names the source selection parameters, as "b1-01 and b1-02".
QString Told(Outcome What, const QString& Sources);

// A source selection given back its default instead of the setting it had on
// the drive before control from the PC, a value the drive refuses.
struct DefaultGivenBack {
    QString Parameter; // "b1-01"
    QString Default;   // the default as it reads, "1"
    QString Before;    // the setting before and why it was not given back, "9 — not in its list"
};
// Control given back (the outcomes Stopped and GivenBack) with some source
// selections set to their defaults: OwnSources (as "b1-02") hold the drive's
// own settings again, each of Defaults is named with the value it got.
QString ToldGivenBack(Outcome What, const QStringList& OwnSources, const QList<DefaultGivenBack>& Defaults);
} // namespace drive_control_closing

// True: stop the motor and give control back.
bool AskStopMotorOnClosing();
