/*
 * Runs the dialog that edits one drive parameter and saves it in the project or also writes it to
 * the drive. FillControls builds a sheet for the selected parameter and has to run before the
 * dialog is shown, as FormShow picks buttons and focus from what it stored. Controls are found
 * again by object name and carry the parameter index in a Tag property, so the builders and
 * finders must agree on both. Times travel through the global Edited_Time_Value instead of a
 * field's text. A save goes through SaveControls to Save_Field_Data; a write to the drive saves
 * first, then sends, then puts back what was not taken.
 */
#include "PRMGRP2.h"

#include "ParameterCombos.h"
#include "app/dialogs/InformationWindows.h"
#include "app/mainwindow/Mainform1.h"
#include "app/parameters/EditorFrameParts.h"
#include "app/parameters/ValueFieldNotices.h"
#include "controls/TypingCheck.h"
#include "model/Catalogue.h"
#include "model/CommSetup.h"
#include "model/DrvDatabase.h"
#include "model/EventLoopPause.h"
#include "model/NumberEntry.h"
#include "model/NumberValidator.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "model/SetValue.h"
#include "model/SetupOptions.h"
#include "model/SharedHelpers.h"
#include "model/TranslationHandling.h"
#include "platform/Messages.h"
#include "platform/uHelp.h"
#include "script/ScriptEngineHooks.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

TGroupPRM2* GroupPRM2 = nullptr;
// The time value that a save takes for the time fields. Get_Field_Data, CheckRangeTime and
// CheckRangeTimeJP keep it up to date, so a new way to change a time field has to set it too.
int32_t Edited_Time_Value = 0;

namespace
{

TsiLang groupEditorTexts()
{
    return TsiLang{
        {"IDS_0", "Please wait preparing data..."},
        {"IDS_4", "ERROR"},
        {"IDS_6", "Application Selection"},
        {"IDS_7", "To set this application requires initialization, continue?"},
        {"IDS_8", "Please wait until initialization is completed..."},
        {"IDS_9", "Initialization"},
        {"IDS_10", "This selection requires initialization, continue?"},
        {"IDS_12", "Invalid drive selection record, parameter edit currently unavailable!"},
        {"IDS_13", "Single Parameter Overview"},
        {"IDS_15", "Edit"},
        {"IDS_21", "Select from list or enter value ("},
    };
}

const QString kTimeField = QStringLiteral("cxTIMEFIELD");
const QString kHourField = QStringLiteral("cxTIMEFIELD2");
const QString kMinuteField = QStringLiteral("cxTIMEFIELD3");
const QString kAmPmList = QStringLiteral("cxTIMEFIELD4");
const char* const kTag = "Tag";
constexpr int kRowTop = 28;

// Drops the thousands of the display type: 1012 and 12 both count as 12. The comparisons with 10
// to 14 in this dialog rely on that.
int32_t displayTypeOf(const PRM_Rec& p)
{
    return p.Display_Type.Value() % 1000;
}

QTime timeOfDay(int32_t value)
{
    // The added half rounds to the nearest millisecond: a fraction of 0.5 gives 43200000 ms,
    // 12:00. A full day would give 86400000, which is no valid QTime, so the clamp holds it at the
    // last millisecond of the day.
    const double fraction = TimeOfDayToDayFraction(value);
    const int ms = static_cast<int>(fraction * 86400000.0 + 0.5);
    return QTime::fromMSecsSinceStartOfDay(std::clamp(ms, 0, 86399999));
}

int32_t timeValueOf(const QTime& t)
{
    // The way back from timeOfDay: 12:00 is 43200000 ms, a fraction of 0.5.
    return DayFractionToTimeOfDay(t.msecsSinceStartOfDay() / 86400000.0);
}

// The initialization wait: the drive database's progress window over the main window, four one-second steps.
void programInitializationWait(const QString& text)
{
    if (DDB) {
        DDB->ResetProgressBar(3);
        DDB->Status().SetText(text);
        DDB->SetPopupParent(Mainform1);
        DDB->ShowStatus();
    }
    // The four pauses run without a drive database too, only with no window to show them, so the
    // wait lasts as long either way.
    for (int32_t pass = 0; pass <= 3; ++pass) {
        PauseProcessingEvents(1000);
        if (DDB)
            DDB->UpdateProgressBar(pass);
        QCoreApplication::processEvents();
    }
    if (DDB)
        DDB->HideStatus();
}

// What a failed write left on the drive and in the project: the project
// keeps what the drive took and puts the rest back.
QString partlyWrittenMessage(int32_t d, const std::vector<int32_t>& kept, const ParameterWriteReport& report)
{
    // The text is made from a copy of the report whose written list is replaced by the parameters
    // kept, so the message names the same ones that the project holds on to.
    ParameterWriteReport shown = report;
    shown.written = kept;
    return UnfinishedWriteText(d, shown) +
           (kept.empty() ? QStringLiteral(" The project keeps its values from before the change.")
                         : QStringLiteral(" The project keeps the written values; the other parameters are back to "
                                          "their values from before the change."));
}

} // namespace

// Binds the dialog's outside actions to the running program. The dialog tests each of these
// functions before it calls it, so a set with some left empty works as well; an empty writer or
// restorer then counts as a failure.
TGroupEditorServices TGroupEditorServices::Program()
{
    TGroupEditorServices s;
    s.restoreDefaults = [](int32_t d) { return DDB && DDB->restore_default_prm_record(d); };
    s.readAllParameters = [] {
        // Goes through the main window's own action, so a read that is disabled there is not
        // started from here either.
        if (Mainform1)
            if (QAction* a = Mainform1->command(QStringLiteral("ReadAllParametersButton")); a && a->isEnabled())
                a->trigger();
    };
    s.initializationWait = [] {
        programInitializationWait(QStringLiteral("Please wait until initialization is completed..."));
    };
    s.writeOneParameter = [](int32_t d, int32_t i, uint16_t v, bool modelCheckOff, int32_t retries) {
        return Write_One_Parameter_To_Drive(d, i, 0, v, modelCheckOff, retries);
    };
    s.writeProjectParameters = Write_Project_Parameters_To_Drive;
    s.showHelp = ShowHelpTopic;
    return s;
}

