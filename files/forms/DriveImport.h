#pragma once
// The "Information" dialog of an import: the drive found in a file (series,
// software version, model, control method and a comment) and the question
// whether to import it.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;
class QTextEdit;

class TDriveImportInformation : public QDialog
{
    Q_OBJECT
public:
    explicit TDriveImportInformation(QWidget* parent = nullptr);
    ~TDriveImportInformation() override;

    // Shows the drive modally; True only when the user pressed "yes". The
    // window is 444 pixels high for intMode 1, else 550.
    bool show_import_information_window(const QString& strTitle, const QString& strQuestion,
                                        const QString& strDriveSeries, const QString& strSoftwareVersion,
                                        const QString& strModelSeries, const QString& strControlModeSeries,
                                        const QString& strComment, int32_t intMode);

    // The main window's help for a topic; without it the Help button is disabled.
    std::function<void(const QString&)> GetHelp;

    QLabel* lblTitle = nullptr;
    QLabel* lblQuestion = nullptr;
    QLabel* Lbl_001 = nullptr;
    QLabel* Lbl_002 = nullptr;
    QLabel* Lbl_003 = nullptr;
    QLabel* Lbl_004 = nullptr;
    QTextEdit* Memo_001 = nullptr;
    QPushButton* btnYes = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
};

extern TDriveImportInformation* DriveImportInformation;

// The dialog (made on first use) asked for the drive of a file to import.
bool ShowImportInformation(const QString& Title, const QString& Question, const QString& DriveSeries,
                           const QString& SoftwareVersion, const QString& Model, const QString& ControlMethod,
                           const QString& Comment, QWidget* Parent = nullptr);
