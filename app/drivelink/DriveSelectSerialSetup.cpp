/*
 * Lets the user pick a drive and the line to reach it, in one modal dialog with a selection page
 * and a communication setup page. The selection itself lives in Lists and the combo boxes mirror
 * it: a user's change is written to Lists, Lists works out the dependent lists, and ShowLists
 * copies them back to the widgets. Clicks on the communication rows go to Setup, and the scan's
 * stop button goes to Link. The Setup calls follow the dialog's life: FormCreate in the
 * constructor, FormShow before the window appears, FormClose when it ends and FormDestroy in the
 * destructor.
 */
#include "DriveSelectSerialSetup.h"

#include "ProgramDriveLink.h"
#include "app/mainwindow/Mainform1.h"
#include "comm/forms/CommSetupPage.h"
#include "controls/CommandLink.h"
#include "controls/LayoutsNow.h"
#include "controls/StackFit.h"
#include "controls/WindowPlacement.h"
#include "model/DriveLinkSeam.h"
#include "model/ProgramGlobals.h"
#include "model/TranslationHandling.h"
#include "platform/Messages.h"
#include "platform/TrustedFilesReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

// Null until set from elsewhere. The destructor resets it when it still points at the dialog being
// destroyed, so a user of this pointer has to test it first.
TDrive_Select_Serial_Setup* Drive_Select_Serial_Setup = nullptr;