TGroupPRM2::TGroupPRM2(QWidget* Parent, TGroupEditorServices services) : QDialog(Parent), Services(std::move(services))
{
    setObjectName(QStringLiteral("GroupPRM2"));
    // The texts and their language must be in place before FillControls, which takes the title,
    // the tab caption and the hints from them.
    siLang1 = groupEditorTexts();
    siLang1.ActiveLanguage = ActiveLanguageIndex();
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setStyleSheet(QStringLiteral("TGroupPRM2 { font-family: Arial; font-size: 13px; }"));
    resize(920, 197);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* panel3Layout = new QVBoxLayout(Panel3);
    panel3Layout->setContentsMargins(0, 0, 0, 0);
    ParameterTabs = new QTabWidget(Panel3);
    ParameterTabs->setObjectName(QStringLiteral("ParameterTabs"));
    panel3Layout->addWidget(ParameterTabs);
    layout->addWidget(Panel3, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    Panel1->hide(); // empty in the design
    layout->addWidget(Panel1);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(44);
    Shape1 = new QFrame(Panel2);
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setStyleSheet(QStringLiteral("color: silver;"));
    Shape1->setGeometry(0, 0, 920, 44);
    layout->addWidget(Panel2);

    btnHelp = AddEditorBarButton(Panel2, "btnHelp", "&Help", "Program Help", 7, 107);
    btnDefault = AddEditorBarButton(Panel2, "btnDefault", "&Default", "Set parameter back to default value", 120, 89);
    btnWriteToDrive = AddEditorBarButton(Panel2, "btnWriteToDrive", "&Write to Drive and Save Working Value",
                                         "Save working value and all dependencies to the drive and project", 271, 355);
    btnSavePrm =
        AddEditorBarButton(Panel2, "btnSavePrm", "&Save Working Value", "Save working value in project", 632, 171);
    btnCancel = AddEditorBarButton(Panel2, "btnCancel", "&Cancel", "Discard changes", 809, 104);
    connect(btnHelp, &QPushButton::clicked, this, &TGroupPRM2::btnHelpClick);
    connect(btnDefault, &QPushButton::clicked, this, &TGroupPRM2::btnDefaultClick);
    connect(btnWriteToDrive, &QPushButton::clicked, this, &TGroupPRM2::btnWriteToDriveClick);
    connect(btnSavePrm, &QPushButton::clicked, this, &TGroupPRM2::btnSavePrmClick);
    connect(btnCancel, &QPushButton::clicked, this, &TGroupPRM2::btnCancelClick);

    // Hidden labels that only carry the fonts of the run-time controls.
    FontLabel = AddFontCarrierLabel(this, "FontLabel", false);
    FontCombo = AddFontCarrierLabel(this, "FontCombo", true);
    FontEdit = AddFontCarrierLabel(this, "FontEdit", false);

    Active_Prm_Index = 1;
    Parameter_Show_Offline_Only = false;
    Parameter_Init_App_Mode_Active = false;
}

// The parameter record holds plain pointers to this dialog's controls and can outlive it, so they
// are cleared here. The global is cleared only when it still points at this dialog, not at one
// opened since.
TGroupPRM2::~TGroupPRM2()
{
    if (builtDrive_ && IsParameterAssigned(builtDrive_->Parameters, builtIndex_)) {
        PRM_Rec& p = *builtDrive_->Parameters[builtIndex_];
        p.Edit_field = nullptr;
        p.Combo_field = nullptr;
        p.Unit_field = nullptr;
    }
    if (GroupPRM2 == this)
        GroupPRM2 = nullptr;
}

// Looks in the current sheet alone. Before the first fill, or after a fill with no valid
// selection, there is no sheet and the finders built on this return null.
template <typename T> T* TGroupPRM2::control(const QString& Name) const
{
    return sheet_ ? sheet_->findChild<T*>(Name) : nullptr;
}

// The finders put Active_Prm_Index into the name: index 57 looks for "Edt_57" here and "Cmb_57"
// for a list. A sheet has the one or the other, so callers must expect null.
QLineEdit* TGroupPRM2::ValueEdit() const
{
    return control<QLineEdit>(QStringLiteral("Edt_%1").arg(Active_Prm_Index));
}
QComboBox* TGroupPRM2::ValueList() const
{
    return control<QComboBox>(QStringLiteral("Cmb_%1").arg(Active_Prm_Index));
}
QLabel* TGroupPRM2::UnitLabel() const
{
    return control<QLabel>(QStringLiteral("Ext_%1").arg(Active_Prm_Index));
}
// The time controls have fixed names without an index, which works because there is one sheet at a
// time.
QTimeEdit* TGroupPRM2::TimeEdit() const
{
    return control<QTimeEdit>(kTimeField);
}
QLineEdit* TGroupPRM2::HourField() const
{
    return control<QLineEdit>(kHourField);
}
QLineEdit* TGroupPRM2::MinuteField() const
{
    return control<QLineEdit>(kMinuteField);
}
QComboBox* TGroupPRM2::AmPmList() const
{
    return control<QComboBox>(kAmPmList);
}
QLabel* TGroupPRM2::ColonLabel() const
{
    return control<QLabel>(QStringLiteral("Ext_T%1").arg(Active_Prm_Index));
}

// A missing control, or one without the property, gives 0, which validTag refuses because
// parameters count from 1.
int32_t TGroupPRM2::tagOf(const QObject* Control) const
{
    bool ok = false;
    const int32_t tag = Control ? Control->property(kTag).toInt(&ok) : 0;
    return ok ? tag : 0;
}

// The range is tested before the entry itself, so an index outside the drive's parameters is not
// looked up.
bool TGroupPRM2::validTag(int32_t Tag) const
{
    return drive_ && Tag >= 1 && Tag <= drive_->Number_of_Parameters && IsParameterAssigned(drive_->Parameters, Tag);
}

PRM_Rec* TGroupPRM2::parameter(int32_t Index) const
{
    return validTag(Index) ? drive_->Parameters[Index] : nullptr;
}

// Replaces the sheet by one for the drive's selected parameter. The old sheet is taken down first,
// then the label and the controls are built under the new one, then Get_Field_Data puts the values
// in, and the finished sheet becomes the tab.
void TGroupPRM2::FillControls(int32_t Drive_Record, Drive_Prm_Array* Prm_Record, bool boolOfflineOnly,
                              bool boolAppModeActive)
{
    Parameter_Show_Offline_Only = boolOfflineOnly;
    Parameter_Init_App_Mode_Active = boolAppModeActive;
    Private_Drive_Record = Drive_Record;
    if (Drive_Record < 1 || Drive_Record > kMaxDrives || !Prm_Record) {
        ShowInformationMessage(siLang1[QStringLiteral("IDS_12")], this);
        return;
    }
    drive_ = Prm_Record;

    // The records forget the controls of the sheet that goes.
    if (builtDrive_ && IsParameterAssigned(builtDrive_->Parameters, builtIndex_)) {
        PRM_Rec& old = *builtDrive_->Parameters[builtIndex_];
        old.Edit_field = nullptr;
        old.Combo_field = nullptr;
        old.Unit_field = nullptr;
    }
    // Stays null when the new selection turns out invalid, so neither the next fill nor the
    // destructor goes to a record that has no controls here.
    builtDrive_ = nullptr;
    // Forgotten first: a field that loses the focus as its sheet goes finds no sheet to check.
    sheet_ = nullptr;
    // removeTab takes the page out of the tabs without deleting it, so the page is deleted by
    // hand. The rest move up, which is why index 0 serves until none is left.
    while (ParameterTabs->count() > 0) {
        QWidget* page = ParameterTabs->widget(0);
        ParameterTabs->removeTab(0);
        delete page;
    }
    setWindowTitle(siLang1[QStringLiteral("IDS_13")]);
    Active_Prm_Index = drive_->Parameter_Index_Selected;
    // Without a valid selection the dialog stays empty: there is no sheet, the finders return null
    // and saving is switched off.
    if (!validTag(Active_Prm_Index)) {
        btnSavePrm->setEnabled(false);
        return;
    }
    btnSavePrm->setEnabled(true);
    PRM_Rec& p = *drive_->Parameters[Active_Prm_Index];
    // Remembers which record received the control pointers. Active_Prm_Index cannot serve for
    // that, since the next fill overwrites it before the old controls are forgotten.
    builtDrive_ = drive_;
    builtIndex_ = Active_Prm_Index;
    const int32_t i = Active_Prm_Index;

    sheet_ = new QWidget(ParameterTabs);
    sheet_->setObjectName(QStringLiteral("GROUP_1"));
    sheet_->setAutoFillBackground(true);
    QPalette pal = sheet_->palette();
    pal.setColor(QPalette::Window, Qt::white);
    sheet_->setPalette(pal);
    QString caption = siLang1[QStringLiteral("IDS_15")];
    const int32_t sub = p.Tree_Node_Subgroup_ID;
    // The subgroup must lie within the tree's own count and the array's size, and its entry must
    // exist; otherwise the tab keeps the plain caption "Edit".
    if (sub >= 1 && sub <= drive_->Parameter_Group_Tree.Number_Of_Groups && sub <= kMaxGroupItems &&
        drive_->Parameter_Group_Tree.GroupItems[sub])
        caption = u' ' + drive_->Parameter_Group_Tree.GroupItems[sub]->MAINTITLE;

    auto* label = new QLabel(p.Parameter_Number + u' ' + p.NAME, sheet_);
    label->setObjectName(QStringLiteral("Label_%1").arg(i));
    label->setFont(FontLabel->font());
    label->setWordWrap(true);
    label->setGeometry(8, kRowTop, 400, 2 * FontLabel->height());

    parameter_info info;
    FormatParameterInfo(Drive_Record, p, Parameter_Value_Type::Current_Value, 0, TScriptableValueMode::svmValue, info);
    switch (EditorControlKindOf(p)) {
    case TEditorControlKind::ValueEdit:
        buildValueEdit(i, p, info);
        break;
    case TEditorControlKind::SelectionList:
        // Only edit type 2 follows Enabled_Prm here, as with 1002 % 1000 = 2; the other selection
        // lists can always be used.
        buildList(i, p, info, p.Edit_Type % 1000 == 2 ? p.Enabled_Prm : true);
        break;
    case TEditorControlKind::UserConstantList:
        buildList(i, p, info, p.Enabled_Prm);
        break;
    }
    // Comes after the builders, because it finds the controls by name in sheet_.
    Get_Field_Data(i, Parameter_Value_Type::Current_Value);
    if (EditorControlKindOf(p) == TEditorControlKind::ValueEdit) {
        QLineEdit* edit = ValueEdit();
        // isVisibleTo asks whether a control would show together with its sheet. The sheet is not
        // on screen yet, so isVisible would say no for all of them. If one time control shows, the
        // plain value field is hidden but still exists and holds the number.
        const bool timeShown = TimeEdit()->isVisibleTo(sheet_) || HourField()->isVisibleTo(sheet_) ||
                               MinuteField()->isVisibleTo(sheet_) || AmPmList()->isVisibleTo(sheet_);
        edit->setVisible(!timeShown);
    }
    ParameterTabs->addTab(sheet_, caption);
    ParameterTabs->setCurrentWidget(sheet_);
}

// Creates the plain field and the whole set of time controls at the same place, with the time
// controls hidden, and lets the display type decide which of them show. They all exist for each
// value parameter, so Get_Field_Data and FillControls may use them without a null test.
void TGroupPRM2::buildValueEdit(int32_t Index, const PRM_Rec& P, const parameter_info& Info)
{
    const int top = kRowTop - 3;
    auto* edit = new QLineEdit(sheet_);
    edit->setObjectName(QStringLiteral("Edt_%1").arg(Index));
    edit->setFont(FontEdit->font());
    edit->setGeometry(410, top, 60, 22);
    edit->setMaxLength(6);
    edit->setProperty(kTag, Index);
    edit->installEventFilter(this);
    drive_->Parameters[Index]->Edit_field = edit;

    auto* time = new QTimeEdit(sheet_);
    time->setObjectName(kTimeField);
    time->setGeometry(410, top, 90, 22);
    time->setDisplayFormat(QStringLiteral("hh:mm"));
    time->setProperty(kTag, Index);
    time->installEventFilter(this);
    time->hide();

    auto* hour = new QLineEdit(sheet_);
    hour->setObjectName(kHourField);
    hour->setFont(FontEdit->font());
    hour->setGeometry(410, top, 33, 22);
    hour->setMaxLength(2);
    // A starting pattern for hours 0 to 11; the types 12 to 14 put their own in its place below.
    hour->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("([0]?[0-9]|1[0-1])")), hour));
    hour->setProperty(kTag, Index);
    hour->installEventFilter(this);
    hour->hide();

    auto* minute = new QLineEdit(sheet_);
    minute->setObjectName(kMinuteField);
    minute->setFont(FontEdit->font());
    minute->setGeometry(hour->x() + 40, top, 33, 22);
    minute->setMaxLength(2);
    minute->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("([0-5][0-9])")), minute));
    minute->setProperty(kTag, Index);
    minute->installEventFilter(this);
    minute->hide();

    auto* ampm = new QComboBox(sheet_);
    ampm->setObjectName(kAmPmList);
    ampm->setFont(FontEdit->font());
    ampm->addItems({QStringLiteral("AM"), QStringLiteral("PM")});
    ampm->setCurrentIndex(0);
    ampm->setGeometry(minute->x() + 36, top, 51, 22);
    ampm->setProperty(kTag, Index);
    ampm->hide();
    // Connected after the entries are in, so that filling the list does not compose a time. The
    // list has no event filter; a change of AM or PM is composed at once instead of on leaving.
    connect(ampm, &QComboBox::currentIndexChanged, this, [this, ampm] { CheckRangeTimeJP(ampm); });

    // Times show as hours and minutes with AM/PM.
    Locale_Short_Time_Format = QStringLiteral("hh:nn AM/PM");

    const int32_t type = displayTypeOf(P);
    if (const TEditorKeyFilter filter = EditorKeyFilterOf(type); filter != TEditorKeyFilter::None)
        controls::CheckTyping(*edit, new TNumberValidator(EditorNumberRules(filter, P)), refusalTeller(Index));
    const QTime t = timeOfDay(P.Actual_Value.Value());
    auto setHourMask = [hour](const char* mask) {
        hour->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(mask)), hour));
    };
    // Hours are read from characters 0 and 1 and minutes from 3 and 4, so "09:45" gives "09" and
    // "45". The format must keep two digits for the hours and one separator.
    auto fillHourMinute = [&] {
        QString text;
        FormatTimeOfDay(P.Actual_Value.Value(), 100, text);
        hour->setText(text.mid(0, 2));
        minute->setText(text.mid(3, 2));
        hour->show();
        minute->show();
    };
    // Types 10 and 11 use the single time control, with 24 hours or AM/PM. Types 12 to 14 use
    // separate fields: hours up to 24 without AM/PM, up to 12 with it, and up to 11 with it. Types
    // 12 and 13 also set the time control, which stays hidden.
    switch (type) {
    case 10:
        time->resize(60, time->height());
        time->setTime(t);
        time->show();
        break;
    case 11:
        time->setDisplayFormat(QStringLiteral("hh:mm AP"));
        time->setTime(t);
        time->show();
        break;
    case 12:
        fillHourMinute();
        setHourMask("([01]?\\d|2[0-4])");
        time->resize(60, time->height());
        time->setTime(t);
        break;
    case 13:
        fillHourMinute();
        setHourMask("([0]?[0-9]|1[0-2])");
        ampm->show();
        time->setDisplayFormat(QStringLiteral("hh:mm AP"));
        time->setTime(t);
        break;
    case 14:
        fillHourMinute();
        setHourMask("([0]?[0-9]|1[0-1])");
        ampm->show();
        break;
    default:
        break;
    }

    auto* unit = new QLabel(P.Unit_Name.Value() + QStringLiteral(" (") + Info.strMinValue + QStringLiteral(" - ") +
                                Info.strMaxValue + u')',
                            sheet_);
    unit->setObjectName(QStringLiteral("Ext_%1").arg(Index));
    unit->setFont(FontLabel->font());
    unit->setProperty(kTag, Index);
    unit->move(edit->x() + edit->width() + 5, kRowTop);
    unit->adjustSize();
    drive_->Parameters[Index]->Unit_field = unit;

    auto* colon = new QLabel(QStringLiteral(":"), sheet_);
    colon->setObjectName(QStringLiteral("Ext_T%1").arg(Index));
    QFont cf = FontLabel->font();
    cf.setPointSize(18);
    cf.setBold(true);
    colon->setFont(cf);
    colon->move(hour->x() + 33, kRowTop - 8);
    colon->adjustSize();
    colon->hide();

    // isHidden tells whether a control was hidden by its own call, which holds before the sheet is
    // on screen.
    if (!hour->isHidden() && !minute->isHidden()) {
        colon->show();
        unit->show();
        if (type == 12) {
            // The unit moves to the right of the last field shown. The minutes start at 410 + 40 =
            // 450 and are 33 wide, so with type 12 it goes to 488; with type 14 the AM/PM list at
            // 486, 51 wide, puts it at 542.
            unit->move(minute->x() + minute->width() + 5, kRowTop);
        } else if (type == 13) {
            unit->hide();
        } else if (type == 14) {
            unit->setText(QStringLiteral("(JP)"));
            unit->adjustSize();
            unit->move(ampm->x() + ampm->width() + 5, kRowTop);
        }
    } else {
        // With the single time control in use the unit and range are left out; a plain value shows
        // them.
        unit->setVisible(time->isHidden());
    }
}

