/*
 * Builds the drive dialog and joins its widgets to the link, the setup logic, the scan, the
 * heartbeat and the transfers. Button clicks go down to these objects; they answer through the
 * View and Calls functions set in wire(), and showState() redraws the window from the state held
 * in Setup. Those functions capture the form, so the widgets they touch must exist before one of
 * them runs. Accepting, rejecting and the logic's own close request all end in done().
 */
#include "DriveSelectSerialSetup.h"

#include "CommSetupPage.h"
#include "DatabaseStatusAccess.h"
#include "DriveSelectionSide.h"
#include "app/Mainform1.h"
#include "model/DriveLinkSeam.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

TDrive_Select_Serial_Setup* Drive_Select_Serial_Setup = nullptr;

// The members are built in the order the header declares them, not the order written here. Link
// has to stay first, since the others take a reference to it, and Scan has to stay ahead of
// Transfer.
TDrive_Select_Serial_Setup::TDrive_Select_Serial_Setup(DriveLinkDevices devices, QWidget* parent)
    : QDialog(parent), Link(std::move(devices)), Setup(Link), Scan(Link), Heartbeat(Link), Transfer(Link, Scan)
{
    setWindowTitle(QStringLiteral("Drive Selection"));
    auto* layout = new QVBoxLayout(this);
    MainPage = new QStackedWidget(this);
    MainPage->addWidget(buildDriveSelectionPage());
    CommunicationSetupPage = new TCommSetupPage(Setup, this);
    MainPage->addWidget(CommunicationSetupPage);
    layout->addWidget(MainPage);
    // The hooks go in once both pages exist and before FormCreate(), so that a change reported
    // from there already reaches the window.
    wire();
    Setup.FormCreate();
    showState();
}

TDrive_Select_Serial_Setup::~TDrive_Select_Serial_Setup()
{
    Setup.FormDestroy();
    // The installed handler captures this form; replacing it with an empty function keeps a later
    // terminate request from reaching a destroyed object.
    SetDriveLinkHardTerminateHandler({});
    // The constructor does not set the global pointer, so it is cleared only when it really points
    // to this form.
    if (Drive_Select_Serial_Setup == this)
        Drive_Select_Serial_Setup = nullptr;
}

QWidget* TDrive_Select_Serial_Setup::buildDriveSelectionPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    selectionArea_ = new QVBoxLayout;
    layout->addLayout(selectionArea_, 1);
    selectionArea_->addStretch(1);

    auto* connection = new QGroupBox(QStringLiteral("Connection"), page);
    auto* grid = new QGridLayout(connection);
    // Adds one row per medium. The summary label is passed by reference because the row creates it
    // and stores it in the form's own member for showState() to fill.
    const auto line = [this, connection, grid](int row, const QString& medium, QLabel*& summary,
                                               void (TCommSetupDialog::*modify)()) {
        summary = new QLabel(connection);
        auto* link = new QPushButton(QStringLiteral("Modify"), connection);
        link->setFlat(true);
        grid->addWidget(new QLabel(medium, connection), row, 0);
        grid->addWidget(summary, row, 1);
        grid->addWidget(link, row, 2);
        // The member pointer is captured by value, as the click comes long after this helper has
        // returned. The page's fields are taken over first, so the setup logic starts from what
        // the user last entered.
        connect(link, &QPushButton::clicked, this, [this, modify] {
            CommunicationSetupPage->takeFields();
            (Setup.*modify)();
        });
    };
    line(0, QStringLiteral("Serial / USB"), lblComsetup, &TCommSetupDialog::LinkSerialSetupClick);
    line(1, QStringLiteral("Ethernet"), lblIPAddr, &TCommSetupDialog::LinkEthernetSetupClick);
    line(2, QStringLiteral("USB"), lblUSBComsetup, &TCommSetupDialog::LinkUSBSetupClick);
    grid->setColumnStretch(1, 1);
    layout->addWidget(connection);
    layout->addStretch(0);

    auto* buttons = new QHBoxLayout;
    BtnConfigureConnection = new QPushButton(QStringLiteral("Communication &Setup"), page);
    BtnAbortScan = new QPushButton(QStringLiteral("S&top Scan"), page);
    BtnAbortScan->setVisible(false);
    btnOk = new QPushButton(QStringLiteral("&Select Drive"), page);
    btnOk->setToolTip(QStringLiteral("Accept selection"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), page);
    btnHelp = new QPushButton(QStringLiteral("&Help"), page);
    buttons->addWidget(BtnConfigureConnection);
    buttons->addWidget(BtnAbortScan);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    layout->addLayout(buttons);

    connect(BtnConfigureConnection, &QPushButton::clicked, this, [this] { Setup.BtnConfigureConnectionClick(); });
    connect(BtnAbortScan, &QPushButton::clicked, this, [this] { Link.BtnAbortScanClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] {
        CommunicationSetupPage->takeFields();
        Setup.btnOkClick();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        // Set before reject(), because reject() runs done() and with it Setup.FormClose(), which
        // should find the result already in place.
        Setup.Communication_Window_Result = 2;
        reject();
    });
    connect(btnHelp, &QPushButton::clicked, this, [this] { Setup.btnHelpClick(); });
    return page;
}

