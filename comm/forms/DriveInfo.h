#pragma once
// The "Drive Scanning Results" window: what a transfer identified (series,
// software version, model, control method), with the check box "Show
// Information Dialog" that is also the option SHOWSCAN_DIALOG ("PRG"/"L12").
// It is asked through the modal seam; the answer kDriveInformationStopShowing
// means the box was unticked.

#include "model/uReg.h"

#include <QDialog>
#include <QString>
#include <cstdint>

class QCheckBox;
class QLabel;

inline const QString kDriveInformationKind = QStringLiteral("drive-information");
constexpr int kDriveInformationKeepShowing = 1;
constexpr int kDriveInformationStopShowing = 2;

class TDriveInformation : public QDialog
{
    Q_OBJECT
public:
    explicit TDriveInformation(QWidget* parent = nullptr);

    // Shows the four texts modally unless SHOWSCAN_DIALOG is cleared; intMode is not used.
    static void show_drive_information_window(const QString& strDriveSeries, const QString& strSoftwareVersion,
                                              const QString& strModelSeries, const QString& strControlModeSeries,
                                              int32_t intMode);

    QLabel* Lbl_001 = nullptr;
    QLabel* Lbl_002 = nullptr;
    QLabel* Lbl_003 = nullptr;
    QLabel* Lbl_004 = nullptr;
    QCheckBox* cbShowDialog = nullptr;
    TReg REGIST;
};

extern TDriveInformation* DriveInformation;

// Makes the window the presenter of its questions (creates it when needed).
void RegisterDriveInformationPresenter();