void TGroupPRM2::buildList(int32_t Index, const PRM_Rec& P, const parameter_info& Info, bool Enabled)
{
    // Parented to the form first, so that it has a window when it is filled.
    auto* list = new QComboBox(this);
    list->setObjectName(QStringLiteral("Cmb_%1").arg(Index));
    list->setFont(FontCombo->font());
    list->setProperty(kTag, Index);
    list->setEnabled(Enabled);
    drive_->Parameters[Index]->Combo_field = list;
    list->setParent(sheet_);
    // setParent moves a widget to the corner of its new parent, so the place is set after it.
    list->setGeometry(420, kRowTop - 3, 307, 24);
    // An editable list takes typed numbers besides its entries. NoInsert keeps a typed text from
    // becoming an entry, which would have no data behind it for the save to read.
    if (P.Selections.SelectionEditType == 1) {
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
        // The line edit gets a tag and filter of its own, because checkFieldText is handed the
        // line edit, not the list, and reads the parameter index from it.
        list->lineEdit()->setProperty(kTag, Index);
        list->lineEdit()->installEventFilter(this);
        controls::CheckTyping(*list->lineEdit(), new TNumberValidator(EditorNumberRules(TEditorKeyFilter::Keylock, P)),
                              refusalTeller(Index));
        auto* hint = new QLabel(siLang1[QStringLiteral("IDS_21")] + Info.strMinValue + QStringLiteral(" - ") +
                                    Info.strMaxValue + u')',
                                sheet_);
        hint->setObjectName(QStringLiteral("Ext_%1").arg(Index));
        hint->setFont(FontLabel->font());
        hint->setProperty(kTag, Index);
        hint->move(list->x(), list->y() + list->height() + 5);
        hint->adjustSize();
        drive_->Parameters[Index]->Unit_field = hint;
    }
}

