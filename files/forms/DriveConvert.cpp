/*
 * Runs the modal window that converts a drive record to another series, version and model. The
 * Show functions at the end share one window, made on first use; each opens the record in
 * Conversion, fills the combos in the order series, version, model, and enters runModal. Go hands
 * the choices to Conversion.Go, which writes to Log and may leave a converted temporary record. A
 * transfer sets conversion_result to 1, and runModal then accepts the conversion or discards it.
 * The combos depend on one another, so the Updating_ flags keep handlers quiet while code refills
 * the lists.
 */
#include "DriveConvert.h"

#include "app/dialogs/InformationWindows.h"
#include "app/project/ProjectCommands.h"
#include "app/project/ProjectFileDialogs.h"
#include "controls/DeferredSvgIcon.h"
#include "controls/WindowPlacement.h"
#include "files/DriveConversionTexts.h"
#include "model/CatalogueLookups.h"
#include "model/ProgramGlobals.h"
#include "model/SetupOptions.h"
#include "model/TranslationHandling.h"
#include "platform/Messages.h"
#include "platform/TrustedFilesReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

// The one shared window: the functions at the end create it when this is null, and the destructor
// sets it back to null, so a window destroyed along with its parent is simply made anew at the
// next call.
TDriveConverterSelect* DriveConverterSelect = nullptr;