namespace
{

// Copies one list into its combo box: texts, chosen position and enabled state. An ItemIndex of -1
// leaves the box with no choice shown.
void showList(QComboBox* combo, const TSelectionList& list)
{
    // The boxes' change handlers write the new index into the very list that is being shown.
    // Unblocked, clear() would report -1, overwrite list.ItemIndex before it is used below, and
    // start the handlers again from inside a refresh.
    const QSignalBlocker block(combo);
    QStringList current;
    for (int i = 0; i < combo->count(); ++i)
        current << combo->itemText(i);
    // The box is refilled when its texts differ; otherwise the entries stay and just the position
    // and the enabled state are set.
    if (current != list.Items) {
        combo->clear();
        combo->addItems(list.Items);
    }
    combo->setCurrentIndex(list.ItemIndex);
    combo->setEnabled(list.Enabled);
}

// Runs a call when the watched widget is clicked.
class ClickFilter : public QObject
{
public:
    ClickFilter(QWidget* watched, std::function<void()> call) : QObject(watched), call_(std::move(call))
    {
        watched->installEventFilter(this);
        watched->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Reacts to the release of any mouse button. The event is then passed on, so the widget
        // still handles it in its own way.
        if (event->type() == QEvent::MouseButtonRelease)
            call_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> call_;
};

// Maps the enum to the matching list. It is a template so that the const itemIndex and the
// changing setItemIndex share it: the result is const when Lists is. InitMode leaves the switch
// and takes the return at the end, which also gives a value outside the enum a valid reference.
template <typename Lists> auto& listOf(Lists& lists, DriveSelectionList list)
{
    switch (list) {
    case DriveSelectionList::Series:
        return lists.DriveSeries_Combo;
    case DriveSelectionList::SoftwareVersion:
        return lists.SoftwareVersion_Combo;
    case DriveSelectionList::Model:
        return lists.ModelRating_Combo;
    case DriveSelectionList::ControlMethod:
        return lists.ControlMethod_Combo;
    case DriveSelectionList::InitMode:
        break;
    }
    return lists.Initialization_Combo;
}

} // namespace

TDrive_Select_Serial_Setup::TDrive_Select_Serial_Setup(QWidget* parent)
    : TDrive_Select_Serial_Setup(DriveLinkDevices{}, parent)
{
}

// Members are initialised in the order the class declares them, not in the order written here.
// Link, Setup, Scan and Lists must therefore stay declared ahead of the members that are built
// from them.
TDrive_Select_Serial_Setup::TDrive_Select_Serial_Setup(DriveLinkDevices devices, QWidget* parent)
    : QDialog(parent), Link(std::move(devices)), Setup(Link), Scan(Link), Heartbeat(Link), Transfer(Link, Scan),
      Write(Link, Scan), CopyUnit(Link, Setup), Communication_Setup(Link.Communication_Setup),
      Private_Drive_Record(Setup.Private_Drive_Record), Communication_Window_Result(Setup.Communication_Window_Result),
      Updating_Drive_Series(Lists.Updating_Drive_Series), Updating_Software_Version(Lists.Updating_Software_Version),
      USB_DEVICE_CONNECTED(Link.USB_DEVICE_CONNECTED), ZENDRA_CONNECTED(Link.ZENDRA_CONNECTED),
      AbortAutoDriveScan(Link.AbortAutoDriveScan)
{
    setObjectName(QStringLiteral("Drive_Select_Serial_Setup"));
    siLang1.ActiveLanguage = ActiveLanguageIndex();
    siLang1.add(QStringLiteral("IDS_244"), QStringLiteral("Invalid drive record, serial setup currently unavailable!"));
    siLang1.add(QStringLiteral("IDS_364"),
                QStringLiteral("Invalid drive selection record, serial setup currently unavailable!"));
    siLang1.add(QStringLiteral("IDS_365"),
                QStringLiteral("The program drive setup currently does not match the setup of the drive connected, "
                               "would you like to change the program setup to match the drive?"));
    siLang1.add(QStringLiteral("IDS_366"),
                QStringLiteral("Note: Parameters related to the drive setup will automatically be changed."));
    siLang1.add(QStringLiteral("IDS_370"), QStringLiteral("The active project setup has changed, would you like to "
                                                          "change the active project to match the new setup?"));
    siLang1.add(QStringLiteral("IDS_371"),
                QStringLiteral("Note: Parameters with dependencies to the drive setup will automatically be changed."));
    // Texts the drive database object shows for a refused control method.
    siLang1.add(QStringLiteral("IDS_41"), QStringLiteral("Control Method"));
    siLang1.add(QStringLiteral("IDS_42"), QStringLiteral("Control Method selected in the drive setup is not "
                                                         "supported by the selected drive model."));
    siLang1.add(QStringLiteral("IDS_44"), QStringLiteral("Previous project setup will be restored."));
    // Mainform1 is looked up at each call, not now, so the main window may be created or destroyed
    // after this dialog. Without a main window the answer is true and the caller goes on.
    CheckProjectActiveSave = [] { return Mainform1 ? Mainform1->Check_Project_Active_Save() : true; };
    // The widgets come first, because ShowLists and the handlers use the combo boxes without a
    // null test.
    buildWindow();
    wireLogic();
    Setup.FormCreate();
    // From now on the window follows USB devices arriving and leaving.
    Link.startUsbDeviceWatch();
    // Publishes the address of a member, so it is valid just as long as this dialog; the
    // destructor withdraws it.
    SetProgramDriveLink(&Link);
    showState();
}

// Shuts Setup down while the members are still alive, then takes back what the rest of the program
// could still reach. The link and the dialog pointer are cleared only if they are this dialog's
// own, so destroying an older dialog does not cut off a newer one. The terminate handler is
// cleared in either case.
TDrive_Select_Serial_Setup::~TDrive_Select_Serial_Setup()
{
    Setup.FormDestroy();
    SetDriveLinkHardTerminateHandler({});
    if (ProgramDriveLink() == &Link)
        SetProgramDriveLink(nullptr);
    if (Drive_Select_Serial_Setup == this)
        Drive_Select_Serial_Setup = nullptr;
}

// Creates the pages, the button row and the connections; meant to run once, from the constructor.
// The selection page has to be built before the connections at the end, which use its combo boxes.
void TDrive_Select_Serial_Setup::buildWindow()
{
    setWindowTitle(QStringLiteral("Drive Selection"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // One size, the content's: the window follows what it shows and takes no other.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The order of adding sets the page numbers: 0 is the drive selection, 1 the communication
    // setup.
    MainPage = new QStackedWidget(this);
    MainPage->setObjectName(QStringLiteral("MainPage"));
    MainPage->addWidget(buildDriveSelectionPage());
    CommunicationSetupPage = new TCommSetupPage(Setup, MainPage);
    CommunicationSetupPage->setObjectName(QStringLiteral("CommunicationSetupPage"));
    MainPage->addWidget(CommunicationSetupPage);
    // By itself a QStackedWidget asks for the room of its largest page. With the fixed size
    // constraint the dialog would then stay that large on the smaller page too.
    controls::FitStackToShownPage(*MainPage);
    layout->addWidget(MainPage, 1);

    auto* buttons = new QHBoxLayout;
    Online_checkbox = new QCheckBox(QStringLiteral("Online"), this);
    Online_checkbox->setObjectName(QStringLiteral("Online_checkbox"));
    Online_checkbox->setEnabled(false); // shows the state
    buttons->addWidget(Online_checkbox);
    buttons->addStretch(1);
    // The scan's progress, beside "Stop Scan" while a scan runs on either page.
    ScanProgress = new QProgressBar(this);
    ScanProgress->setObjectName(QStringLiteral("ScanProgress"));
    ScanProgress->setRange(0, 100);
    ScanProgress->setFormat(QStringLiteral("Scanning... %p%"));
    // Never narrower than its longest text, whatever room the buttons beside it leave.
    {
        const QFontMetrics fm(ScanProgress->font());
        // "100%" is the widest value %p can show in the range 0 to 100. With a text of 100 pixels,
        // an average character of 7 and a frame of 2, the width asked for is 100 + 14 + 4 = 118,
        // unless the style's own hint is larger.
        const int text = fm.horizontalAdvance(QStringLiteral("Scanning... 100%")) + 2 * fm.averageCharWidth();
        ScanProgress->setMinimumWidth(std::max(
            ScanProgress->sizeHint().width(),
            text + 2 * ScanProgress->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, ScanProgress)));
    }
    // Its room is kept while it is hidden: a scan does not widen the window.
    QSizePolicy barPolicy = ScanProgress->sizePolicy();
    barPolicy.setRetainSizeWhenHidden(true);
    ScanProgress->setSizePolicy(barPolicy);
    ScanProgress->hide();
    buttons->addWidget(ScanProgress, 1);
    const auto button = [&](const char* name, const char* caption, const char* hint) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(hint));
        // In a dialog, push buttons are auto-default unless told otherwise, and Enter would press
        // the one that has the focus. Switched off here, Enter goes to "Select Drive", the default
        // set below.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnScan = button("btnScan", "Scan Dri&ve", "Scan for a connected drive");
    BtnAbortScan = button("BtnAbortScan", "S&top Scan", "Stop the scan");
    BtnAbortScan->hide();
    btnConnect = button("btnConnect", "Connect to &Drive / Go Online", "Scan for the drive and go online");
    btnOk = button("btnOk", "&Select Drive", "Accept selection");
    btnOk->setDefault(true);
    btnCancel = button("btnCancel", "&Cancel", "Close without changes");
    btnHelp = button("btnHelp", "&Help", "Help on establishing communication");
    layout->addLayout(buttons);

    // The index goes into Lists before the handler runs, since the handler works from Lists and
    // not from the box. Refreshes by showList do not arrive here, because they block the box's
    // signals.
    connect(DriveSeries_Combo, &QComboBox::currentIndexChanged, this, [this](int i) {
        Lists.DriveSeries_Combo.ItemIndex = i;
        DriveSeries_ComboPropertiesChange();
    });
    connect(SoftwareVersion_Combo, &QComboBox::currentIndexChanged, this, [this](int i) {
        Lists.SoftwareVersion_Combo.ItemIndex = i;
        SoftwareVersion_ComboPropertiesChange();
    });
    // The model and the control method are just stored: unlike the other three lists, a change
    // here refreshes no other list.
    connect(ModelRating_Combo, &QComboBox::currentIndexChanged, this,
            [this](int i) { Lists.ModelRating_Combo.ItemIndex = i; });
    connect(ControlMethod_Combo, &QComboBox::currentIndexChanged, this,
            [this](int i) { Lists.ControlMethod_Combo.ItemIndex = i; });
    connect(Initialization_Combo, &QComboBox::currentIndexChanged, this, [this](int i) {
        Lists.Initialization_Combo.ItemIndex = i;
        Initialization_ComboPropertiesChange();
    });
    connect(btnScan, &QPushButton::clicked, this, &TDrive_Select_Serial_Setup::btnScanClick);
    connect(BtnAbortScan, &QPushButton::clicked, this, [this] { Link.BtnAbortScanClick(); });
    connect(btnConnect, &QPushButton::clicked, this, &TDrive_Select_Serial_Setup::btnConnectClick);
    connect(btnOk, &QPushButton::clicked, this, &TDrive_Select_Serial_Setup::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TDrive_Select_Serial_Setup::btnCancelClick);
    connect(btnHelp, &QPushButton::clicked, this, [this] { Setup.btnHelpClick(); });
}

// Fills the first page and the widget members belonging to it. MainPage must exist already, as it
// is the parent.
QWidget* TDrive_Select_Serial_Setup::buildDriveSelectionPage()
{
    DriveSelectionPage = new QWidget(MainPage);
    DriveSelectionPage->setObjectName(QStringLiteral("DriveSelectionPage"));
    auto* page = new QVBoxLayout(DriveSelectionPage);

    auto* top = new QHBoxLayout;
    auto* driveBox = new QGroupBox(QStringLiteral("Drive"), DriveSelectionPage);
    auto* form = new QFormLayout(driveBox);
    const auto combo = [&](const char* name, const char* caption) {
        auto* c = new QComboBox(driveBox);
        c->setObjectName(QString::fromLatin1(name));
        // Never narrower than the longest entry of the list it holds.
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // Keeps room for about 28 characters even while the list is empty or its entries are
        // short; longer entries widen the box further.
        c->setMinimumContentsLength(28);
        c->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        form->addRow(QString::fromLatin1(caption), c);
        return c;
    };
    DriveSeries_Combo = combo("DriveSeries_Combo", "Drive Series:");
    SoftwareVersion_Combo = combo("SoftwareVersion_Combo", "Software Version:");
    ModelRating_Combo = combo("ModelRating_Combo", "Model / Rating:");
    ControlMethod_Combo = combo("ControlMethod_Combo", "Control Method:");
    Initialization_Combo = combo("Initialization_Combo", "Initialization:");
    top->addWidget(driveBox, 1);

    auto* imageBox = new QWidget(DriveSelectionPage);
    auto* imageLayout = new QVBoxLayout(imageBox);
    // DriveImage and NoImage have the same fixed size and Update_Drive_Image shows one of them at
    // a time, so changing the picture does not resize the window. NoImage is the one shown at
    // first.
    DriveImage = new QLabel(imageBox);
    DriveImage->setObjectName(QStringLiteral("DriveImage"));
    DriveImage->setFixedSize(160, 160);
    DriveImage->setAlignment(Qt::AlignCenter);
    NoImage = new QLabel(QStringLiteral("No picture"), imageBox);
    NoImage->setObjectName(QStringLiteral("NoImage"));
    NoImage->setFixedSize(160, 160);
    NoImage->setAlignment(Qt::AlignCenter);
    NoImage->setFrameShape(QFrame::StyledPanel);
    imageLayout->addWidget(DriveImage);
    imageLayout->addWidget(NoImage);
    DriveImage->hide();
    top->addWidget(imageBox);
    page->addLayout(top);

    // One line per medium: its choice, the "Modify" link to its setup page and its summary.
    auto* mediumBox = new QGroupBox(QStringLiteral("Communication"), DriveSelectionPage);
    auto* medium = new QVBoxLayout(mediumBox);
    // Builds one row and stores its widgets through the references to the pointer members. The
    // three method pointers say what Setup does for a click on the choice, the link and the
    // summary. They are captured by value because the connections outlive this call. Each handler
    // calls takeFields on the setup page before Setup acts; a new row or handler should keep that
    // order.
    const auto mediumRow = [&](QRadioButton*& choice, const char* choiceName, const char* caption, QLabel*& link,
                               const char* linkName, QLabel*& info, const char* infoName, QLabel*& summary,
                               const char* summaryName, void (TCommSetupDialog::*choose)(),
                               void (TCommSetupDialog::*modify)(), void (TCommSetupDialog::*summaryClick)()) {
        auto* row = new QHBoxLayout;
        // The three choices share mediumBox as parent, which makes them exclude each other without
        // a button group.
        choice = new QRadioButton(QString::fromLatin1(caption), mediumBox);
        choice->setObjectName(QString::fromLatin1(choiceName));
        link = new controls::CommandLink(QStringLiteral("Modify"), mediumBox);
        link->setObjectName(QString::fromLatin1(linkName));
        info = new QLabel(QStringLiteral("Info:"), mediumBox);
        info->setObjectName(QString::fromLatin1(infoName));
        summary = new QLabel(mediumBox);
        summary->setObjectName(QString::fromLatin1(summaryName));
        row->addWidget(choice);
        row->addWidget(link);
        row->addWidget(info);
        row->addWidget(summary, 1);
        medium->addLayout(row);
        // clicked comes from the user, not from setChecked, so code that sets the buttons to show
        // a state does not start a change of medium.
        connect(choice, &QRadioButton::clicked, this, [this, choose] {
            CommunicationSetupPage->takeFields();
            (Setup.*choose)();
        });
        connect(link, &QLabel::linkActivated, this, [this, modify] {
            CommunicationSetupPage->takeFields();
            (Setup.*modify)();
        });
        new ClickFilter(summary, [this, summaryClick] {
            CommunicationSetupPage->takeFields();
            (Setup.*summaryClick)();
        });
    };
    // The summary of the serial row has an action of its own, BtnConfigureConnectionClick. In the
    // other two rows the summary does the same as the "Modify" link.
    mediumRow(SER1, "SER1", "Serial / USB", LinkSerialSetup, "LinkSerialSetup", lblInfoSm01, "lblInfoSm01", lblComsetup,
              "lblComsetup", &TCommSetupDialog::SER1Click, &TCommSetupDialog::LinkSerialSetupClick,
              &TCommSetupDialog::BtnConfigureConnectionClick);
    mediumRow(SER2, "SER2", "Ethernet", LinkEthernetSetup, "LinkEthernetSetup", lblInfoSm02, "lblInfoSm02", lblIPAddr,
              "lblIPAddr", &TCommSetupDialog::SER2Click, &TCommSetupDialog::LinkEthernetSetupClick,
              &TCommSetupDialog::LinkEthernetSetupClick);
    mediumRow(SER3, "SER3", "USB", LinkUSBSetup, "LinkUSBSetup", lblInfoSm03, "lblInfoSm03", lblUSBComsetup,
              "lblUSBComsetup", &TCommSetupDialog::SER3Click, &TCommSetupDialog::LinkUSBSetupClick,
              &TCommSetupDialog::LinkUSBSetupClick);
    medium->addLayout(buildUsbIndicators(mediumBox));
    page->addWidget(mediumBox);
    return DriveSelectionPage;
}

// Goes one way, from Lists to the boxes. Call it after each change to Lists, or the boxes keep
// showing the old state.
void TDrive_Select_Serial_Setup::ShowLists()
{
    showList(DriveSeries_Combo, Lists.DriveSeries_Combo);
    showList(SoftwareVersion_Combo, Lists.SoftwareVersion_Combo);
    showList(ModelRating_Combo, Lists.ModelRating_Combo);
    showList(ControlMethod_Combo, Lists.ControlMethod_Combo);
    showList(Initialization_Combo, Lists.Initialization_Combo);
}

// This and the following wrappers run the step in Lists and then refresh all five boxes, since one
// step may alter several lists. The result is kept until after the refresh, so the boxes are
// brought up to date on false as well.
bool TDrive_Select_Serial_Setup::Initialize_Drive_Series()
{
    const bool r = Lists.Initialize_Drive_Series();
    ShowLists();
    return r;
}

bool TDrive_Select_Serial_Setup::Update_Software_Version_Series()
{
    const bool r = Lists.Update_Software_Version_Series();
    ShowLists();
    return r;
}

bool TDrive_Select_Serial_Setup::Update_Model_Series()
{
    const bool r = Lists.Update_Model_Series();
    ShowLists();
    return r;
}

bool TDrive_Select_Serial_Setup::Update_ControlMode_Series()
{
    const bool r = Lists.Update_ControlMode_Series();
    ShowLists();
    return r;
}

bool TDrive_Select_Serial_Setup::Update_InitMode_Series()
{
    const bool r = Lists.Update_InitMode_Series();
    ShowLists();
    return r;
}

void TDrive_Select_Serial_Setup::Set_ControlMode_Default()
{
    Lists.Set_ControlMode_Default();
    ShowLists();
}

void TDrive_Select_Serial_Setup::Set_InitMode_Default(bool boolCheckProjectClosed)
{
    Lists.Set_InitMode_Default(boolCheckProjectClosed);
    ShowLists();
}

// Medium 0 is the serial line and 2 the USB line. With medium 0 when a USB drive appears,
// SER3Click moves the choice to USB; then the serial row is hidden and the USB row shown. With any
// other medium the choice stays, and the Ethernet row is not touched.
void TDrive_Select_Serial_Setup::Update_USB_Direct_Availability()
{
    // The serial line or, with a drive on USB, the USB line; a choice on the hidden line moves to the shown one.
    const bool usb = USB_DEVICE_CONNECTED;
    if (usb && Setup.Fields.medium == 0)
        Setup.SER3Click();
    if (!usb && Setup.Fields.medium == 2)
        Setup.SER1Click();
    for (QWidget* w : {static_cast<QWidget*>(SER1), static_cast<QWidget*>(LinkSerialSetup),
                       static_cast<QWidget*>(lblInfoSm01), static_cast<QWidget*>(lblComsetup)})
        w->setVisible(!usb);
    for (QWidget* w : {static_cast<QWidget*>(SER3), static_cast<QWidget*>(LinkUSBSetup),
                       static_cast<QWidget*>(lblInfoSm03), static_cast<QWidget*>(lblUSBComsetup)})
        w->setVisible(usb);
}

// No series, no picture link, no such file and data that cannot be decoded all end the same way:
// the pixmap stays null and "No picture" is shown.
void TDrive_Select_Serial_Setup::Update_Drive_Image()
{
    QPixmap picture;
    const Drive_Series_Rec* s = Lists.Series();
    if (s && !s->Drive_Image_Link.isEmpty()) {
        const QString file = Program_Folder + u'/' + s->Drive_Image_Link;
        if (QFileInfo(file).isFile())
            picture.loadFromData(platform::ReadTrustedPicture(file));
    }
    if (!picture.isNull()) {
        // Fits the picture into the 160 by 160 label without distorting it: one of 320 by 200
        // becomes 160 by 100 and is centred by the label's alignment.
        DriveImage->setPixmap(picture.scaled(DriveImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        DriveImage->show();
        NoImage->hide();
    } else {
        DriveImage->clear();
        DriveImage->hide();
        NoImage->show();
    }
}

// Handles a new series, chosen by the user or through setItemIndex. The chosen index must already
// be in Lists, because the picture is looked up from there. Lists then updates what depends on the
// series, and the USB row is checked last.
void TDrive_Select_Serial_Setup::DriveSeries_ComboPropertiesChange()
{
    // While the series list is being updated, changes are not choices of the user and must not
    // start another round of updates.
    if (Updating_Drive_Series)
        return;
    Update_Drive_Image();
    Lists.DriveSeriesChanged();
    ShowLists();
    Update_USB_Direct_Availability();
}

void TDrive_Select_Serial_Setup::SoftwareVersion_ComboPropertiesChange()
{
    if (Updating_Drive_Series)
        return;
    Lists.SoftwareVersionChanged();
    ShowLists();
}

void TDrive_Select_Serial_Setup::Initialization_ComboPropertiesChange()
{
    if (Updating_Drive_Series)
        return;
    Lists.InitializationChanged();
    ShowLists();
}

int32_t TDrive_Select_Serial_Setup::itemIndex(DriveSelectionList list) const
{
    return listOf(Lists, list).ItemIndex;
}

// Makes a choice from code as if the user had made it. ShowLists blocks the boxes' signals, so the
// handler of the series, version or initialization list has to be called here by hand. The model
// and the control method have no handler.
void TDrive_Select_Serial_Setup::setItemIndex(DriveSelectionList list, int32_t position)
{
    listOf(Lists, list).Choose(position);
    if (list == DriveSelectionList::Series)
        DriveSeries_ComboPropertiesChange();
    else if (list == DriveSelectionList::SoftwareVersion)
        SoftwareVersion_ComboPropertiesChange();
    else if (list == DriveSelectionList::InitMode)
        Initialization_ComboPropertiesChange();
    // Needed for the two lists without a handler, and for the case that a handler returned early
    // during an update.
    ShowLists();
}

// The text of the chosen series, or an empty string when nothing is chosen (-1) or the position
// lies past the end of the list.
QString TDrive_Select_Serial_Setup::seriesText() const
{
    const TSelectionList& series = Lists.DriveSeries_Combo;
    return series.ItemIndex >= 0 && series.ItemIndex < series.Count() ? series.Items[series.ItemIndex] : QString();
}

void TDrive_Select_Serial_Setup::SelectDriveRecord(int32_t Drive_Record)
{
    // Drive records count from 1 to kMaxDrives. Any other number is ignored and the present
    // selection stays.
    if (Drive_Record < 1 || Drive_Record > kMaxDrives)
        return;
    Lists.SelectDriveRecord(DriveRecord(Drive_Record));
    ShowLists();
}

void TDrive_Select_Serial_Setup::btnScanClick()
{
    // Clears an abort left from an earlier scan, so that it does not count against this one.
    AbortAutoDriveScan = false;
    ScanDriveSerialSetup(false);
}

// Scans, and goes on only when the scan succeeds; otherwise the dialog stays open with nothing
// saved here. The setup is saved and the result set to 1 before accept(), because accept() runs
// done() and with it Setup.FormClose.
void TDrive_Select_Serial_Setup::btnConnectClick()
{
    AbortAutoDriveScan = false;
    if (!ScanDriveSerialSetup(false))
        return;
    Save_Serial_Setup();
    Communication_Window_Result = 1;
    ChooseOnline();
    accept();
}

// Sets the result to 2, against the 1 of a successful connect, before reject() closes the dialog.
void TDrive_Select_Serial_Setup::btnCancelClick()
{
    Communication_Window_Result = 2;
    reject();
}

// Does not close the dialog itself: after the page's fields are taken, the rest is left to Setup.
void TDrive_Select_Serial_Setup::btnOkClick()
{
    CommunicationSetupPage->takeFields();
    Setup.btnOkClick();
}

// Showing and hiding both pass through here, exec() included. The preparation runs only on the way
// from hidden to shown, so a repeated show() does not run FormShow again.
void TDrive_Select_Serial_Setup::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        Setup.FormShow();
        Update_Drive_Image();
        // Stop Scan takes Scan Drive's place during a scan: both as wide as the wider, in the shown style.
        ensurePolished();
        const int scanWidth = std::max(btnScan->sizeHint().width(), BtnAbortScan->sizeHint().width());
        btnScan->setMinimumWidth(scanWidth);
        BtnAbortScan->setMinimumWidth(scanWidth);
        // The size of what is about to show, taken before the window appears.
        controls::ActivateLayoutsNow(*this);
    }
    QDialog::setVisible(visible);
}

// Growing from 600 by 400 to 700 by 460 moves the window 50 left and 30 up; shrinking moves it the
// other way. Passed over are resizes before the window is visible, those coming from the window
// system, and a first one without a valid old size.
void TDrive_Select_Serial_Setup::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Grown or shrunk with its content, the window keeps its centre and stays on the screen.
    if (!isVisible() || event->spontaneous() || !event->oldSize().isValid())
        return;
    const QSize change = event->size() - event->oldSize();
    move(pos() - QPoint(change.width() / 2, change.height() / 2));
    // Comes after the move, which may have pushed an edge off the screen.
    controls::KeepInsideScreen(this);
}

// accept(), reject(), Escape and the close box all end here. While setupBusy_ is set the call
// returns, the result code is dropped and the window stays open. Otherwise Setup.FormClose runs
// before QDialog::done hides the window and ends exec().
void TDrive_Select_Serial_Setup::done(int r)
{
    // Escape and the close box wait for a scan or test too: Stop Scan ends it.
    if (setupBusy_)
        return;
    Setup.FormClose();
    QDialog::done(r);
}
