#pragma once
// The safety warning before the drive control window opens. Unless the option
// SHOW_WARNING ("PRG"/"L28") is off, it is asked through the modal seam (kind
// kDriveControlWarningKind): details[kShowWarningDetail] carries the state of
// the box "Show warning when activating the Drive Control function" in and
// out; the answer kDriveControlWarningAccepted means "Accept" was pressed.
// However it closes, the box's state becomes the option and is stored.

#include <QString>

inline const QString kDriveControlWarningKind = QStringLiteral("drive-control-warning");
inline const QString kShowWarningDetail = QStringLiteral("showWarning");
constexpr int kDriveControlWarningAccepted = 1;

// True when the drive may be controlled: accepted, or no warning wanted.
bool ShowWarningMessage();
