#pragma once
// The safety warning "Warning" shown before the drive control window opens:
// what to check before the drive is run from the PC, "Accept" and "Cancel",
// and the box that keeps the warning on. It answers the questions of
// comm/DriveControlWarning.h.

#include <QDialog>

class QCheckBox;
class QPushButton;
class QScrollArea;

class TWarningForm : public QDialog
{
    Q_OBJECT
public:
    explicit TWarningForm(QWidget* parent = nullptr);

    // Shows the warning modally with the box checked; true when accepted.
    bool ShowWarningMessage();

    bool BoolWarningAcknowledge = false;
    QCheckBox* cbShowWarning = nullptr;
    QPushButton* btnAccept = nullptr;
    QPushButton* btnCancel = nullptr;
    QScrollArea* Paragraphs = nullptr; // the text, which scrolls only on a screen too short for it

protected:
    void showEvent(QShowEvent* event) override;
};

extern TWarningForm* WarningForm;

// Makes the window the presenter of the warning (created when first shown).
void RegisterDriveControlWarningPresenter();
