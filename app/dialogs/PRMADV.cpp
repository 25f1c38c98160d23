/*
 * Edits one parameter of a drive in a modal dialog whose controls are built anew for that
 * parameter. ChooseAdvancedParameterValue shows the path: FillControls picks the parameter and
 * builds the sheet, ShowModal runs the dialog, Set sends the chosen entry through Save_Field_Data,
 * and the result is read from Parameter_Set and Parameter_Value. The controls are found by object
 * names made from Active_Prm_Index, and the parameter record holds pointers to them too, so
 * clearSheet has to take those back before the sheet is deleted. FillControls must come before
 * ShowModal, which only resets the result flags.
 */
#include "PRMADV.h"

#include "app/dialogs/InformationWindows.h"
#include "app/parameters/EditorFrameParts.h"
#include "app/parameters/ParameterCombos.h"
#include "app/parameters/ValueFieldNotices.h"
#include "controls/PageTabs.h"
#include "controls/TypingCheck.h"
#include "model/CatalogueLookups.h"
#include "model/DisplayFormatting.h"
#include "model/GroupEditorRules.h"
#include "model/NumberValidator.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "model/SetValue.h"
#include "model/TranslationHandling.h"
#include "platform/DialogPresenter.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "platform/uHelp.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TADVPRM* ADVPRM = nullptr;

TADVPRM& AdvancedParameterEditor()
{
    // The editor has no parent, so no other widget deletes it. Its destructor resets the pointer,
    // and the next call then builds a new one.
    if (!ADVPRM)
        ADVPRM = new TADVPRM;
    return *ADVPRM;
}

bool ChooseAdvancedParameterValue(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t& Value)
{
    TADVPRM& editor = AdvancedParameterEditor();
    // Filled before the number is checked, because FillControls is what shows the message for a
    // number out of range.
    editor.FillControls(Drive_Record, &Drive);
    if (!IsValidDriveNumber(Drive_Record))
        return false; // the editor said why
    editor.ShowModal();
    // The modal result is no guide here: SetButtonClick accepts the dialog even when the value was
    // refused, so only Parameter_Set tells.
    if (!editor.Parameter_Set)
        return false;
    // Written on success only; on both false paths the caller's variable keeps its content.
    Value = editor.Parameter_Value;
    return true;
}

namespace
{

const char* const kAdvTag = "Tag";
// Top of the single row in pixels. The label starts here, the edit and the list 3 pixels higher,
// at 25.
constexpr int kAdvRowTop = 28;

// IDS_0 replaces the text of a field whose parameter cannot be resolved, IDS_2 is the message for
// a bad drive number and IDS_3 the window title.
TsiLang advancedEditorTexts()
{
    return TsiLang{
        {"IDS_0", "ERROR"},
        {"IDS_2", "Invalid drive selection record, parameter edit currently unavailable!"},
        {"IDS_3", "Initialize Drive (Online)"},
    };
}

} // namespace

TADVPRM::TADVPRM(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("ADVPRM"));
    GetHelp = ShowHelpTopic;
    // The assignment replaces the whole text object, its language included, so ActiveLanguage is
    // set after it and before the first text is looked up.
    siLang1 = advancedEditorTexts();
    siLang1.ActiveLanguage = ActiveLanguageIndex();
    setWindowTitle(siLang1[QStringLiteral("IDS_3")]);
    setStyleSheet(QStringLiteral("TADVPRM { font-family: Arial; font-size: 13px; color: black; }"));
    resize(800, 154);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* panel3Layout = new QVBoxLayout(Panel3);
    panel3Layout->setContentsMargins(0, 0, 0, 0);
    ParameterTabs = new QTabWidget(Panel3);
    ParameterTabs->setObjectName(QStringLiteral("ParameterTabs"));
    controls::HidePageTabs(*ParameterTabs);
    panel3Layout->addWidget(ParameterTabs);
    layout->addWidget(Panel3, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    layout->addWidget(Panel1);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(44);
    auto* frame = new QFrame(Panel2);
    frame->setFrameShape(QFrame::Box);
    frame->setStyleSheet(QStringLiteral("color: silver;"));
    // The frame is in no layout: 800 repeats the width given to resize and 44 the height of the
    // panel, so a change there has to be made here as well.
    frame->setGeometry(0, 0, 800, 44);
    layout->addWidget(Panel2);

    btnHelp = AddEditorBarButton(Panel2, "btnHelp", "&Help", "Program Help", 7, 105);
    SetButton = AddEditorBarButton(Panel2, "SetButton", "&Set", "Accept", 579, 104);
    CancelButton = AddEditorBarButton(Panel2, "CancelButton", "&Cancel", "Discard changes", 689, 104);
    connect(btnHelp, &QPushButton::clicked, this, &TADVPRM::btnHelpClick);
    connect(SetButton, &QPushButton::clicked, this, &TADVPRM::SetButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TADVPRM::CancelButtonClick);

    // Hidden labels that only carry the fonts of the run-time controls.
    FontLabel = AddFontCarrierLabel(this, "FontLabel", false);
    FontCombo = AddFontCarrierLabel(this, "FontCombo", true);
    FontEdit = AddFontCarrierLabel(this, "FontEdit", false);

    Active_Prm_Index = 1;
    // The kind must be the one ShowModal asks with, and the template argument the type of the
    // pointer it passes.
    modal::registerPresenter(kAdvancedParameterEditorKind, ExecDialogPayload<TADVPRM>);
}