// Shows the current or the default value in whichever control the sheet has. Nothing is stored in
// the parameter; only the controls and, for times, Edited_Time_Value change.
void TGroupPRM2::Get_Field_Data(int32_t Prm_Index, Parameter_Value_Type DataValue)
{
    PRM_Rec* p = parameter(Prm_Index);
    if (!p || !sheet_)
        return;
    const int32_t type = displayTypeOf(*p);
    parameter_info info;
    const int32_t edit = p->Edit_Type % 1000;
    // Edit type 1 has a text or time field, types 2 and 3 have a list, and any other type has a
    // list only when it names a selection.
    if (edit == 1 || (edit != 2 && edit != 3 && p->Select_Id.Value() == 0)) {
        FormatParameterInfo(Private_Drive_Record, *p, DataValue, 0, TScriptableValueMode::svmValue, info);
        QLineEdit* value = ValueEdit();
        if (edit == 1 && (type == 10 || type == 11)) {
            bool ok = false;
            const int32_t raw = info.Prm_Actual_Value.toInt(&ok);
            // A value that does not read as a number leaves the control's time as it is.
            // Edited_Time_Value is then taken from the control, so the two agree in either case.
            if (ok)
                TimeEdit()->setTime(timeOfDay(raw));
            Edited_Time_Value = timeValueOf(TimeEdit()->time());
            value->setText(QString::number(Edited_Time_Value));
        } else if (edit == 1 && type >= 12 && type <= 14) {
            // Cut by position: "09:45 PM" gives "09", "45" and, from character 6, "PM". Type 12
            // has no AM/PM part.
            HourField()->setText(info.Prm_Value.mid(0, 2));
            MinuteField()->setText(info.Prm_Value.mid(3, 2));
            if (type != 12)
                AmPmList()->setCurrentText(info.Prm_Value.mid(6, 2).toUpper());
            // The composed time always follows the fields, so that a save
            // without a change keeps the value.
            runTimeComposition();
            value->setText(QString::number(Edited_Time_Value));
        } else if (value) {
            value->setText(info.Prm_Value);
        }
        return;
    }
    QComboBox* list = ValueList();
    if (!list)
        return;
    int32_t item = -1;
    if (edit == 3) {
        item = FillUserConstantCombo(Private_Drive_Record, *p, list);
        if (DataValue == Parameter_Value_Type::Def_Value) {
            // The default is looked up by its address among the user constants. These count from 1
            // and list entries from 0, so constant 3 is entry 2; with no match the first entry is
            // chosen.
            item = 0;
            for (int32_t k = 1; k <= drive_->Total_User_Constants && k <= kMaxUserConstants; ++k)
                if (drive_->User_Constant_Selections.PrmAddrData[k] == p->default_value.Value()) {
                    item = k - 1;
                    break;
                }
        }
    } else {
        item = FillParameterSelectionCombo(Private_Drive_Record, *p, list,
                                           edit == 2 ? DataValue : Parameter_Value_Type::Current_Value);
    }
    if (item >= 0)
        list->setCurrentIndex(item);
    // As wide as its longest entry needs, as far as the sheet reaches.
    const int room = width() - list->x() - 24;
    list->resize(std::max(list->width(), std::min(list->sizeHint().width(), room)), list->height());
}

