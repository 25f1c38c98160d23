#pragma once
// The Drive Conversion window: the target series, software version, model and
// duty of a conversion of the project drive, the Go! button, the conversion
// log with its saving, and the transfer of the converted drive into the
// project. The conversion itself is TDriveConversion's; the window shows its
// lists and choices.

#include "files/ConversionLog.h"
#include "files/DriveConversion.h"
#include "model/TranslationStore.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;

class TDriveConverterSelect : public QDialog
{
    Q_OBJECT
public:
    explicit TDriveConverterSelect(QWidget* parent = nullptr);
    ~TDriveConverterSelect() override;

    // Shows the window for a project drive. 1 when the user transferred the
    // converted drive (it is then in Conversion.TEMP_RECORD_ACTIVE), 2 in every
    // other case; the network is then as it was. intMode is not used.
    int32_t show_drive_conversion_window(int32_t Drive_Record, const int32_t intMode);
    // Shows the window for the drive of the imported drive file
    // (ImportedCmpFile), which is built in Drive_Record itself. 1 when the
    // user transferred the converted drive; 2 in every other case, and
    // Drive_Record is then as it was. intMode is not used.
    int32_t show_drive_conversion_window_CMP(int32_t Drive_Record, const int32_t intMode);

    TDriveConversion Conversion;
    TConversionLog Log;
    TsiLang siLang1;
    int32_t conversion_result = 2;
    bool boolImportfromNimbus = false;
    // The main window's help for a topic; without it the Help button is disabled.
    std::function<void(const QString&)> GetHelp;

    // Handlers.
    void FormShow();
    void DriveSeries_ComboPropertiesChange();
    void SoftwareVersion_ComboPropertiesChange();
    void ModelRating_ComboPropertiesChange();
    void RadioButtonNormalDutyClick();
    void RadioButtonHeavyDutyClick();
    void YesButtonClick();
    void btnTransferClick();
    void btnGoBackClick();
    void btnSaveLogClick();
    void btnHelpClick();

    // List builders.
    bool Initialize_Drive_Series();
    bool Initialize_Drive_Series_CMP() { return Initialize_Drive_Series(); }
    bool Update_Software_Version_Series();
    bool Update_Model_Series(const int32_t intKVAVal);
    void update_Drive_duty_Cycle();

    QTabWidget* PageControl = nullptr;
    QLabel* Lbl_001 = nullptr;
    QLabel* Lbl_002 = nullptr;
    QLabel* Lbl_003 = nullptr;
    QLabel* Lbl_004 = nullptr;
    QLabel* Picture = nullptr;
    QComboBox* DriveSeries_Combo = nullptr;
    QComboBox* SoftwareVersion_Combo = nullptr;
    QComboBox* ModelRating_Combo = nullptr;
    QRadioButton* RadioButtonNormalDuty = nullptr;
    QRadioButton* RadioButtonNormalDuty2 = nullptr;
    QRadioButton* RadioButtonHeavyDuty = nullptr;
    QPushButton* YesButton = nullptr;
    QCheckBox* cbConvertNonKVA = nullptr;
    QCheckBox* cbConvertOnlyFromDefault = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnTransfer = nullptr;
    QPushButton* btnCancel = nullptr;
    QTextEdit* PInfo = nullptr;
    QPushButton* btnGoBack = nullptr;
    QPushButton* btnSaveLog = nullptr;
    QPushButton* btnTransfer2 = nullptr;

    bool Updating_Drive_Series = false;
    bool Updating_Software_Version = false;
    bool Updating_Model_Series = false;
    bool Updating_Duty_Cycle = false;

private:
    void buildWindow();
    int32_t runModal();
    QWidget* buildSelectionPage();
    QWidget* buildLogPage();
    void showSourceDrive();
    TDutyChoice checkedDuty() const;
    void checkDuty(TDutyChoice Duty);
    void runCheckedDutyHandler();
    void updateNonKvaBox();
    void setTransferEnabled(bool Enabled);
    QString text(const char* key) const;
};

extern TDriveConverterSelect* DriveConverterSelect;

// The Drive Conversion window for a project drive (made on first use); its
// result as show_drive_conversion_window gives it.
int32_t ShowDriveConversion(int32_t Drive_Record, QWidget* Parent = nullptr);
// Whether the drive's series offers a conversion; when it offers none the
// user is told so (as the window would), and the window is not shown.
bool DriveConversionOffered(int32_t Drive_Record, QWidget* Parent = nullptr);
// The same for the drive of the imported drive file, built in Drive_Record.
int32_t ShowDriveFileConversion(int32_t Drive_Record, QWidget* Parent = nullptr);
