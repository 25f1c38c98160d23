#pragma once
// The choice between a drive project and a project from the USB parameter
// copy unit, offered by the new-project command while a copy unit is attached.

#include <QDialog>
#include <cstdint>

class QLabel;
class QPushButton;

class TNewProjectSelect : public QDialog
{
    Q_OBJECT
public:
    explicit TNewProjectSelect(QWidget* parent = nullptr);

    // 1 drive project, 2 copy-unit project, -1 closed without a choice.
    int32_t Selection = -1;

    QLabel* DriveImage;
    QLabel* lnkNewProject;
    QLabel* lblInfo01;
    QPushButton* btnStart;
    QPushButton* btnStartZendra;
    QPushButton* btnCancel;

    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TNewProjectSelect* NewProjectSelect;