// Each call composes the whole time from all the fields. After the second, both fields are padded
// and Edited_Time_Value matches what they show.
void TGroupPRM2::runTimeComposition()
{
    if (QLineEdit* h = HourField())
        CheckRangeTimeJP(h);
    if (QLineEdit* m = MinuteField())
        CheckRangeTimeJP(m);
}

// The handler keeps the index, not the record, and looks the parameter up at each refusal; if the
// index is no longer valid, it says nothing.
controls::RefusedInputHandler TGroupPRM2::refusalTeller(int32_t Index)
{
    // A typed character the field does not take is dropped in silence, as the key filter has it.
    return [this, Index](const controls::TRefusedInput& refused) {
        if (const PRM_Rec* p = parameter(Index); p && refused.Pasted)
            TellRefusedInput(Private_Drive_Record, *p, refused, this);
    };
}

void TGroupPRM2::CheckRange(QWidget* Sender, bool ClampAllowed)
{
    checkFieldText(Sender, ClampAllowed);
}

void TGroupPRM2::CheckRange_ComboEdit(QWidget* Sender, bool ClampAllowed)
{
    checkFieldText(Sender, ClampAllowed);
}

void TGroupPRM2::checkFieldText(QWidget* Sender, bool ClampAllowed)
{
    auto* edit = qobject_cast<QLineEdit*>(Sender);
    if (!edit)
        return;
    try {
        PRM_Rec* p = parameter(tagOf(edit));
        // A field whose tag leads to no parameter has no range to check against, so it shows the
        // error text on red instead.
        if (!p) {
            edit->setText(siLang1[QStringLiteral("IDS_4")]);
            edit->setStyleSheet(QStringLiteral("background-color: red;"));
            return;
        }
        // A text that does not read stays as typed: the save then says why it cannot take it.
        CheckLeftValueField(Private_Drive_Record, *p, *edit, ClampAllowed, this);
    } catch (...) {
        // A field check never fails the editor.
    }
}

// A sender that is no time control, or has no valid tag, leaves the last composed time in place.
void TGroupPRM2::CheckRangeTime(QWidget* Sender)
{
    auto* time = qobject_cast<QTimeEdit*>(Sender);
    if (time && validTag(tagOf(time)))
        Edited_Time_Value = timeValueOf(time->time());
}

