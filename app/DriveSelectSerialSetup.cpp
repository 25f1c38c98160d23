/*
 * Runs the modal dialog in which a drive's series, software version, model, control method and
 * initialization are chosen, with buttons to scan, go online or select a drive offline. The
 * choices live in Lists and the combo boxes mirror them: a pick is written to Lists, Lists handles
 * the change, and ShowLists copies the outcome back with signals blocked. Showing the window runs
 * FormShow, which loads the record numbered Private_Drive_Record, so that number must be set
 * beforehand. Requests to the drive link pass through the replaceable LinkCalls. The outcome is
 * left in Communication_Window_Result.
 */
#include "DriveSelectSerialSetup.h"

#include "Mainform1.h"
#include "Messages.h"
#include "model/ProgramGlobals.h"
#include "model/TranslationHandling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

TDrive_Select_Serial_Setup* Drive_Select_Serial_Setup = nullptr;

namespace
{

void showList(QComboBox* combo, const TSelectionList& list)
{
    // Clearing and filling a box emits currentIndexChanged, and the handlers connected in
    // buildWindow write that index into the very list being shown. With ItemIndex 3, an unblocked
    // clear would store -1 there before the selection is set, and the choice would be lost.
    const QSignalBlocker block(combo);
    QStringList current;
    for (int i = 0; i < combo->count(); ++i)
        current << combo->itemText(i);
    // The entries are replaced only when the texts differ; otherwise just the selection and the
    // enabled state are refreshed.
    if (current != list.Items) {
        combo->clear();
        combo->addItems(list.Items);
    }
    combo->setCurrentIndex(list.ItemIndex);
    combo->setEnabled(list.Enabled);
}

} // namespace

// Lists is declared ahead of the two flags in the class, so it is constructed first and the
// references bind to a live object. Both flags are aliases: writing one here changes the one in
// Lists.
TDrive_Select_Serial_Setup::TDrive_Select_Serial_Setup(QWidget* parent)
    : QDialog(parent), Updating_Drive_Series(Lists.Updating_Drive_Series),
      Updating_Software_Version(Lists.Updating_Software_Version)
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
    // Without a main window the answer is true, so a change is not held up.
    CheckProjectActiveSave = [] { return Mainform1 ? Mainform1->Check_Project_Active_Save() : true; };
    buildWindow();
}

TDrive_Select_Serial_Setup::~TDrive_Select_Serial_Setup()
{
    // The global pointer is cleared only when it names this dialog, so destroying another instance
    // leaves it valid.
    if (Drive_Select_Serial_Setup == this)
        Drive_Select_Serial_Setup = nullptr;
}

