#pragma once
// The "Drive Scanning Results" window: what a transfer identified (series,
// software version, model, control method), with the check box "Show
// Information Dialog" that is also the option SHOWSCAN_DIALOG ("PRG"/"L12").
// It answers the questions of comm/DriveInformationQuestion.h.

#include "comm/DriveInformationQuestion.h"
#include "model/uReg.h"

#include <QDialog>
#include <QString>
#include <cstdint>

class QCheckBox;
class QLabel;

class TDriveInformation : public QDialog
{
    Q_OBJECT
public:
    explicit TDriveInformation(QWidget* parent = nullptr);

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
