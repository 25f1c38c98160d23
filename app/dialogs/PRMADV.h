#pragma once
// The advanced parameter editor, "Initialize Drive (Online)": a small modal
// dialog that shows one parameter of a project drive, lets the user pick an
// entry of its selection list and hands the chosen raw value back. A
// parameter without a list is shown in a value edit, but Set applies lists
// only (edit types 2 and 6). Outside drive-library series the project keeps
// the parameter's default: the chosen value only travels back to the caller,
// which writes it to the drive.
//
// Use:
//
//     int32_t value = 0;
//     if (ChooseAdvancedParameterValue(d, DriveRecord(d), value))   // Parameter_Index_Selected
//         ... write value to the drive ...
//
// Showing the dialog asks the modal seam a question of the kind
// "advanced-parameter-editor" whose payload is the dialog (TADVPRM*), so
// tests answer it and may pick an entry and press Set or Cancel first.

#include "model/DriveRecords.h"
#include "model/TranslationStore.h"

#include <QDialog>
#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

inline const QString kAdvancedParameterEditorKind = QStringLiteral("advanced-parameter-editor");

class TADVPRM : public QDialog
{
    Q_OBJECT
public:
    explicit TADVPRM(QWidget* Parent = nullptr);
    ~TADVPRM() override;

    int32_t Active_Prm_Index = 1;
    bool Parameter_Transmitted = false; // reset when shown; nothing here sets it
    int32_t Private_Drive_Record = 0;
    // Set was pressed and the set-value path accepted the chosen entry.
    bool Parameter_Set = false;
    // The raw value chosen; valid while Parameter_Set is true.
    int32_t Parameter_Value = 0;

    // The main window's help for a topic (the program's help unless replaced); none shows nothing.
    std::function<void(const QString&)> GetHelp;

    QWidget* Panel3 = nullptr;
    QTabWidget* ParameterTabs = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* SetButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QLabel* FontLabel = nullptr;
    QLabel* FontCombo = nullptr;
    QLabel* FontEdit = nullptr;
    TsiLang siLang1;

    // Builds the controls for the Parameter_Index_Selected of the drive.
    void FillControls(int32_t Drive_Record, Drive_Prm_Array* Prm_Record);
    void Get_Field_Data(int32_t Prm_Index);
    // Applies the chosen entry of a list parameter: the set-value result
    // (0 accepted); -1 for a parameter without a list, which stays unchanged.
    int32_t Save_Field_Data(int32_t Prm_Index);
    // Shows the dialog through the modal seam; its modal result.
    int32_t ShowModal();

    void SetButtonClick();
    void CancelButtonClick();
    void ComboChanged();
    // Normalises a left value field; a value outside the range becomes the
    // nearer limit and says so, unless ClampAllowed is false.
    void CheckRange(QLineEdit* Sender, bool ClampAllowed = true);
    void FormShow();
    void btnHelpClick();

    // The run-time controls of the sheet (null when not built).
    QWidget* Sheet() const { return sheet_; }
    QLineEdit* ValueEdit() const;
    QComboBox* ValueList() const;
    QLabel* UnitLabel() const;

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void clearSheet();
    void buildValueEdit(int32_t Index, PRM_Rec& P);
    void buildList(int32_t Index, PRM_Rec& P, bool Enabled, bool SetsButton);
    bool validIndex(int32_t Index) const;
    template <typename T> T* control(const QString& Name) const;

    Drive_Prm_Array* drive_ = nullptr;
    QWidget* sheet_ = nullptr;
    Drive_Prm_Array* builtDrive_ = nullptr;
    int32_t builtIndex_ = 0;
};

// Created at start-up; null before that.
extern TADVPRM* ADVPRM;
// The editor, created when it does not exist yet.
TADVPRM& AdvancedParameterEditor();

// Shows the editor for the drive's Parameter_Index_Selected. True when the
// user pressed Set and the set-value path accepted the chosen entry; Value
// is then the raw value to write to the drive.
bool ChooseAdvancedParameterValue(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t& Value);