// The sender, one of the two fields or the AM/PM list, supplies the tag and is padded if it is a
// text field. The time itself is composed from all the controls, so it does not matter which one
// was left.
void TGroupPRM2::CheckRangeTimeJP(QWidget* Sender)
{
    try {
        const int32_t tag = tagOf(Sender);
        auto* masked = qobject_cast<QLineEdit*>(Sender);
        if (masked) {
            if (!validTag(tag))
                return;
            const QString padded = PadTimeField(masked->text());
            // Written back only when padding changes the text, so a field that is already complete
            // keeps its cursor and selection.
            if (padded != masked->text())
                masked->setText(padded);
        }
        PRM_Rec* p = parameter(tag);
        if (!p)
            return;
        QComboBox* ampm = AmPmList();
        QLineEdit* minute = MinuteField();
        // Entry 1 of the AM/PM list is PM. A missing control goes in as an empty text or a false
        // flag, so the composition gets a defined input.
        const TComposedTime t = ComposeTimeOfDay(displayTypeOf(*p), ampm != nullptr, ampm && ampm->currentIndex() == 1,
                                                 HourField() ? HourField()->text() : QString(),
                                                 minute ? minute->text() : QString(), minute != nullptr);
        Edited_Time_Value = t.Value;
        // The composition may reset the minutes; the field then follows, so that it shows the time
        // that will be saved.
        if (t.MinutesReset && minute)
            minute->setText(QStringLiteral("00"));
    } catch (...) {
    }
}

void TGroupPRM2::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    FormShow();
}

void TGroupPRM2::FormShow()
{
    // Cleared at each show, so that the results read after closing belong to this round of editing
    // and not to an earlier one.
    Parameter_Transmitted = false;
    Parameter_Saved = false;
    partlyWritten_.clear();
    btnWriteToDrive->hide();
    btnSavePrm->hide();
    const bool online = drive_ && ProjectDriveOnline(Private_Drive_Record);
    // Offline, or when asked for offline editing, saving in the project is the one choice.
    if (!online || Parameter_Show_Offline_Only) {
        btnSavePrm->show();
    } else {
        btnWriteToDrive->show();
        // With both buttons the write button starts at 271 and ends at 271 + 355 = 626, just
        // before the save button at 632. Alone it moves to 448 and ends at 803, just before Cancel
        // at 809.
        if (SetupOptions().PRM_EDIT_BUTTONS) {
            btnSavePrm->show();
            btnWriteToDrive->move(271, btnWriteToDrive->y());
        } else {
            btnWriteToDrive->move(448, btnWriteToDrive->y());
        }
    }
    PRM_Rec* p = parameter(Active_Prm_Index);
    if (!p)
        return;
    // Follows the same split by edit and display type as Get_Field_Data, so that the focus goes to
    // the control that is in use. A finder may return null, hence the test before setFocus.
    const int32_t edit = p->Edit_Type % 1000;
    const int32_t type = displayTypeOf(*p);
    QWidget* focus = nullptr;
    if (edit == 1 && (type == 10 || type == 11))
        focus = TimeEdit();
    else if (edit == 1 && type >= 12 && type <= 14)
        focus = HourField();
    else if (edit == 1)
        focus = ValueEdit();
    else if (edit == 2 || edit == 3 || p->Select_Id.Value() >= 1)
        focus = ValueList();
    else
        focus = ValueEdit();
    if (focus)
        focus->setFocus();
}

bool TGroupPRM2::eventFilter(QObject* Watched, QEvent* Event)
{
    auto* widget = qobject_cast<QWidget*>(Watched);
    if (Event->type() == QEvent::KeyPress && widget) {
        auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves to the button instead of pressing it, and the save button goes first
            // when both show. Leaving the field this way runs its check through the focus event.
            // Returning true keeps the key from the dialog, which could otherwise press a default
            // button.
            if (btnSavePrm->isVisible())
                btnSavePrm->setFocus();
            else if (btnWriteToDrive->isVisible())
                btnWriteToDrive->setFocus();
            return true;
        }
    } else if (Event->type() == QEvent::FocusOut && widget) {
        // A box or a menu over the field does not leave it; a click leaves a
        // value outside the range as typed, for the button to refuse aloud.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(Event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return QDialog::eventFilter(Watched, Event);
        // Leaving by Tab or Enter lets the check pull the value into its range; leaving by a mouse
        // click does not.
        const bool clamp = reason != Qt::MouseFocusReason;
        // The watched widget is compared with what the finders return now. Once sheet_ is cleared
        // they return null, no branch fits, and a field that is going away is not checked.
        if (widget == ValueEdit())
            CheckRange(widget, clamp);
        else if (ValueList() && widget == ValueList()->lineEdit())
            CheckRange_ComboEdit(widget, clamp);
        else if (widget == TimeEdit())
            CheckRangeTime(widget);
        else if (widget == HourField() || widget == MinuteField())
            CheckRangeTimeJP(widget);
    }
    return QDialog::eventFilter(Watched, Event);
}

void TGroupPRM2::btnHelpClick()
{
    if (Services.showHelp)
        Services.showHelp(help_topic::Edit_Parameters);
}

// Loads the default into the controls only; the parameter keeps its value until one of the save
// buttons is pressed, so Cancel still drops it.
void TGroupPRM2::btnDefaultClick()
{
    Get_Field_Data(Active_Prm_Index, Parameter_Value_Type::Def_Value);
}

// 0 means saved. Any other result leaves Parameter_Saved false, which is how the outcome is known
// after the dialog has closed.
int32_t TGroupPRM2::SaveControls(int32_t Drive_Record)
{
    const int32_t result = Save_Field_Data(Drive_Record, Active_Prm_Index);
    Parameter_Saved = result == 0;
    return result;
}

// A text that does not read, or a typed value that is refused, keeps the dialog open for
// correction. Other results close it, and Parameter_Saved tells whether the value was stored.
void TGroupPRM2::btnSavePrmClick()
{
    if (!typedValueReads())
        return;
    if (typedValueRefused(SaveControls(Private_Drive_Record)))
        return;
    accept();
}

// Tells the user about results 1 and 2, the refusals of a value, and returns true when the editor
// should stay open. 0 and -1 pass with false, and so does a refusal of an entry picked from a
// list, where there is no text to correct.
bool TGroupPRM2::typedValueRefused(int32_t Result)
{
    if (Result != 1 && Result != 2)
        return false;
    const PRM_Rec* p = parameter(Active_Prm_Index);
    QLineEdit* field = typedValueField();
    if (!p)
        return false;
    // typedValueField knows no time fields, so for times the hour field stands in when it shows;
    // otherwise the text comes from the single time control and no field is selected.
    if (!field && EditorValueRouteOf(*p) == TEditorValueRoute::TimeFields)
        field = HourField() && HourField()->isVisibleTo(this) ? HourField() : nullptr;
    QString typed;
    if (field)
        typed = field->text();
    else if (EditorValueRouteOf(*p) == TEditorValueRoute::TimeFields && TimeEdit())
        typed = TimeEdit()->text();
    else
        return false; // an entry chosen from a list, not a typed value
    TellValueOutOfRange(Private_Drive_Record, *p, typed, Result, this);
    if (field) {
        field->setFocus();
        field->selectAll();
    }
    return true;
}