// The sheet is cleared here and not left to Qt's deletion of children, which would leave the
// parameter record pointing at deleted controls. The record the sheet was built for must therefore
// still exist at this point.
TADVPRM::~TADVPRM()
{
    clearSheet();
    if (ADVPRM == this)
        ADVPRM = nullptr;
}

// Searches the current sheet only, so the result is null without a sheet and also when the
// parameter has the other kind of control.
template <typename T> T* TADVPRM::control(const QString& Name) const
{
    return sheet_ ? sheet_->findChild<T*>(Name) : nullptr;
}

// For parameter 12 this looks for "Edt_12". A sheet holds either a value edit or a list, so at
// most one of ValueEdit and ValueList is not null.
QLineEdit* TADVPRM::ValueEdit() const
{
    return control<QLineEdit>(QStringLiteral("Edt_%1").arg(Active_Prm_Index));
}
QComboBox* TADVPRM::ValueList() const
{
    return control<QComboBox>(QStringLiteral("Cmb_%1").arg(Active_Prm_Index));
}
QLabel* TADVPRM::UnitLabel() const
{
    return control<QLabel>(QStringLiteral("Ext_%1").arg(Active_Prm_Index));
}

// Parameters count from 1. The order of the tests matters: the drive must exist before its count
// is read, and the index must be in range before the array is looked at. With 50 parameters, 0 and
// 51 fail before IsParameterAssigned is reached.
bool TADVPRM::validIndex(int32_t Index) const
{
    return drive_ && Index >= 1 && Index <= drive_->Number_of_Parameters &&
           IsParameterAssigned(drive_->Parameters, Index);
}

// The record forgets the controls of the sheet that goes.
void TADVPRM::clearSheet()
{
    // Uses the pair noted when the sheet was built, because Active_Prm_Index is public and may
    // name another parameter by now.
    if (builtDrive_ && IsParameterAssigned(builtDrive_->Parameters, builtIndex_)) {
        PRM_Rec& old = *builtDrive_->Parameters[builtIndex_];
        // A pointer is dropped only when its control is a child of this sheet; a control that
        // another window has put into the record stays.
        if (sheet_ && old.Edit_field && old.Edit_field->parent() == sheet_)
            old.Edit_field = nullptr;
        if (sheet_ && old.Combo_field && old.Combo_field->parent() == sheet_)
            old.Combo_field = nullptr;
        if (sheet_ && old.Unit_field && old.Unit_field->parent() == sheet_)
            old.Unit_field = nullptr;
    }
    builtDrive_ = nullptr;
    builtIndex_ = 0;
    // Forgotten first: a field that loses the focus as its sheet goes finds no sheet to check.
    sheet_ = nullptr;
    // removeTab takes a page out without deleting it, hence the delete. The index stays 0 because
    // the remaining pages move down.
    while (ParameterTabs->count() > 0) {
        QWidget* page = ParameterTabs->widget(0);
        ParameterTabs->removeTab(0);
        delete page;
    }
}

