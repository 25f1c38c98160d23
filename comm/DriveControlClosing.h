#pragma once
// What becomes of a motor that runs under the PC's control when the drive
// control window closes. The question is asked through the modal seam (kind
// kDriveControlClosingKind); only the answer kDriveControlLeaveRunning leaves
// the motor running, every other answer (Enter, Escape, the close box, no
// presenter) stops it and gives control back to the drive. The texts that say
// afterwards what was done name the drive's source selection parameters.

#include <QString>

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
} // namespace drive_control_closing

// True: stop the motor and give control back.
bool AskStopMotorOnClosing();