// Null for time fields and for lists that cannot be typed into. typedValueReads takes that as
// nothing to check.
QLineEdit* TGroupPRM2::typedValueField() const
{
    const PRM_Rec* p = parameter(Active_Prm_Index);
    if (!p)
        return nullptr;
    switch (EditorValueRouteOf(*p)) {
    case TEditorValueRoute::ValueEdit:
        return ValueEdit();
    case TEditorValueRoute::EditableList: {
        QComboBox* list = ValueList();
        return list ? list->lineEdit() : nullptr;
    }
    default:
        return nullptr;
    }
}

// Tested before anything is saved. False means that the user was told and the field is selected
// for retyping, so the caller must stop there.
bool TGroupPRM2::typedValueReads()
{
    QLineEdit* field = typedValueField();
    const PRM_Rec* p = parameter(Active_Prm_Index);
    if (!field || !p)
        return true;
    const QString typed = field->text();
    double number = 0.0;
    QComboBox* list = ValueList();
    // In an editable list the text of an existing entry is good as well, even when it does not
    // read as a number.
    if (ReadParameterValueText(p->Display_Type.Value(), typed, number) ||
        (list && field == list->lineEdit() && list->findText(typed) >= 0))
        return true;
    const bool hex = EditorKeyFilterOf(p->Display_Type.Value()) == TEditorKeyFilter::Keylock_Hex;
    const QString details = ParameterRangeDetails(Private_Drive_Record, *p, list && field == list->lineEdit());
    MessageDlgDetailed(NotANumberText(typed, hex), details, TMsgDlgType::mtWarning, mbOK, this);
    field->setFocus();
    field->selectAll();
    return false;
}

void TGroupPRM2::btnCancelClick()
{
    reject();
}

int32_t TGroupPRM2::saveFromValueEdit(int32_t Drive_Record, int32_t Prm_Index, int32_t DisplayType)
{
    QLineEdit* edit = ValueEdit();
    if (!edit)
        return -1;
    // With display type 212 a leading plus is turned into a minus before reading: "+15" becomes
    // "-15", in the field too.
    if (DisplayType == 212 && edit->text().startsWith(u'+'))
        edit->setText(u'-' + edit->text().mid(1));
    double number = 0.0;
    if (!ReadParameterValueText(DisplayType, edit->text(), number))
        return -1;
    return SetParameterDisplayValue(Drive_Record, DriveRecord(Drive_Record), Prm_Index, number, true, true, true, true);
}

// Asks first, then initializes and stores the selection. A return of -1 means that the selection
// was not stored, be it a refusal, a failed write or failed defaults, and SaveControls then
// reports it as not saved. Offline the drive steps drop out: the defaults are restored and the
// selection is set.
int32_t TGroupPRM2::initializationSelection(int32_t Drive_Record, int32_t Prm_Index, const QString& Main,
                                            const QString& Comment, bool WriteSelectedValue)
{
    if (AskMessageHV(Main, Comment, 3, this, true) != mrYes) // initializing replaces the drive's values
        return -1;
    QCoreApplication::processEvents();
    Drive_Prm_Array& drive = DriveRecord(Drive_Record);
    if (drive.Comm_setup.Online_Active) {
        int32_t index = 0;
        uint16_t value = 2220;
        // Either the chosen entry's value goes to the parameter itself, or the fixed 2220 goes to
        // the index that the drive record names for initialization. In the second case an index of
        // 0 or less ends it before anything is written.
        if (WriteSelectedValue) {
            index = Prm_Index;
            QComboBox* list = drive.Parameters[Prm_Index]->Combo_field;
            // The drive takes 16 bits, so only the low half of the entry's data is sent: 65537
            // would go out as 1.
            value = list ? static_cast<uint16_t>(list->currentData().toInt() & 0xFFFF) : 0;
        } else {
            index = IsValidDriveNumber(Active_Drive_Record) ? DriveRecord(Active_Drive_Record).init_address_index : 0;
            if (index <= 0)
                return -1;
        }
        if (!Services.writeOneParameter || !Services.writeOneParameter(Active_Drive_Record, index, value, true, 2))
            return -1;
        // With this option off the work ends after the write: the drive has been initialized, and
        // the project's record is left as it was.
        if (!SetupOptions().READ_PRM_AFTER_INITIALIZATION)
            return -1;
        if (Services.initializationWait)
            Services.initializationWait();
        if (!Services.restoreDefaults || !Services.restoreDefaults(Active_Drive_Record))
            return -1;
        if (Services.readAllParameters)
            Services.readAllParameters();
        // The selection is set last, after the defaults, so that restoring them does not replace
        // it.
        return SetParameterFromSelectionCombo(Drive_Record, drive, Prm_Index, false, true);
    }
    if (!Services.restoreDefaults || !Services.restoreDefaults(Active_Drive_Record))
        return -1;
    return SetParameterFromSelectionCombo(Drive_Record, drive, Prm_Index, false, true);
}