void TADVPRM::FillControls(int32_t Drive_Record, Drive_Prm_Array* Prm_Record)
{
    // Stored even when the next test refuses the number, while the earlier sheet and drive_ stay.
    // Save_Field_Data therefore checks the number once more.
    Private_Drive_Record = Drive_Record;
    if (Drive_Record < 1 || Drive_Record > kMaxDrives || !Prm_Record) {
        ShowInformationMessage(siLang1[QStringLiteral("IDS_2")], this);
        return;
    }
    // Goes before the new sheet is built, since both may use the same object names and the same
    // pointers in the record.
    clearSheet();
    drive_ = Prm_Record;
    setWindowTitle(siLang1[QStringLiteral("IDS_3")]);
    Active_Prm_Index = drive_->Parameter_Index_Selected;
    // Without a usable index the dialog has no sheet and Set is off. builtDrive_ stays null, so
    // clearSheet has nothing to take back later.
    if (!validIndex(Active_Prm_Index)) {
        SetButton->setEnabled(false);
        return;
    }
    // Must come before the controls are built: ComboChanged may turn Set off for the first entry,
    // and enabling it later would undo that.
    SetButton->setEnabled(true);
    const int32_t i = Active_Prm_Index;
    PRM_Rec& p = *drive_->Parameters[i];
    builtDrive_ = drive_;
    builtIndex_ = i;

    sheet_ = new QWidget(ParameterTabs);
    sheet_->setObjectName(QStringLiteral("GROUP_1"));
    sheet_->setAutoFillBackground(true);
    QPalette pal = sheet_->palette();
    pal.setColor(QPalette::Window, Qt::white);
    sheet_->setPalette(pal);

    auto* label = new QLabel(p.Parameter_Number + u' ' + p.NAME, sheet_);
    label->setObjectName(QStringLiteral("Label_%1").arg(i));
    label->setFont(FontLabel->font());
    label->setWordWrap(true);
    label->setGeometry(8, kAdvRowTop, 400, 2 * FontLabel->height());

    // Only the last three digits choose the control: 1002 gives 2 and so a list.
    switch (p.Edit_Type % 1000) {
    case 1:
        buildValueEdit(i, p);
        break;
    case 2:
    case 6:
        buildList(i, p, true, true);
        break;
    case 3:
        buildList(i, p, p.Enabled_Prm, true);
        break;
    default:
        // Other types go by Select_Id: 0 gives a value edit, 5 a list.
        if (p.Select_Id.Value() <= 0)
            buildValueEdit(i, p);
        else
            buildList(i, p, true, false); // Set stays enabled, and changes nothing
        break;
    }
    ParameterTabs->addTab(sheet_, QString());
    ParameterTabs->setCurrentWidget(sheet_);
}

// The edit needs its sheet and its name before Get_Field_Data runs, which finds it by that name.
void TADVPRM::buildValueEdit(int32_t Index, PRM_Rec& P)
{
    auto* edit = new QLineEdit(sheet_);
    edit->setObjectName(QStringLiteral("Edt_%1").arg(Index));
    edit->setFont(FontEdit->font());
    edit->setGeometry(450, kAdvRowTop - 3, 50, 22);
    edit->setMaxLength(6);
    // CheckRange reads this index back to find the parameter of the field.
    edit->setProperty(kAdvTag, Index);
    edit->installEventFilter(this);
    // The callback keeps the index, not P, and looks the parameter up again, so it does nothing
    // once the index is no longer valid.
    controls::CheckTyping(*edit, new TNumberValidator(EditorNumberRules(TEditorKeyFilter::Keylock, P)),
                          [this, Index](const controls::TRefusedInput& refused) {
                              if (refused.Pasted && validIndex(Index)) // typing drops in silence
                                  TellRefusedInput(Private_Drive_Record, *drive_->Parameters[Index], refused, this);
                          });
    P.Edit_field = edit;
    Get_Field_Data(Index);

    auto* unit = new QLabel(P.Unit_Name.Value(), sheet_);
    unit->setObjectName(QStringLiteral("Ext_%1").arg(Index));
    unit->setFont(FontLabel->font());
    unit->setProperty(kAdvTag, Index);
    // The unit follows the edit with a gap of 5 pixels: 450 + 50 + 5 = 505.
    unit->move(edit->x() + edit->width() + 5, kAdvRowTop);
    unit->adjustSize();
    P.Unit_field = unit;
}

void TADVPRM::buildList(int32_t Index, PRM_Rec& P, bool Enabled, bool SetsButton)
{
    // Parented to the form first, so that it has a window when it is filled.
    auto* list = new QComboBox(this);
    list->setObjectName(QStringLiteral("Cmb_%1").arg(Index));
    list->setFont(FontCombo->font());
    list->setProperty(kAdvTag, Index);
    list->setEnabled(Enabled);
    // Typing is allowed for this type, but NoInsert keeps typed text from becoming an entry and
    // shifting the rows.
    if (P.Selections.SelectionEditType == 1) {
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
    }
    // Has to be done before Get_Field_Data, because ValueList searches the sheet and not the form.
    list->setParent(sheet_);
    list->setGeometry(450, kAdvRowTop - 3, 307, 24);
    P.Combo_field = list;
    Get_Field_Data(Index);
    // The signal is connected after filling, so the fill does not set off ComboChanged. The direct
    // call then sets the button once for the entry selected.
    if (SetsButton) {
        connect(list, &QComboBox::currentIndexChanged, this, &TADVPRM::ComboChanged);
        ComboChanged();
    }
}

