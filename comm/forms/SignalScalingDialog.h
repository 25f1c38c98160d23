#pragma once
// The "Signal Scaling" dialog: a custom minimum and maximum for entry
// Scale_Signal_Index of the scaling store Scale_Mode names, and the switch
// that puts the custom scale in force (comm/SignalScaling.h). Creating it
// reads the stored scales.

#include "model/uReg.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TSCALE : public QDialog
{
    Q_OBJECT
public:
    explicit TSCALE(QWidget* parent = nullptr);

    // Fills the fields from the entry (as its showing does).
    void FormShow();
    void btnAcceptClick();

    TReg REGIST;
    QLineEdit* MinL = nullptr;
    QLineEdit* MaxL = nullptr;
    QLabel* Comment = nullptr;
    QCheckBox* ScaleActive = nullptr;
    QPushButton* btnAccept = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads a field, limits it and writes it back with no decimals; an unreadable text shows the last value.
    double settleField(QLineEdit* field);
};

extern TSCALE* SCALE;