// Picks the way to store the value by the parameter's route and returns that way's result: 0 for
// stored, -1 when there is no such drive or parameter or the field does not read. The controls
// must still be those of Prm_Index, as the values come from them.
int32_t TGroupPRM2::Save_Field_Data(int32_t Drive_Record, int32_t Prm_Index)
{
    if (!IsValidDriveNumber(Drive_Record))
        return -1;
    Drive_Prm_Array& drive = DriveRecord(Drive_Record);
    if (Prm_Index < 1 || Prm_Index > drive.Number_of_Parameters || !IsParameterAssigned(drive.Parameters, Prm_Index))
        return -1;
    Parameter_InitValue_Set = 0;
    PRM_Rec& p = *drive.Parameters[Prm_Index];

    switch (EditorValueRouteOf(p)) {
    case TEditorValueRoute::ApplicationInitialization:
        return initializationSelection(Drive_Record, Prm_Index, siLang1[QStringLiteral("IDS_6")],
                                       siLang1[QStringLiteral("IDS_7")], false);
    case TEditorValueRoute::SelectionInitialization:
        return initializationSelection(Drive_Record, Prm_Index, siLang1[QStringLiteral("IDS_9")],
                                       siLang1[QStringLiteral("IDS_10")], true);
    case TEditorValueRoute::ValueEdit: // shown in its display type, so read back by it
        return saveFromValueEdit(Drive_Record, Prm_Index, displayTypeOf(p));
    case TEditorValueRoute::TimeFields:
        // Takes the composed time, not the text of a field, so the composition must have run after
        // the last change.
        return SetParameterDisplayValue(Drive_Record, drive, Prm_Index, Edited_Time_Value, true, true, true, true);
    case TEditorValueRoute::SelectionList:
        // Notes the data of the chosen entry before it is stored; with no entry chosen it stays at
        // the 0 set above.
        if (p.Combo_field && p.Combo_field->currentIndex() >= 0)
            Parameter_InitValue_Set = p.Combo_field->currentData().toInt();
        return SetParameterFromSelectionCombo(Drive_Record, drive, Prm_Index, !Parameter_Init_App_Mode_Active, true);
    case TEditorValueRoute::UserConstantList:
        return SetParameterFromUserConstantCombo(Drive_Record, drive, Prm_Index, true, true);
    case TEditorValueRoute::EditableList:
        if (p.Combo_field) {
            // A typed value, read as its display shows it (leaving the field wrote it so).
            double number = 0.0;
            // A text that reads as a number is stored as that number, within the parameter's own
            // checks. Any other text, such as the name of an entry, goes on to the list's
            // selection below.
            if (ReadParameterValueText(displayTypeOf(p), p.Combo_field->currentText(), number))
                return SetParameterDisplayValue(Drive_Record, drive, Prm_Index, number, true, true, true, true);
        }
        return SetParameterFromSelectionCombo(Drive_Record, drive, Prm_Index, true, true);
    case TEditorValueRoute::FixedList:
        return SetParameterFromSelectionCombo(Drive_Record, drive, Prm_Index, true, true);
    }
    return -1;
}

void TGroupPRM2::btnWriteToDriveClick()
{
    if (!typedValueReads())
        return;
    // The buttons stay off for the whole save and write, since the initialization wait handles
    // events and a second click could start another write in the middle of this one.
    btnCancel->setEnabled(false);
    btnSavePrm->setEnabled(false);
    btnWriteToDrive->setEnabled(false);
    partlyWritten_.clear();
    const int32_t d = Private_Drive_Record;
    if (IsValidDriveNumber(d)) {
        Drive_Prm_Array& drive = DriveRecord(d);
        // Taken before the save, because the save already changes the project. It holds the values
        // to go back to if the drive does not take them.
        const TParameterRecordSnapshot snapshot(drive);
        const int32_t saved = SaveControls(d);
        if (typedValueRefused(saved)) {
            // Nothing was taken: the editor stays with the typed value.
            btnCancel->setEnabled(true);
            btnSavePrm->setEnabled(true);
            btnWriteToDrive->setEnabled(true);
            return;
        }
        // With any other result nothing is sent, and the dialog closes with Parameter_Saved false.
        if (saved == 0) {
            std::vector<write_prm_array> list = BuildEditorWriteList(drive, Active_Prm_Index);
            const Inverter_Flash_Version_Rec* version = nullptr;
            const int32_t s = drive.Active_Drive_Series_Index, f = drive.Active_Flash_Series_Index;
            // Series and version both count from 1 and are held against their own count and the
            // array's size. If any test fails, version stays null and the ordinary write below is
            // used.
            if (s >= 1 && s <= Product_Series_Count && s <= kMaxSeries && Product_Series[s] && f >= 1 &&
                f <= Product_Series[s]->Flash_Version_Total && f <= kMaxFlashVersions)
                version = Product_Series[s]->Flash_Series[f];
            PRM_Rec& edited = *drive.Parameters[Active_Prm_Index];
            if (version && version->boolExternalDLLUsed && edited.FixedID == 5) {
                // A library-served command parameter: sent once, then back to 0 in the project.
                list = {{Active_Prm_Index, PrmWriteInCommand::ENone}};
                edited.Actual_Value.SetValue(Last_Set_Value);
                // A failed send shows in Parameter_Saved; the parameter goes back to 0 in either
                // case.
                if (!Services.writeProjectParameters || !Services.writeProjectParameters(d, 0, list, nullptr))
                    Parameter_Saved = false;
                SetParameterValue(d, drive, Active_Prm_Index, 0, true, true, true, false);
            } else {
                // What the drive took stays in the project. Nothing goes to the drive
                // before the write has found it to be the project's: the write sends
                // what the drive refuses at first once more by itself.
                std::vector<int32_t> taken;
                ParameterWriteReport report;
                bool success = false;
                try {
                    success = Services.writeProjectParameters && Services.writeProjectParameters(d, 0, list, &report);
                    // Copied only once the call has returned. If it throws, taken stays empty and
                    // the restore below has no parameter to keep.
                    taken = report.written;
                } catch (...) {
                    success = false;
                }
                if (success) {
                    Parameter_Transmitted = true;
                } else {
                    snapshot.Restore(drive, taken);
                    std::vector<int32_t> kept;
                    // Keeps the order of the write list and names a parameter once, even if the
                    // list holds it twice: entries 12, 15, 12, 18 with 12 and 15 taken give 12,
                    // 15.
                    for (const write_prm_array& entry : list)
                        if (std::find(taken.begin(), taken.end(), entry.index) != taken.end() &&
                            !partlyWritten_.contains(drive.Parameters[entry.index]->Parameter_Number)) {
                            partlyWritten_ << drive.Parameters[entry.index]->Parameter_Number;
                            kept.push_back(entry.index);
                        }
                    // A store the drive did not confirm has been told already.
                    if (report.Unfinished())
                        MessageDlg(partlyWrittenMessage(d, kept, report), TMsgDlgType::mtWarning, mbOK, this);
                }
            }
        }
        // The refresh marks are cleared after the attempt whatever its outcome, up to both the
        // drive's count and the array's size; empty slots are passed over.
        for (int32_t i = 1; i <= drive.Number_of_Parameters && i <= kMaxParameters; ++i)
            if (drive.Parameters[i])
                drive.Parameters[i]->Refresh_Prm2 = false;
    }
    btnCancel->setEnabled(true);
    btnSavePrm->setEnabled(true);
    btnWriteToDrive->setEnabled(true);
    // Closes after a failed write as well. Parameter_Saved, Parameter_Transmitted and
    // partlyWritten_ then hold what came of it.
    accept();
}
