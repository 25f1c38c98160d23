#pragma once
// The parameter group editor: the modal editor of one parameter of a project
// drive. FillControls builds its value controls at run time on one tab sheet
// (by the parameter's edit and display types); Save hands the entered value
// to the set-value path, Write also sends it, with every parameter its
// dependency scripts changed, to the connected drive. The caller reads
// Parameter_Saved and Parameter_Transmitted after the modal loop.

#include "ParameterDriveWrite.h"
#include "controls/TypingCheck.h"
#include "model/DisplayFormatting.h"
#include "model/DriveRecords.h"
#include "model/GroupEditorRules.h"
#include "model/TranslationStore.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimeEdit;

// What the editor calls outside itself; tests replace them.
struct TGroupEditorServices {
    // The drive database object's restore_default_prm_record.
    std::function<bool(int32_t Drive_Record)> restoreDefaults;
    // The main window's read of all parameters from the drive.
    std::function<void()> readAllParameters;
    // The wait while the drive initializes (about 4 s with the progress window).
    std::function<void()> initializationWait;
    std::function<bool(int32_t Drive_Record, int32_t Parameter_Index, uint16_t Value, bool ModelCheckOff,
                       int32_t Number_of_retries)>
        writeOneParameter;
    std::function<bool(int32_t Drive_Record, int32_t Mode, const std::vector<write_prm_array>& List,
                       ParameterWriteReport* Report)>
        writeProjectParameters;
    std::function<void(const QString& Topic)> showHelp;

    static TGroupEditorServices Program();
};

class TGroupPRM2 : public QDialog
{
    Q_OBJECT
public:
    explicit TGroupPRM2(QWidget* Parent = nullptr, TGroupEditorServices Services = TGroupEditorServices::Program());
    ~TGroupPRM2() override;

    int32_t Active_Prm_Index = 1;
    int32_t Private_Drive_Record = 0;
    bool Parameter_Saved = false;
    bool Parameter_Transmitted = false;
    bool Parameter_Show_Offline_Only = false;
    bool Parameter_Init_App_Mode_Active = false;
    int32_t Parameter_InitValue_Set = 0;

    TGroupEditorServices Services;
    TsiLang siLang1;

    QWidget* Panel3 = nullptr;
    QTabWidget* ParameterTabs = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QFrame* Shape1 = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnDefault = nullptr;
    QPushButton* btnWriteToDrive = nullptr;
    QPushButton* btnSavePrm = nullptr;
    QPushButton* btnCancel = nullptr;
    QLabel* FontLabel = nullptr;
    QLabel* FontCombo = nullptr;
    QLabel* FontEdit = nullptr;

    void FillControls(int32_t Drive_Record, Drive_Prm_Array* Prm_Record, bool boolOfflineOnly, bool boolAppModeActive);
    void Get_Field_Data(int32_t Prm_Index, Parameter_Value_Type DataValue);
    int32_t Save_Field_Data(int32_t Drive_Record, int32_t Prm_Index);
    int32_t SaveControls(int32_t Drive_Record);

    void FormShow();
    void btnHelpClick();
    void btnDefaultClick();
    void btnSavePrmClick();
    void btnCancelClick();
    void btnWriteToDriveClick();

    // Checks when a field is left; without ClampAllowed a value outside the range stays as typed.
    void CheckRange(QWidget* Sender, bool ClampAllowed = true);
    void CheckRange_ComboEdit(QWidget* Sender, bool ClampAllowed = true);
    void CheckRangeTime(QWidget* Sender);
    void CheckRangeTimeJP(QWidget* Sender);

    // The run-time controls of the sheet (null when not built).
    QWidget* Sheet() const { return sheet_; }
    QLineEdit* ValueEdit() const;
    QComboBox* ValueList() const;
    QLabel* UnitLabel() const;
    QTimeEdit* TimeEdit() const;
    QLineEdit* HourField() const;
    QLineEdit* MinuteField() const;
    QComboBox* AmPmList() const;
    QLabel* ColonLabel() const;

    // The parameter numbers of the last drive write that the drive took
    // although the write failed (empty otherwise).
    const QStringList& PartlyWrittenParameters() const { return partlyWritten_; }

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The range check of a text field; a text that does not read stays as typed.
    void checkFieldText(QWidget* Sender, bool ClampAllowed);
    // Tells of a pasted text a value field of parameter Index did not take.
    controls::RefusedInputHandler refusalTeller(int32_t Index);
    // For a save result below the minimum or above the maximum of a typed
    // value: says so with the range, keeps the editor and the typed text. True then.
    bool typedValueRefused(int32_t Result);
    // The field whose text a save reads as a number; null when a save reads none.
    QLineEdit* typedValueField() const;
    // True when the save can read the typed value; otherwise says why, keeps the editor open and the field focused.
    bool typedValueReads();
    void buildValueEdit(int32_t Index, const PRM_Rec& P, const parameter_info& Info);
    void buildList(int32_t Index, const PRM_Rec& P, const parameter_info& Info, bool Enabled);
    int32_t tagOf(const QObject* Control) const;
    bool validTag(int32_t Tag) const;
    PRM_Rec* parameter(int32_t Index) const;
    int32_t saveFromValueEdit(int32_t Drive_Record, int32_t Prm_Index, int32_t DisplayType);
    int32_t initializationSelection(int32_t Drive_Record, int32_t Prm_Index, const QString& Main,
                                    const QString& Comment, bool WriteSelectedValue);
    void runTimeComposition();
    template <typename T> T* control(const QString& Name) const;

    Drive_Prm_Array* drive_ = nullptr;
    QWidget* sheet_ = nullptr;
    // The record whose controls the sheet holds.
    Drive_Prm_Array* builtDrive_ = nullptr;
    int32_t builtIndex_ = 0;
    QStringList partlyWritten_;
};

// Created once at start-up; null before that.
extern TGroupPRM2* GroupPRM2;
// The time composed from the time fields, hours x 100 + minutes.
extern int32_t Edited_Time_Value;
