#pragma once
// What a transfer identified (series, software version, model, control
// method), shown in the "Drive Scanning Results" window unless the option
// SHOWSCAN_DIALOG ("PRG"/"L12") is cleared. It is asked through the modal
// seam; the answer kDriveInformationStopShowing means the window's "Show
// Information Dialog" box was unticked, which clears the option.

#include <QString>
#include <cstdint>

inline const QString kDriveInformationKind = QStringLiteral("drive-information");
constexpr int kDriveInformationKeepShowing = 1;
constexpr int kDriveInformationStopShowing = 2;

// Shows the four texts modally unless SHOWSCAN_DIALOG is cleared; intMode is not used.
void show_drive_information_window(const QString& strDriveSeries, const QString& strSoftwareVersion,
                                   const QString& strModelSeries, const QString& strControlModeSeries, int32_t intMode);