// The value comes from the record of Prm_Index, but the control is found through Active_Prm_Index,
// so the two must be the same.
void TADVPRM::Get_Field_Data(int32_t Prm_Index)
{
    if (!validIndex(Prm_Index) || !sheet_)
        return;
    PRM_Rec& p = *drive_->Parameters[Prm_Index];
    const int32_t edit = p.Edit_Type % 1000;
    const bool asList = edit == 2 || edit == 6 || edit == 3 || (edit != 1 && p.Select_Id.Value() != 0);
    if (!asList) {
        parameter_info info;
        FormatParameterInfo(Private_Drive_Record, p, Parameter_Value_Type::Current_Value, 0,
                            TScriptableValueMode::svmValue, info);
        if (QLineEdit* value = ValueEdit())
            value->setText(info.Prm_Value);
        return;
    }
    QComboBox* list = ValueList();
    if (!list)
        return;
    const int32_t item =
        edit == 3 ? FillUserConstantCombo(Private_Drive_Record, p, list)
                  : FillParameterSelectionCombo(Private_Drive_Record, p, list, Parameter_Value_Type::Current_Value);
    // Any negative result becomes -1, which leaves the list without a selection.
    list->setCurrentIndex(item >= 0 ? item : -1);
}

void TADVPRM::ComboChanged()
{
    QComboBox* list = ValueList();
    // Only row 0, or having no list, turns Set off.
    SetButton->setEnabled(list && list->currentIndex() != 0);
}

void TADVPRM::CheckRange(QLineEdit* Sender, bool ClampAllowed)
{
    if (!Sender)
        return;
    bool ok = false;
    const int32_t tag = Sender->property(kAdvTag).toInt(&ok);
    // A field without a tag, or with one that names no parameter, cannot be checked and shows
    // ERROR in red instead.
    if (!ok || !validIndex(tag)) {
        Sender->setText(siLang1[QStringLiteral("IDS_0")]);
        Sender->setStyleSheet(QStringLiteral("color: red;"));
        return;
    }
    CheckLeftValueField(Private_Drive_Record, *drive_->Parameters[tag], *Sender, ClampAllowed, this);
}

int32_t TADVPRM::Save_Field_Data(int32_t Prm_Index)
{
    // 4 is not 0, so SetButtonClick reports that no value was chosen.
    if (!IsValidDriveNumber(Private_Drive_Record) || !validIndex(Prm_Index))
        return 4;
    Drive_Prm_Array& drive = *drive_;
    PRM_Rec& p = *drive.Parameters[Prm_Index];
    const int32_t edit = p.Edit_Type % 1000;
    if (edit != 2 && edit != 6)
        return -1;
    const int32_t result = SetParameterFromSelectionCombo(Private_Drive_Record, drive, Prm_Index, true, true);
    // A refused entry returns before Parameter_Value is touched.
    if (result != 0)
        return result;
    if (IsLibraryServed(drive)) {
        Parameter_Value = Last_Set_Value;
    } else {
        // The project keeps the default; the chosen value goes to the caller.
        Parameter_Value = p.Actual_Value.Value();
        SetParameterValue(Private_Drive_Record, drive, Prm_Index, p.default_value.Value(), true, true, true, true);
    }
    return 0;
}

int32_t TADVPRM::ShowModal()
{
    // Needed besides showEvent: when the seam answers without showing the dialog there is no show
    // event, and the flags of the last run would remain.
    FormShow();
    return AskWithDialog(this, kAdvancedParameterEditorKind);
}

void TADVPRM::SetButtonClick()
{
    // Only a value that the set-value path took may go to the drive.
    Parameter_Set = Save_Field_Data(Active_Prm_Index) == 0;
    accept();
}

void TADVPRM::CancelButtonClick()
{
    reject();
}

void TADVPRM::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Gives a dialog that is shown without ShowModal cleared flags too.
    FormShow();
}

void TADVPRM::FormShow()
{
    Parameter_Transmitted = false;
    Parameter_Set = false;
}

void TADVPRM::btnHelpClick()
{
    // Calling an empty std::function throws, so a GetHelp that was cleared is tested first.
    if (GetHelp)
        GetHelp(help_topic::Edit_Parameters);
}

bool TADVPRM::eventFilter(QObject* Watched, QEvent* Event)
{
    auto* edit = qobject_cast<QLineEdit*>(Watched);
    if (edit && edit == ValueEdit()) {
        if (Event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(Event);
            // Return is consumed here; passed on, it could reach the dialog and press its default
            // button.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                return true;
        } else if (Event->type() == QEvent::FocusOut) {
            // A box or a menu over the field does not leave it.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(Event)->reason();
            // Leaving by mouse checks the value without clamping it; leaving with Tab, for one,
            // allows the clamp.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                CheckRange(edit, reason != Qt::MouseFocusReason);
        }
    }
    // The focus loss is passed on after the check, so the field still handles it itself.
    return QDialog::eventFilter(Watched, Event);
}