// Creates the widgets once, from the constructor. Their Qt parents own and delete them, so the
// member pointers must not be deleted by hand. Signals are connected at the end, after the
// starting states are set.
void TDrive_Select_Serial_Setup::buildWindow()
{
    setWindowTitle(QStringLiteral("Drive Selection"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl, 1);

    DriveSelectionPage = new QWidget(PageControl);
    DriveSelectionPage->setObjectName(QStringLiteral("DriveSelectionPage"));
    PageControl->addTab(DriveSelectionPage, QStringLiteral("Drive Selection"));
    auto* page = new QVBoxLayout(DriveSelectionPage);

    auto* top = new QHBoxLayout;
    auto* driveBox = new QGroupBox(QStringLiteral("Drive"), DriveSelectionPage);
    auto* form = new QFormLayout(driveBox);
    const auto combo = [&](const char* name, const char* caption) {
        auto* c = new QComboBox(driveBox);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(260);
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
    DriveImage = new QLabel(imageBox);
    DriveImage->setObjectName(QStringLiteral("DriveImage"));
    DriveImage->setFixedSize(160, 160);
    DriveImage->setAlignment(Qt::AlignCenter);
    NoImage = new QLabel(QStringLiteral("No picture"), imageBox);
    NoImage->setObjectName(QStringLiteral("NoImage"));
    // Placeholder and picture have the same fixed size, so swapping them in Update_Drive_Image
    // does not shift the layout.
    NoImage->setFixedSize(160, 160);
    NoImage->setAlignment(Qt::AlignCenter);
    NoImage->setFrameShape(QFrame::StyledPanel);
    imageLayout->addWidget(DriveImage);
    imageLayout->addWidget(NoImage);
    DriveImage->hide();
    top->addWidget(imageBox);
    page->addLayout(top);

    auto* mediumBox = new QGroupBox(QStringLiteral("Communication"), DriveSelectionPage);
    auto* medium = new QVBoxLayout(mediumBox);
    // The pointers are taken by reference so that the class members end up pointing to the widgets
    // made here. Both radio buttons get mediumBox as parent, which makes them exclusive: checking
    // SER3 unchecks SER1.
    const auto mediumRow = [&](QRadioButton*& choice, const char* choiceName, const char* caption, QLabel*& link,
                               const char* linkName, QLabel*& info, const char* infoName, QLabel*& summary,
                               const char* summaryName) {
        auto* row = new QHBoxLayout;
        choice = new QRadioButton(QString::fromLatin1(caption), mediumBox);
        choice->setObjectName(QString::fromLatin1(choiceName));
        link = new QLabel(QStringLiteral("<a href=\"modify\">Modify</a>"), mediumBox);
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
    };
    mediumRow(SER1, "SER1", "Serial / USB", LinkSerialSetup, "LinkSerialSetup", lblInfoSm01, "lblInfoSm01", lblComsetup,
              "lblComsetup");
    mediumRow(SER3, "SER3", "USB", LinkUSBSetup, "LinkUSBSetup", lblInfoSm03, "lblInfoSm03", lblUSBComsetup,
              "lblUSBComsetup");
    SER1->setChecked(true);
    page->addWidget(mediumBox);
    page->addStretch(1);

    auto* buttons = new QHBoxLayout;
    Online_checkbox = new QCheckBox(QStringLiteral("Online"), this);
    Online_checkbox->setObjectName(QStringLiteral("Online_checkbox"));
    Online_checkbox->setEnabled(false); // shows the state; the buttons set it
    buttons->addWidget(Online_checkbox);
    buttons->addStretch(1);
    const auto button = [&](const char* name, const char* caption, const char* hint) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(hint));
        // Push buttons in a QDialog are auto-default, so the focused one would take the Enter key.
        // Turning this off leaves Enter to btnOk, the default button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnScan = button("btnScan", "&Scan Dri&ve", "Scan for a connected drive");
    BtnAbortScan = button("BtnAbortScan", "S&top Scan", "Stop the scan");
    BtnAbortScan->hide();
    btnConnect = button("btnConnect", "&Connect to &Drive / Go Online", "Scan for the drive and go online");
    btnOk = button("btnOk", "&Select Drive", "Accept selection");
    btnOk->setDefault(true);
    btnCancel = button("btnCancel", "&Cancel", "Close without changes");
    layout->addLayout(buttons);

    // The index is stored before the handler runs, because the handler takes no argument and works
    // from Lists.
    connect(DriveSeries_Combo, &QComboBox::currentIndexChanged, this, [this](int i) {
        Lists.DriveSeries_Combo.ItemIndex = i;
        DriveSeries_ComboPropertiesChange();
    });
    connect(SoftwareVersion_Combo, &QComboBox::currentIndexChanged, this, [this](int i) {
        Lists.SoftwareVersion_Combo.ItemIndex = i;
        SoftwareVersion_ComboPropertiesChange();
    });
    // Model and control method only record the pick; no other list is refreshed from them.
    connect(ModelRating_Combo, &QComboBox::currentIndexChanged, this,
            [this](int i) { Lists.ModelRating_Combo.ItemIndex = i; });
    connect(ControlMethod_Combo, &QComboBox::currentIndexChanged, this,
            [this](int i) { Lists.ControlMethod_Combo.ItemIndex = i; });
    connect(Initialization_Combo, &QComboBox::currentIndexChanged, this, [this](int i) {
        Lists.Initialization_Combo.ItemIndex = i;
        Initialization_ComboPropertiesChange();
    });
    connect(btnScan, &QPushButton::clicked, this, &TDrive_Select_Serial_Setup::btnScanClick);
    // This only raises a flag that the scan has to look at. The scan is called straight from a
    // click handler, so this click arrives during it only if the scan lets Qt process events.
    connect(BtnAbortScan, &QPushButton::clicked, this, [this] { AbortAutoDriveScan = true; });
    connect(btnConnect, &QPushButton::clicked, this, &TDrive_Select_Serial_Setup::btnConnectClick);
    connect(btnOk, &QPushButton::clicked, this, &TDrive_Select_Serial_Setup::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TDrive_Select_Serial_Setup::btnCancelClick);
    Update_USB_Direct_Availability();
}

// Refreshes all five boxes, since a change in one list can alter others. Call it after changing
// Lists directly, because the boxes do not follow Lists by themselves.
void TDrive_Select_Serial_Setup::ShowLists()
{
    showList(DriveSeries_Combo, Lists.DriveSeries_Combo);
    showList(SoftwareVersion_Combo, Lists.SoftwareVersion_Combo);
    showList(ModelRating_Combo, Lists.ModelRating_Combo);
    showList(ControlMethod_Combo, Lists.ControlMethod_Combo);
    showList(Initialization_Combo, Lists.Initialization_Combo);
}

// This and the similar wrappers below pair a Lists call with ShowLists. The boxes are refreshed
// even when the call returns false, so they match whatever the lists then hold.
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

// Shows the row of one medium and hides the other, following USB_DEVICE_CONNECTED. It has to be
// called again after that flag changes.
void TDrive_Select_Serial_Setup::Update_USB_Direct_Availability()
{
    const bool usb = USB_DEVICE_CONNECTED;
    // The choice moves along with the visible row, or a hidden button would stay checked. With a
    // USB device present and SER1 checked, SER3 becomes checked and SER1 is released.
    if (usb && SER1->isChecked())
        SER3->setChecked(true);
    if (!usb && SER3->isChecked())
        SER1->setChecked(true);
    SER1->setVisible(!usb);
    LinkSerialSetup->setVisible(!usb);
    lblInfoSm01->setVisible(!usb);
    lblComsetup->setVisible(!usb);
    SER3->setVisible(usb);
    LinkUSBSetup->setVisible(usb);
    lblInfoSm03->setVisible(usb);
    lblUSBComsetup->setVisible(usb);
}

void TDrive_Select_Serial_Setup::Update_Drive_Image()
{
    // The picture stays null when there is no series, no link, no such file or the load fails, and
    // each of these cases ends at the placeholder.
    QPixmap picture;
    const Drive_Series_Rec* s = Lists.Series();
    if (s && !s->Drive_Image_Link.isEmpty()) {
        const QString file = Program_Folder + u'/' + s->Drive_Image_Link;
        if (QFileInfo(file).isFile())
            picture.load(file);
    }
    if (!picture.isNull()) {
        // The picture is fitted into the label without distortion: 320 by 200 becomes 160 by 100.
        DriveImage->setPixmap(picture.scaled(DriveImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        DriveImage->show();
        NoImage->hide();
    } else {
        DriveImage->clear();
        DriveImage->hide();
        NoImage->show();
    }
}

void TDrive_Select_Serial_Setup::DriveSeries_ComboPropertiesChange()
{
    // While the flag is set, an index change is taken as part of a list update and starts no
    // further one.
    if (Updating_Drive_Series)
        return;
    Update_Drive_Image();
    Lists.DriveSeriesChanged();
    // The boxes are refreshed after Lists has handled the new series, so they show the resulting
    // dependent lists.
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

// FormShow calls this directly, because ShowLists blocks the signal that would otherwise lead
// here.
void TDrive_Select_Serial_Setup::Initialization_ComboPropertiesChange()
{
    if (Updating_Drive_Series)
        return;
    Lists.InitializationChanged();
    ShowLists();
}

// Scans and leaves the dialog open. The result is not needed here, since ScanDriveSerialSetup
// refreshes the boxes and the picture itself. The stop button takes the scan button's place while
// the call lasts.
void TDrive_Select_Serial_Setup::btnScanClick()
{
    btnScan->hide();
    BtnAbortScan->show();
    // Cleared before each scan, or a stop requested during an earlier one would still be standing.
    AbortAutoDriveScan = false;
    ScanDriveSerialSetup(false);
    BtnAbortScan->hide();
    btnScan->show();
}

void TDrive_Select_Serial_Setup::btnConnectClick()
{
    btnScan->hide();
    BtnAbortScan->show();
    AbortAutoDriveScan = false;
    const bool found = ScanDriveSerialSetup(false);
    BtnAbortScan->hide();
    btnScan->show();
    // With no drive found the dialog stays open, and the result keeps the 2 set by FormShow.
    if (!found)
        return;
    Save_Serial_Setup();
    Communication_Window_Result = 1;
    Online_checkbox->setChecked(true);
    accept();
}

void TDrive_Select_Serial_Setup::btnCancelClick()
{
    Communication_Window_Result = 2;
    reject();
}

// Accepts the choice for offline work. The online flag is cleared and the link closed before
// Save_Serial_Setup, so saving already meets the offline state.
void TDrive_Select_Serial_Setup::btnOkClick()
{
    Online_checkbox->setChecked(false);
    Communication_Setup.Online_Active = false;
    close_communications();
    Communication_Window_Result = 1;
    Save_Serial_Setup();
    accept();
}

// Prepares the dialog on showing. The record is loaded first, because the initialization default
// and the later steps work on the lists it selects.
void TDrive_Select_Serial_Setup::FormShow()
{
    Comm_Setup_Open = true;
    // Starting from 2 makes closing by the title bar count as cancelled, though btnCancelClick
    // does not run then.
    Communication_Window_Result = 2;
    PageControl->setCurrentWidget(DriveSelectionPage);
    load_settings_drive_record(Private_Drive_Record);
    Updating_Software_Version = false;
    SetZendraComport(0);
    Set_InitMode_Default(true);
    Update_USB_Direct_Availability();
    Initialization_ComboPropertiesChange();
    Update_Drive_Image();
}

void TDrive_Select_Serial_Setup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Both accept and reject end in done, so the open flag is cleared whichever way the dialog is
// closed.
void TDrive_Select_Serial_Setup::done(int r)
{
    Comm_Setup_Open = false;
    QDialog::done(r);
}

// ---- Communication side: the least until the drive link is part of the form.

void TDrive_Select_Serial_Setup::load_settings_drive_record(int32_t Drive_Record)
{
    // Record numbers run from 1 to kMaxDrives. Outside that range a message appears and the
    // settings and lists stay as they were.
    if (Drive_Record < 1 || Drive_Record > kMaxDrives) {
        ShowInformationMessage(siLang1[QStringLiteral("IDS_244")], this);
        return;
    }
    const Drive_Prm_Array& d = DriveRecord(Drive_Record);
    // This is a working copy. Edits reach the drive record only through
    // save_settings_drive_record.
    Communication_Setup = d.Comm_setup;
    Online_checkbox->setChecked(Communication_Setup.Online_Active);
    Lists.SelectDriveRecord(d);
    ShowLists();
    Update_Drive_Image();
}

void TDrive_Select_Serial_Setup::save_settings_drive_record(int32_t Drive_Record)
{
    if (Drive_Record < 1 || Drive_Record > kMaxDrives)
        return;
    DriveRecord(Drive_Record).Comm_setup = Communication_Setup;
}

bool TDrive_Select_Serial_Setup::Save_Serial_Setup()
{
    // With no entry connected this reports success, so accepting the dialog works without a drive
    // link.
    return LinkCalls.Save_Serial_Setup ? LinkCalls.Save_Serial_Setup() : true;
}

bool TDrive_Select_Serial_Setup::ScanDriveSerialSetup(bool SHOW_STATUS_WINDOW)
{
    // With no entry connected the scan counts as finding nothing, which keeps btnConnectClick from
    // going online.
    if (!LinkCalls.ScanDriveSerialSetup)
        return false;
    const bool found = LinkCalls.ScanDriveSerialSetup(SHOW_STATUS_WINDOW);
    // Boxes and picture are refreshed whether or not a drive was found, as the scan may have
    // changed Lists either way.
    ShowLists();
    Update_Drive_Image();
    return found;
}

bool TDrive_Select_Serial_Setup::ScanAndReadZendraSetup(QByteArray& ZendraData, bool SHOW_STATUS_WINDOW)
{
    if (!LinkCalls.ScanAndReadZendraSetup)
        return false;
    const bool found = LinkCalls.ScanAndReadZendraSetup(ZendraData, SHOW_STATUS_WINDOW);
    ShowLists();
    return found;
}

void TDrive_Select_Serial_Setup::SetZendraComport(int32_t Mode)
{
    if (LinkCalls.SetZendraComport)
        LinkCalls.SetZendraComport(Mode);
}

bool TDrive_Select_Serial_Setup::close_communications()
{
    return LinkCalls.close_communications ? LinkCalls.close_communications() : true;
}

void TDrive_Select_Serial_Setup::SelectCopyUnitBaudRate()
{
    // The setting is an index counted from 0, so 2 picks the third entry.
    Communication_Setup.Baudrate = 2;
}
