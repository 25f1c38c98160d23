/*
 * Words the messages shown after the drive control window has closed and asks beforehand whether a
 * running motor is to be stopped. Told gives one text per outcome. ToldGivenBack uses it when all
 * source selections got their own settings back, and otherwise builds a longer text naming those
 * set to defaults. The functions only build text or ask; stopping the motor is left to the caller.
 */
#include "DriveControlClosing.h"

#include "platform/ModalSeam.h"

namespace drive_control_closing
{

// Every text holds a %1 for Sources, which the single arg call at the end relies on. A new outcome
// needs its own case with a %1, or the user is shown an empty message.
QString Told(Outcome What, const QString& Sources)
{
    QString text;
    switch (What) {
    case Outcome::Stopped:
        text = QStringLiteral("The motor was stopped and control was given back to the drive: %1 hold the drive's own "
                              "settings again.");
        break;
    case Outcome::StoppedUnderPc:
        text = QStringLiteral("The motor was stopped. Its reference and run command still come from this computer, as "
                              "they did before Drive Control was opened (%1 hold the PC's settings).");
        break;
    case Outcome::LeftRunning:
        text = QStringLiteral("The motor keeps running under the PC's control: its reference and run command still "
                              "come from this computer (%1 hold the PC's settings). To stop it, open Drive Control "
                              "again and press Stop, or stop it at the drive.");
        break;
    case Outcome::GivenBack:
        text = QStringLiteral("Control was given back to the drive: %1 hold the drive's own settings again.");
        break;
    case Outcome::NotStopped:
        text = QStringLiteral("The motor did not come to a stop. The drive may still be running under the PC's "
                              "control (%1 hold the PC's settings): stop it at the drive.");
        break;
    case Outcome::NotGivenBack:
        text = QStringLiteral("Control could not be given back to the drive: %1 still hold the PC's settings. Open "
                              "Drive Control again and press OFF, or set them at the drive.");
        break;
    case Outcome::LinkLost:
        text = QStringLiteral("The link to the drive was lost while its reference and run command came from this "
                              "computer. The drive may still be running: stop it at the drive (Emergency Stop), then "
                              "set %1 back to the drive's own settings.");
        break;
    }
    return text.arg(Sources);
}

QString ToldGivenBack(Outcome What, const QStringList& OwnSources, const QList<DefaultGivenBack>& Defaults)
{
    if (Defaults.isEmpty())
        return Told(What, OwnSources.join(QStringLiteral(" and ")));
    // With defaults to report, any outcome other than Stopped gets the given-back wording, so this
    // must be called only for Stopped and GivenBack.
    QString text = What == Outcome::Stopped
                       ? QStringLiteral("The motor was stopped and control was given back to the drive")
                       : QStringLiteral("Control was given back to the drive");
    // One source takes the singular, several the plural. With none the sentence is just closed,
    // since only the defaults remain to be told.
    if (OwnSources.size() == 1)
        text += QStringLiteral(": %1 holds the drive's own setting again.").arg(OwnSources.front());
    else if (!OwnSources.isEmpty())
        text +=
            QStringLiteral(": %1 hold the drive's own settings again.").arg(OwnSources.join(QStringLiteral(" and ")));
    else
        text += u'.';
    // Adds one sentence per default, each starting with a space. The three values go into a single
    // arg call, so a percent sign within one of them is not taken for a placeholder.
    for (const DefaultGivenBack& d : Defaults)
        text += QStringLiteral(" %1 was set to its default, %2: the setting it had before, %3, is one the drive "
                               "refuses.")
                    .arg(d.Parameter, d.Default, d.Before);
    return text;
}

} // namespace drive_control_closing

bool AskStopMotorOnClosing()
{
    modal::Question q;
    q.kind = kDriveControlClosingKind;
    q.title = drive_control_closing::kTitle;
    q.text = drive_control_closing::kQuestion;
    q.comment = drive_control_closing::kQuestionComment;
    // Compared with the leave answer and not the stop answer: an unexpected value then stops the
    // motor instead of leaving it running.
    return modal::ask(q, kDriveControlStopMotor) != kDriveControlLeaveRunning;
}