namespace
{

const QString kCR = QStringLiteral("\r");
// The order matters: btnSaveLogClick takes filter 2, counted from 1, as plain text and anything
// else as RTF.
const QString kLogFilter = QStringLiteral("Rich Text Format|*.rtf|Plain Text|*.txt");

QLabel* boldLabel(const QString& Text, QWidget* Parent)
{
    auto* l = new QLabel(Text, Parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The source series' drive picture, or the conversion icon.
QPixmap drivePicture(int32_t SeriesIndex)
{
    QString path;
    // A series that is not in the catalogue, or has no picture link, leaves the path empty and so
    // gets the fallback icon, as does a link to a file that does not exist.
    if (const Drive_Series_Rec* s = CatalogueSeries(SeriesIndex); s && !s->Drive_Image_Link.isEmpty())
        path = Program_Folder + u'/' + s->Drive_Image_Link;
    if (path.isEmpty() || !QFileInfo::exists(path))
        path = Program_Folder + QStringLiteral("/icons/convert.svg");
    // Without even the icon the result is a null pixmap, and the label stays blank.
    if (!QFileInfo::exists(path))
        return {};
    const QByteArray bytes = platform::ReadTrustedPicture(path);
    // An SVG is drawn from its bytes at the label's size; the ending is compared without regard to
    // case, so ".SVG" takes this way too.
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        return controls::SvgIcon(bytes).pixmap(128, 128);
    QPixmap picture;
    picture.loadFromData(bytes);
    // QIcon shrinks a picture to fit but does not enlarge it: 600 x 300 becomes 128 x 64, while 64
    // x 64 stays as it is. Bytes that do not decode give a null pixmap, returned unchanged.
    return picture.isNull() ? picture : QIcon(picture).pixmap(128, 128);
}

} // namespace

TDriveConverterSelect::TDriveConverterSelect(QWidget* parent) : QDialog(parent), siLang1(DriveConversionTexts())
{
    setObjectName(QStringLiteral("DriveConverterSelect"));
    GetHelp = ShowHelpTopic;
    siLang1.ActiveLanguage = ActiveLanguageIndex();
    buildWindow();
}

TDriveConverterSelect::~TDriveConverterSelect()
{
    delete PInfo; // it shows the log's document, which goes before the window's children
    // Only the shared window clears the pointer; destroying another instance must not make the
    // functions at the end lose theirs.
    if (DriveConverterSelect == this)
        DriveConverterSelect = nullptr;
}

// Looks up a message of this window by its key, such as "IDS_34", in the language set by the
// constructor.
QString TDriveConverterSelect::text(const char* key) const
{
    return siLang1.text(QString::fromLatin1(key));
}

void TDriveConverterSelect::buildWindow()
{
    setWindowTitle(QStringLiteral("Drive Conversion"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    setFont(font);
    resize(808, 550);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(buildSelectionPage(), QStringLiteral("Conversion Selection"));
    PageControl->addTab(buildLogPage(), QStringLiteral("Conversion Log"));
    layout->addWidget(PageControl);
}

QWidget* TDriveConverterSelect::buildSelectionPage()
{
    auto* page = new QWidget(this);
    auto* outer = new QVBoxLayout(page);

    auto* top = new QHBoxLayout;
    Picture = new QLabel(page);
    Picture->setFixedSize(128, 128);
    Picture->setAlignment(Qt::AlignCenter);
    top->addWidget(Picture, 0, Qt::AlignTop);

    auto* columns = new QVBoxLayout;
    columns->addWidget(boldLabel(QStringLiteral("Drive Information"), page));
    auto* info = new QGridLayout;
    const char* captions[] = {"Drive Series:", "Software Version:", "Model:", "Control Method:"};
    // Addresses of the label members, in step with the captions: row 0 creates Lbl_001 beside
    // "Drive Series:", row 3 creates Lbl_004 beside "Control Method:". showSourceDrive fills them
    // in the same order.
    QLabel** values[] = {&Lbl_001, &Lbl_002, &Lbl_003, &Lbl_004};
    for (int i = 0; i < 4; ++i) {
        info->addWidget(new QLabel(QString::fromLatin1(captions[i]), page), i, 0);
        *values[i] = new QLabel(page);
        (*values[i])->setObjectName(QStringLiteral("Lbl_00%1").arg(i + 1));
        info->addWidget(*values[i], i, 1);
    }
    info->setColumnStretch(1, 1);
    columns->addLayout(info);
    columns->addSpacing(8);
    columns->addWidget(
        boldLabel(QStringLiteral("Select drive series, software version and model to convert to:"), page));

    auto* choice = new QGridLayout;
    const char* comboCaptions[] = {"Drive Series:", "Software Version:", "Model:"};
    // The three arrays run in step, so a new row needs an entry in each of them and a higher loop
    // bound.
    QComboBox** combos[] = {&DriveSeries_Combo, &SoftwareVersion_Combo, &ModelRating_Combo};
    const char* comboNames[] = {"DriveSeries_Combo", "SoftwareVersion_Combo", "ModelRating_Combo"};
    for (int i = 0; i < 3; ++i) {
        choice->addWidget(new QLabel(QString::fromLatin1(comboCaptions[i]), page), i, 0);
        *combos[i] = new QComboBox(page);
        (*combos[i])->setObjectName(QString::fromLatin1(comboNames[i]));
        (*combos[i])->setMinimumWidth(300);
        choice->addWidget(*combos[i], i, 1);
    }
    auto* duty = new QGroupBox(QStringLiteral("Drive Duty Cycle"), page);
    auto* dutyLayout = new QVBoxLayout(duty);
    RadioButtonNormalDuty = new QRadioButton(QStringLiteral("Normal Duty"), duty);
    RadioButtonNormalDuty2 = new QRadioButton(QStringLiteral("Normal Duty 2"), duty);
    RadioButtonHeavyDuty = new QRadioButton(QStringLiteral("Heavy Duty"), duty);
    for (QRadioButton* b : {RadioButtonNormalDuty, RadioButtonNormalDuty2, RadioButtonHeavyDuty}) {
        b->setEnabled(false); // the program sets the duty, the user does not
        dutyLayout->addWidget(b);
    }
    // Buttons of one parent exclude each other, so starting with one checked means that
    // checkedDuty has an answer before any preset is applied.
    RadioButtonNormalDuty->setChecked(true);
    choice->addWidget(duty, 0, 2, 3, 1);
    choice->setColumnStretch(1, 1);
    columns->addLayout(choice);

    auto* goRow = new QHBoxLayout;
    YesButton = new QPushButton(QStringLiteral("&Go!"), page);
    YesButton->setObjectName(QStringLiteral("YesButton"));
    YesButton->setToolTip(QStringLiteral("Start conversion process..."));
    YesButton->setMinimumWidth(90);
    goRow->addWidget(YesButton);
    auto* boxes = new QVBoxLayout;
    cbConvertNonKVA = new QCheckBox(QStringLiteral("Convert non-KVA related parameters only"), page);
    cbConvertNonKVA->setObjectName(QStringLiteral("cbConvertNonKVA"));
    cbConvertOnlyFromDefault = new QCheckBox(QStringLiteral("Convert modified parameters only"), page);
    cbConvertOnlyFromDefault->setObjectName(QStringLiteral("cbConvertOnlyFromDefault"));
    cbConvertOnlyFromDefault->setChecked(true);
    boxes->addWidget(cbConvertNonKVA);
    boxes->addWidget(cbConvertOnlyFromDefault);
    goRow->addLayout(boxes);
    goRow->addStretch(1);
    auto* beta = new QLabel(QStringLiteral("Beta"), page);
    beta->setStyleSheet(QStringLiteral("color: red;"));
    beta->setVisible(false);
    goRow->addWidget(beta);
    columns->addLayout(goRow);
    top->addLayout(columns, 1);
    outer->addLayout(top);

    auto* note = new QFrame(page);
    note->setFrameShape(QFrame::StyledPanel);
    auto* noteLayout = new QVBoxLayout(note);
    auto* noteTitle = boldLabel(QStringLiteral("Important please read:"), note);
    noteTitle->setStyleSheet(QStringLiteral("color: red;"));
    noteLayout->addWidget(noteTitle);
    auto* noteText = new QLabel(
        QStringLiteral("This function automatically suggests a model based on the selected drive series, model and "
                       "duty cycle. Control method of the converted project will be the same as control method of the "
                       "original project when applicable. This function will attempt to convert a drive series "
                       "project to a new drive series project. Drive rating selection is based on nominal motor power "
                       "for the drive.\n\nPlease verify all parameters after conversion is completed."),
        note);
    noteText->setWordWrap(true);
    noteLayout->addWidget(noteText);
    outer->addWidget(note);
    outer->addStretch(1);

    auto* bar = new QHBoxLayout;
    btnHelp = new QPushButton(QStringLiteral("&Help"), page);
    btnHelp->setToolTip(QStringLiteral("Program Help"));
    btnTransfer = new QPushButton(QStringLiteral("&Transfer converted data to the active project"), page);
    btnTransfer->setObjectName(QStringLiteral("btnTransfer"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), page);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    bar->addWidget(btnHelp);
    bar->addStretch(1);
    bar->addWidget(btnTransfer);
    bar->addWidget(btnCancel);
    outer->addLayout(bar);

    // currentIndexChanged also fires when code clears or fills a combo, which is why the handlers
    // of series and version test the Updating_ flags. The connections come after the widgets are
    // built, so nothing fires during construction.
    connect(DriveSeries_Combo, &QComboBox::currentIndexChanged, this, [this] { DriveSeries_ComboPropertiesChange(); });
    connect(SoftwareVersion_Combo, &QComboBox::currentIndexChanged, this,
            [this] { SoftwareVersion_ComboPropertiesChange(); });
    // activated comes from the user's choice only, not from setCurrentIndex. Refilling the models
    // therefore never asks the question in the handler, and Update_Model_Series has to call
    // updateNonKvaBox itself.
    connect(ModelRating_Combo, &QComboBox::activated, this, [this] { ModelRating_ComboPropertiesChange(); });
    connect(RadioButtonNormalDuty, &QRadioButton::clicked, this, [this] { RadioButtonNormalDutyClick(); });
    connect(RadioButtonNormalDuty2, &QRadioButton::clicked, this, [this] { RadioButtonNormalDutyClick(); });
    connect(RadioButtonHeavyDuty, &QRadioButton::clicked, this, [this] { RadioButtonHeavyDutyClick(); });
    connect(YesButton, &QPushButton::clicked, this, [this] { YesButtonClick(); });
    connect(btnTransfer, &QPushButton::clicked, this, [this] { btnTransferClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
    return page;
}

QWidget* TDriveConverterSelect::buildLogPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    PInfo = new QTextEdit(page);
    PInfo->setObjectName(QStringLiteral("PInfo"));
    PInfo->setReadOnly(true);
    PInfo->setLineWrapMode(QTextEdit::NoWrap);
    PInfo->setMinimumWidth(780);
    // The editor shows the log's own document and does not own it, so what Log writes there
    // appears without copying; the document has to outlive the editor, which the destructor sees
    // to.
    PInfo->setDocument(&Log.Document());
    layout->addWidget(PInfo);
    auto* bar = new QHBoxLayout;
    btnGoBack = new QPushButton(QStringLiteral("Go &back"), page);
    btnGoBack->setToolTip(QStringLiteral("Click here to go to the conversion selection screen"));
    btnSaveLog = new QPushButton(QStringLiteral("&Save Conversion Log"), page);
    btnSaveLog->setObjectName(QStringLiteral("btnSaveLog"));
    btnTransfer2 = new QPushButton(QStringLiteral("&Transfer converted data to the active project"), page);
    btnTransfer2->setObjectName(QStringLiteral("btnTransfer2"));
    bar->addWidget(btnGoBack);
    bar->addWidget(btnSaveLog);
    bar->addStretch(1);
    bar->addWidget(btnTransfer2);
    layout->addLayout(bar);
    connect(btnGoBack, &QPushButton::clicked, this, [this] { btnGoBackClick(); });
    connect(btnSaveLog, &QPushButton::clicked, this, [this] { btnSaveLogClick(); });
    connect(btnTransfer2, &QPushButton::clicked, this, [this] { btnTransferClick(); });
    return page;
}

// Switches both transfer buttons, one on each page, together with saving the log, so that the
// pages cannot disagree.
void TDriveConverterSelect::setTransferEnabled(bool Enabled)
{
    btnTransfer->setEnabled(Enabled);
    btnTransfer2->setEnabled(Enabled);
    btnSaveLog->setEnabled(Enabled);
}

// Heavy is tested first, then Normal 2; Normal is the answer for everything else, even if no
// button were checked.
TDutyChoice TDriveConverterSelect::checkedDuty() const
{
    if (RadioButtonHeavyDuty->isChecked())
        return TDutyChoice::Heavy;
    return RadioButtonNormalDuty2->isChecked() ? TDutyChoice::Normal2 : TDutyChoice::Normal;
}

// Qt ignores unchecking the checked button of an exclusive group, so going from Normal to Heavy
// the first line has no effect, and the last one checks Heavy and thereby unchecks Normal.
// setChecked does not emit clicked, so no duty handler runs from here.
void TDriveConverterSelect::checkDuty(TDutyChoice Duty)
{
    RadioButtonNormalDuty->setChecked(Duty == TDutyChoice::Normal);
    RadioButtonNormalDuty2->setChecked(Duty == TDutyChoice::Normal2);
    RadioButtonHeavyDuty->setChecked(Duty == TDutyChoice::Heavy);
}

// Does by call what a click on the checked button would do: looks up the size for that duty and
// refills the models. Needed because checkDuty triggers no click.
void TDriveConverterSelect::runCheckedDutyHandler()
{
    if (checkedDuty() == TDutyChoice::Heavy)
        RadioButtonHeavyDutyClick();
    else
        RadioButtonNormalDutyClick();
}

void TDriveConverterSelect::showSourceDrive()
{
    Lbl_001->setText(Conversion.SourceSeries);
    Lbl_002->setText(Conversion.SourceVersion);
    Lbl_003->setText(Conversion.SourceModel);
    Lbl_004->setText(Conversion.SourceControlMethod);
    Picture->setPixmap(drivePicture(Conversion.intConvertFromDriveSeriesIndex));
}

// Shows the window for a drive of the project; returns 1 when the converted drive was transferred,
// else 2. The options are reset each time because the window is reused.
int32_t TDriveConverterSelect::show_drive_conversion_window(int32_t Drive_Record, const int32_t)
{
    Log.Clear();
    cbConvertNonKVA->setVisible(true);
    cbConvertNonKVA->setEnabled(true);
    cbConvertNonKVA->setChecked(false);
    cbConvertOnlyFromDefault->setChecked(true);
    boolImportfromNimbus = false;
    conversion_result = 2;
    // A record that cannot be opened gives the same 2 as a cancelled window, without showing
    // anything.
    if (!Conversion.Open(Drive_Record))
        return 2;
    showSourceDrive();

    // The order counts: the duty preset and the version list read the current series, and the
    // model list reads both the series and the version.
    Initialize_Drive_Series();
    update_Drive_duty_Cycle();
    // The first look-up takes duty flag 0; the checked duty's handler below looks again.
    Conversion.LookUpSize(0, TDutyChoice::Heavy);
    Update_Software_Version_Series();
    Update_Model_Series(Conversion.intTmpKVAValue);
    runCheckedDutyHandler();
    return runModal();
}

// The same for a drive that came from a file, opened with OpenImported. boolImportfromNimbus makes
// YesButtonClick leave the non-KVA box alone afterwards.
int32_t TDriveConverterSelect::show_drive_conversion_window_CMP(int32_t Drive_Record, const int32_t)
{
    Log.Clear();
    cbConvertNonKVA->setChecked(false);
    // Hidden, but not out of use: updateNonKvaBox still sets the box, and YesButtonClick still
    // reads it.
    cbConvertNonKVA->setVisible(false);
    cbConvertOnlyFromDefault->setChecked(true);
    boolImportfromNimbus = true;
    conversion_result = 2;
    if (!Conversion.OpenImported(Drive_Record))
        return 2;
    showSourceDrive();

    // The series matched by name only; the suggested size is the file's own, and no duty handler runs.
    Initialize_Drive_Series_CMP();
    update_Drive_duty_Cycle();
    Update_Software_Version_Series();
    Update_Model_Series(Conversion.intTmpKVAValue);
    return runModal();
}

// Shows the filled window and waits until it closes. FormShow must run first, since it puts
// conversion_result back to 2; Cancel, Escape or closing the window leave it there.
int32_t TDriveConverterSelect::runModal()
{
    FormShow();
    controls::CentreWindow(this);
    exec();
    // Only a transfer keeps the converted drive; every other way out leaves the project as it was.
    if (conversion_result == 1)
        Conversion.Accept();
    else
        Conversion.Discard();
    return conversion_result;
}

// Called by runModal, not by an event. Transfer and saving the log stay off until a Go has been
// run in this showing, whatever an earlier use of the window left behind.
void TDriveConverterSelect::FormShow()
{
    Updating_Drive_Series = false;
    Updating_Software_Version = false;
    Updating_Model_Series = false;
    conversion_result = 2;
    setTransferEnabled(false);
    PageControl->setCurrentIndex(0);
    YesButton->setEnabled(true);
    btnCancel->setEnabled(true);
    btnHelp->setEnabled(bool(GetHelp));
}

// Fills the series and selects the first, with the series handler silenced, as the callers fill
// the dependent lists themselves. With no series the index stays -1 and the result is false.
bool TDriveConverterSelect::Initialize_Drive_Series()
{
    Updating_Drive_Series = true;
    DriveSeries_Combo->clear();
    DriveSeries_Combo->addItems(Conversion.SeriesItems());
    DriveSeries_Combo->setCurrentIndex(0);
    Updating_Drive_Series = false;
    return DriveSeries_Combo->count() > 0;
}

bool TDriveConverterSelect::Update_Software_Version_Series()
{
    // Restores the flag's former value instead of clearing it, because
    // DriveSeries_ComboPropertiesChange already has it set around this call and clears it itself.
    const bool outer = Updating_Software_Version;
    Updating_Software_Version = true;
    QStringList items;
    int32_t selected = 0;
    const bool listed = Conversion.Update_Software_Version_Series(DriveSeries_Combo->currentIndex(), items, selected);
    SoftwareVersion_Combo->clear();
    SoftwareVersion_Combo->addItems(items);
    // When Conversion lists no versions nothing is selected, and Update_Model_Series then works
    // with version index -1.
    SoftwareVersion_Combo->setCurrentIndex(listed ? selected : -1);
    Updating_Software_Version = outer;
    return listed;
}

bool TDriveConverterSelect::Update_Model_Series(const int32_t intKVAVal)
{
    // Filling the version combo fires its handler, which ends up here with a half-filled list.
    // That call is dropped; the code that fills the versions refills the models afterwards.
    if (Updating_Software_Version)
        return false;
    Updating_Model_Series = true;
    const int32_t series = DriveSeries_Combo->currentIndex();
    const int32_t version = SoftwareVersion_Combo->currentIndex();
    ModelRating_Combo->clear();
    ModelRating_Combo->addItems(Conversion.ModelItems(series, version));
    // Preselects the model of the suggested size; the user may still choose another.
    ModelRating_Combo->setCurrentIndex(Conversion.ModelItemOfSize(series, version, intKVAVal));
    bool result = false;
    // A negative size means there is no suggestion to compare with: the non-KVA box stays as it
    // was and the result is false.
    if (Conversion.intTmpKVAValue >= 0) {
        updateNonKvaBox();
        result = true;
    }
    Updating_Model_Series = false;
    return result;
}

// Ties the box to the chosen model. If the suggested size is 10 and the model's is 10, the box is
// free and unticked, dropping any earlier tick; if the model's is 15, it is ticked and locked, so
// only non-KVA parameters are converted.
void TDriveConverterSelect::updateNonKvaBox()
{
    const bool match = Conversion.ModelSize(DriveSeries_Combo->currentIndex(), SoftwareVersion_Combo->currentIndex(),
                                            ModelRating_Combo->currentIndex()) == Conversion.intTmpKVAValue;
    cbConvertNonKVA->setEnabled(match);
    cbConvertNonKVA->setChecked(!match);
}

void TDriveConverterSelect::update_Drive_duty_Cycle()
{
    // Keeps the duty handlers from looking up a size while the preset of the current series is
    // applied; the callers go on to the size and the lists themselves.
    Updating_Duty_Cycle = true;
    const TDutyPreset preset = Conversion.DutyPreset(DriveSeries_Combo->currentIndex());
    checkDuty(preset.Checked);
    Updating_Duty_Cycle = false;
}

// Serves both Normal Duty and Normal Duty 2, hence checkedDuty instead of a fixed value. The
// models are refilled from the size the look-up leaves in intTmpKVAValue.
void TDriveConverterSelect::RadioButtonNormalDutyClick()
{
    if (Updating_Duty_Cycle)
        return;
    Conversion.LookUpSize(DriveSeries_Combo->currentIndex(), checkedDuty());
    Update_Model_Series(Conversion.intTmpKVAValue);
}

void TDriveConverterSelect::RadioButtonHeavyDutyClick()
{
    if (Updating_Duty_Cycle)
        return;
    Conversion.LookUpSize(DriveSeries_Combo->currentIndex(), TDutyChoice::Heavy);
    Update_Model_Series(Conversion.intTmpKVAValue);
}

void TDriveConverterSelect::DriveSeries_ComboPropertiesChange()
{
    if (Updating_Drive_Series)
        return;
    // With both flags set, the signals from refilling the versions stop in the version handler,
    // and the models are filled once, below, after the new size is known.
    Updating_Drive_Series = true;
    Updating_Software_Version = true;
    Update_Software_Version_Series();
    Updating_Drive_Series = false;
    Updating_Software_Version = false;
    // The duty buttons keep their state; the suggested size follows the new target.
    Conversion.LookUpSize(DriveSeries_Combo->currentIndex(), checkedDuty());
    Update_Model_Series(Conversion.intTmpKVAValue);
}

// Another version changes the list of models but not the suggested size, so there is no new
// look-up here.
void TDriveConverterSelect::SoftwareVersion_ComboPropertiesChange()
{
    if (Updating_Drive_Series)
        return;
    Update_Model_Series(Conversion.intTmpKVAValue);
}

void TDriveConverterSelect::ModelRating_ComboPropertiesChange()
{
    if (Updating_Model_Series)
        return;
    // Without a suggested size the user has to confirm the choice. No leaves the picked model
    // selected and the box untouched; after Yes, a model of size 0 or more cannot equal the
    // negative suggestion, so the box ends ticked and locked.
    if (Conversion.intTmpKVAValue < 0 &&
        AskMessageHV(text("IDS_34"),
                     text("IDS_35") + DriveSeries_Combo->currentText() + text("IDS_36") + kCR + kCR + text("IDS_37"), 3,
                     this) != mrYes)
        return;
    updateNonKvaBox();
}

void TDriveConverterSelect::YesButtonClick()
{
    // Off while the conversion runs, so that no second Go, cancel or transfer can start should
    // events be handled meanwhile.
    YesButton->setEnabled(false);
    btnCancel->setEnabled(false);
    btnTransfer->setEnabled(false);
    btnTransfer2->setEnabled(false);

    TConversionChoice choice;
    // The choices go over as positions in the combos, so the items must still be in the order in
    // which Conversion supplied them.
    choice.SeriesItem = DriveSeries_Combo->currentIndex();
    choice.VersionItem = SoftwareVersion_Combo->currentIndex();
    choice.ModelItem = ModelRating_Combo->currentIndex();
    choice.NonKVAOnly = cbConvertNonKVA->isChecked();
    choice.ModifiedOnly = cbConvertOnlyFromDefault->isChecked();
    const TConversionOutcome outcome = Conversion.Go(choice, Log);

    if (!boolImportfromNimbus &&
        (outcome == TConversionOutcome::Converted || outcome == TConversionOutcome::TablesFailed)) {
        // Shows the setting this run used and unlocks the box, even if the model's size had locked
        // it, so that the next Go can be run the other way.
        cbConvertNonKVA->setChecked(choice.NonKVAOnly);
        cbConvertNonKVA->setEnabled(true);
    }
    PInfo->moveCursor(QTextCursor::Start); // the log is read from its header
    // Depends on whether there is a converted record, not on the outcome, the same test that
    // btnTransferClick makes.
    setTransferEnabled(Conversion.bool_temp_record_available);
    YesButton->setEnabled(true);
    btnCancel->setEnabled(true);
    // Offered only after a full conversion; Yes turns to the log page, while No stays on the
    // selection.
    if (outcome == TConversionOutcome::Converted &&
        MessageDlg(text("IDS_93") + kCR + kCR + text("IDS_94"), TMsgDlgType::mtConfirmation, mbYes | mbNo, this) ==
            mrYes)
        PageControl->setCurrentIndex(1);
}

void TDriveConverterSelect::btnTransferClick()
{
    if (!Conversion.bool_temp_record_available)
        return;
    // The value on which runModal keeps the converted drive; accept then ends its exec.
    conversion_result = 1;
    accept();
}

void TDriveConverterSelect::btnGoBackClick()
{
    PageControl->setCurrentIndex(0);
}

void TDriveConverterSelect::btnHelpClick()
{
    if (GetHelp)
        GetHelp(QStringLiteral("Drive_Converter"));
}

void TDriveConverterSelect::btnSaveLogClick()
{
    // Proposes a name made from the source and target series, which MakeValidFileName adjusts
    // before it is used as a file name.
    QString proposed = text("IDS_0") + Conversion.SourceSeries + text("IDS_1") + DriveSeries_Combo->currentText();
    MakeValidFileName(proposed);
    TFileDialog dialog(TFileDialog::Kind::Save);
    dialog.Filter = kLogFilter;
    dialog.FilterIndex = 1;
    dialog.Title = QStringLiteral("Save Conversion Log");
    dialog.InitialDir = SetupOptions().ProjectFolderDefault;
    dialog.FileName = dialog.InitialDir.isEmpty() ? proposed : dialog.InitialDir + u'/' + proposed;
    if (!dialog.Execute(this))
        return;
    const bool plain = dialog.FilterIndex == 2;
    // The chosen filter decides the extension, whatever was typed: "log.rtf" saved as plain text
    // becomes "log.txt".
    const QString name =
        ChangeFileNameExtension(dialog.FileName, plain ? QStringLiteral(".txt") : QStringLiteral(".rtf"));
    // Asked here because the extension may have changed since the dialog closed, so this name may
    // be one the dialog never saw. No is the default button.
    if (QFileInfo::exists(name) && MessageDlg(name + QStringLiteral(" already exists!\rDo you want to replace it?"),
                                              TMsgDlgType::mtWarning, mbYes | mbNo, this, mbNo) != mrYes)
        return;
    QString why;
    const bool saved = plain ? Log.SaveAsText(name, &why) : Log.SaveAsRtf(name, &why);
    if (!saved)
        MessageDlgDetailed(text("IDS_99") + name, why + u'.', TMsgDlgType::mtError, mbOK, this);
}

// Parent counts only when the window is created; later calls reuse the window with its first
// parent. Returns 1 after a transfer, else 2.
int32_t ShowDriveConversion(int32_t Drive_Record, QWidget* Parent)
{
    if (!DriveConverterSelect)
        DriveConverterSelect = new TDriveConverterSelect(Parent);
    return DriveConverterSelect->show_drive_conversion_window(Drive_Record, 0);
}

// Tells whether the record can be opened for conversion, without showing the window, though it
// creates it if need be. ShowDriveConversion opens the record again for itself.
bool DriveConversionOffered(int32_t Drive_Record, QWidget* Parent)
{
    if (!DriveConverterSelect)
        DriveConverterSelect = new TDriveConverterSelect(Parent);
    return DriveConverterSelect->Conversion.Open(Drive_Record);
}

// As ShowDriveConversion, but for a drive read from a file, in the same shared window.
int32_t ShowDriveFileConversion(int32_t Drive_Record, QWidget* Parent)
{
    if (!DriveConverterSelect)
        DriveConverterSelect = new TDriveConverterSelect(Parent);
    return DriveConverterSelect->show_drive_conversion_window_CMP(Drive_Record, 0);
}