void TDrive_Select_Serial_Setup::wire()
{
    Link.View.setSetupButtonsEnabled = [this](bool enabled) {
        for (QWidget* w :
             {static_cast<QWidget*>(btnOk), static_cast<QWidget*>(btnCancel), static_cast<QWidget*>(MainPage)})
            w->setEnabled(enabled);
    };
    Link.View.onlineCheckboxCleared = [this] { Setup.Fields.online = false; };
    Link.View.transferSettingsToCommSetup = [this] {
        CommunicationSetupPage->takeFields();
        Setup.transfer_settings_to_comm_setup();
    };
    Link.View.closeDatabaseProgress = [] { HideDatabaseStatus(); };

    Setup.View.fieldsChanged = [this] { showState(); };
    // Result 1 closes the dialog as accepted; any other value, such as the 2 set by Cancel, closes
    // it as rejected.
    Setup.View.closeForm = [this] { done(Setup.Communication_Window_Result == 1 ? Accepted : Rejected); };

    // This copies the function, so it must follow the assignment to Link.View above; changing the
    // link's hook later would not change the scan's.
    Scan.View.transferSettings = Link.View.transferSettingsToCommSetup;
    Scan.View.setTestBar = [this](int32_t percent) {
        Setup.Fields.testBar = percent;
        showState();
    };
    Scan.View.setAbortScanVisible = [this](bool visible) {
        Setup.BtnAbortScanVisible = visible;
        showState();
    };

    // The timer belongs to the main form, which may not exist yet or may have no timer; the
    // request is then dropped.
    Heartbeat.Calls.setHeartbeatTimerEnabled = [](bool enabled) {
        if (!Mainform1 || !Mainform1->HeartbeatTimer())
            return;
        if (enabled)
            Mainform1->HeartbeatTimer()->start();
        else
            Mainform1->HeartbeatTimer()->stop();
    };
    Heartbeat.Calls.save_settings_drive_record = [this](int32_t d) { Setup.save_settings_drive_record(d); };
    Heartbeat.Calls.medium = [this] { return Setup.Fields.medium; };

    SetDriveLinkHardTerminateHandler([this] {
        // The flag is raised before the waiter is woken, so that a wait ended by wake() finds it
        // already set.
        Link.boolHardTerminateCommunication = true;
        Link.waiter().wake();
    });
}

void TDrive_Select_Serial_Setup::setDriveSelection(TDriveSelectionSide* side, QWidget* page)
{
    Setup.Selection = side;
    Scan.Selection = side;
    // Passing the same page again does not hide it, and a null page just leaves the area without
    // one. A replaced page is hidden, not deleted; adding a page to the layout also makes it a
    // child of the form's widgets.
    if (selectionPage_ && selectionPage_ != page)
        selectionPage_->hide();
    selectionPage_ = page;
    if (page)
        selectionArea_->addWidget(page, 1);
}

void TDrive_Select_Serial_Setup::showState()
{
    // The pointer stays null until the constructor has made the setup page, and the labels and
    // fields below cannot be filled before that.
    if (!CommunicationSetupPage)
        return;
    MainPage->setCurrentIndex(Setup.Fields.mainPage);
    CommunicationSetupPage->showFields();
    const CommSetupSummary summary = Setup.ConnectionSummary();
    lblComsetup->setText(summary.lblComsetup);
    lblUSBComsetup->setText(summary.lblUSBComsetup);
    lblIPAddr->setText(summary.lblIPAddr);
    lblIPAddr->setToolTip(summary.lblIPAddrHint);
    btnOk->setEnabled(Setup.DriveSelectionButtonsEnabled);
    BtnAbortScan->setVisible(Setup.BtnAbortScanVisible);
}

void TDrive_Select_Serial_Setup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Setup.FormShow();
}

void TDrive_Select_Serial_Setup::done(int result)
{
    // Overriding done() catches OK, Cancel, Escape and the window's close button in one place, so
    // the logic's closing step runs before the dialog hides.
    Setup.FormClose();
    QDialog::done(result);
}
