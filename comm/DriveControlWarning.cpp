/*
 * Asks for consent before the drive is controlled and keeps the box's state for later calls,
 * whichever answer came.
 */
#include "DriveControlWarning.h"

#include "model/SetupOptions.h"
#include "model/uReg.h"
#include "platform/ModalSeam.h"

bool ShowWarningMessage()
{
    if (!SetupOptions().SHOW_WARNING)
        return true;
    modal::Question q;
    q.kind = kDriveControlWarningKind;
    q.title = QStringLiteral("Warning");
    q.details.insert(kShowWarningDetail, true);
    const bool accepted = modal::ask(q, 0) == kDriveControlWarningAccepted;
    // Read after the question returns; a missing entry counts as true, so the warning stays on.
    const bool keep = q.details.value(kShowWarningDetail, true).toBool();
    TReg reg;
    reg.setPath(kSetupKeyPath);
    reg.WriteBoolean(kSetupSection, QStringLiteral("L28"), keep);
    if (TPSetupOptions* options = MutableSetupOptions())
        options->SHOW_WARNING = keep;
    return accepted;
}
