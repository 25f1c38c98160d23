/*
 * Puts the identified drive's data in one modal question and turns its answer into the option that
 * lets later calls show the window.
 */
#include "DriveInformationQuestion.h"

#include "model/SetupOptions.h"
#include "model/uReg.h"
#include "platform/ModalSeam.h"

namespace
{
const QString kShowScanValue = QStringLiteral("L12");
} // namespace

void show_drive_information_window(const QString& strDriveSeries, const QString& strSoftwareVersion,
                                   const QString& strModelSeries, const QString& strControlModeSeries, int32_t)
{
    // With the option off nothing is written either, so this function never turns it back on.
    if (!SetupOptions().SHOWSCAN_DIALOG)
        return;
    modal::Question q;
    q.kind = kDriveInformationKind;
    q.title = QStringLiteral("Drive Scanning Results");
    q.details.insert(QStringLiteral("series"), strDriveSeries);
    q.details.insert(QStringLiteral("version"), strSoftwareVersion);
    q.details.insert(QStringLiteral("model"), strModelSeries);
    q.details.insert(QStringLiteral("controlMethod"), strControlModeSeries);
    // Only answer 2 gives false; 1 or any other code keeps the window enabled.
    const bool keep = modal::ask(q, kDriveInformationKeepShowing) != kDriveInformationStopShowing;
    TReg reg;
    reg.setPath(kSetupKeyPath);
    reg.WriteBoolean(kSetupSection, kShowScanValue, keep);
    if (TPSetupOptions* options = MutableSetupOptions())
        options->SHOWSCAN_DIALOG = keep;
}
