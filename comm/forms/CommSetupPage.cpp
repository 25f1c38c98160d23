/*
 * Builds the serial, Ethernet and USB pages of the communication setup and ties each field to the
 * text or number it stands for in the Fields of the dialog logic, which holds the real values.
 * Typing goes to the logic at once, except for IP addresses, which go in when their field is left
 * or when a command is pressed. The other way, showFields copies the logic's values into the
 * widgets with showing_ set, so that the change handlers don't write them back. The three command
 * buttons call takeFields first and then the logic. checking_ keeps a field check from starting
 * inside another one.
 */
#include "CommSetupPage.h"

#include "SerialPortCombo.h"
#include "comm/CommSetupDialog.h"
#include "comm/DriveLink.h"
#include "controls/StackFit.h"
#include "controls/TypedKey.h"
#include "controls/TypingCheck.h"
#include "controls/ValueField.h"
#include "model/NumberValidator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace
{

// Discards typed characters that the field does not take; runs the field's
// check when it gets the focus.
class FieldFilter : public QObject
{
public:
    // The filter is a child of the field it serves and is deleted with it. A null accepted lets
    // all keys through, and an empty onEnter does nothing on focus.
    FieldFilter(QObject* parent, bool (*accepted)(QChar), std::function<void()> onEnter)
        : QObject(parent), accepted_(accepted), onEnter_(std::move(onEnter))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && accepted_) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The first character is read only once the key is known to type one, since keys such
            // as the arrows can carry no text. Returning true swallows the key, so the edit never
            // sees it.
            if (controls::TypesCharacter(*key) && !accepted_(key->text().at(0)))
                return true;
        }
        // The focus event is passed on after the check, so the field still gets its cursor and
        // selection.
        if (event->type() == QEvent::FocusIn && onEnter_)
            onEnter_();
        return QObject::eventFilter(watched, event);
    }

private:
    // Null when the field filters no keys.
    bool (*accepted_)(QChar);
    std::function<void()> onEnter_;
};

// The order of the items matters: the pages store the chosen index, not the text, in the logic's
// fields.
QComboBox* combo(QWidget* parent, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->addItems(items);
    return c;
}

} // namespace

// The page keeps a reference to the logic, and the bindings made here point into its Fields, so
// the logic must outlive the page.
TCommSetupPage::TCommSetupPage(TCommSetupDialog& logic, QWidget* parent) : QWidget(parent), logic_(logic)
{
    auto* layout = new QVBoxLayout(this);

    CommunicationPage = new QStackedWidget(this);
    // The order of these three calls fixes the page numbers 0 serial, 1 Ethernet and 2 USB, which
    // showFields selects with communicationPage.
    CommunicationPage->addWidget(buildSerialPage());
    CommunicationPage->addWidget(buildEthernetPage());
    CommunicationPage->addWidget(buildUsbPage());
    controls::FitStackToShownPage(*CommunicationPage);
    layout->addWidget(CommunicationPage, 1);

    auto* bottom = new QHBoxLayout;
    btnTest = new QPushButton(QStringLiteral("&Test"), this);
    Communication_test_bar = new QProgressBar(this);
    Communication_test_bar->setRange(0, 100);
    btnEthernetConfigurator = new QPushButton(QStringLiteral("&Network Configurator"), this);
    CloseCommSetup = new QPushButton(QStringLiteral("&Back to Drive Selection"), this);
    bottom->addWidget(btnTest);
    bottom->addWidget(Communication_test_bar, 1);
    bottom->addWidget(btnEthernetConfigurator);
    bottom->addWidget(CloseCommSetup);
    layout->addLayout(bottom);
    // The fields are taken first because a command can run while a field still has the focus. An
    // IP address typed there has not reached the logic yet, and the command would work with the
    // old one.
    connect(btnTest, &QPushButton::clicked, this, [this] {
        takeFields();
        logic_.btnTestClick();
    });
    connect(btnEthernetConfigurator, &QPushButton::clicked, this, [this] {
        takeFields();
        logic_.btnEthernetConfiguratorClick();
    });
    connect(CloseCommSetup, &QPushButton::clicked, this, [this] {
        takeFields();
        logic_.CloseCommSetupClick();
    });
    // Comes last, since it writes to widgets of all three pages and to the bar and button below
    // them.
    showFields();
}

// Binds through a function that returns a reference to the text, so the same code serves single
// texts and array entries such as ipPort[3]. Each keystroke is stored through it at once; the
// optional check runs later, on the finished text.
QLineEdit* TCommSetupPage::boundEdit(std::function<QString&()> member, bool (*accepted)(QChar), int maxLength,
                                     std::optional<CommField> check, bool checkOnEnter)
{
    // As wide as its longest text, a number of as many digits as it takes.
    auto* edit = new controls::ValueField(QString(maxLength, u'0'), this);
    edit->setMaxLength(maxLength);
    // Stays empty without a field kind, and then nothing is connected to the end of editing.
    std::function<void()> runCheck;
    if (check) {
        runCheck = [this, edit, member, field = *check] {
            // A check that moves the focus, for instance by showing a message, ends the editing
            // once more and would call itself again; checking_ stops that. showing_ keeps the
            // check out while showFields fills the widgets.
            if (checking_ || showing_)
                return;
            checking_ = true;
            // The text is stored before the check, and the edit is then set from the stored text,
            // so that both agree whatever the check has left there.
            member() = edit->text();
            logic_.CheckField(field, member());
            edit->setText(member());
            checking_ = false;
        };
        connect(edit, &QLineEdit::editingFinished, this, runCheck);
    }
    // checkOnEnter only decides whether the filter also gets the check for the moment of focus;
    // leaving the field runs it in either case.
    edit->installEventFilter(new FieldFilter(edit, accepted, checkOnEnter ? runCheck : std::function<void()>{}));
    // textEdited reports the user's changes but not setText, so neither showFields nor the check's
    // own write comes back through here.
    connect(edit, &QLineEdit::textEdited, this, [member](const QString& text) { member() = text; });
    return edit;
}

// Address fields are bound without a key filter, because FieldFilter would drop a wrong key
// silently. Here the refused input reaches the logic together with the text that is still in the
// field.
void TCommSetupPage::checkAddressTyping(QLineEdit& edit)
{
    // Hexadecimal digits only, typed or pasted; what does not go in is named, and the address stays.
    TNumberEntryRules hex;
    hex.Hexadecimal = true;
    controls::CheckTyping(edit, new TNumberValidator(hex), [this, &edit](const controls::TRefusedInput& refused) {
        logic_.RefusedFieldInput(CommField::Address, refused.Offered, refused.Pasted, edit.text());
    });
}

// Unlike boundEdit, this has no textEdited connection, so a half typed address never gets into the
// logic's fields.
QLineEdit* TCommSetupPage::ipAddressEdit(int entry)
{
    // The field's text goes into the logic only when it is left; the logic refuses what is no address.
    auto* edit = new controls::ValueField(QStringLiteral("255.255.255.255"), this);
    // Entry 0 is named IPADDR and entry 3 IPADDR3, like the members in the header.
    edit->setObjectName(entry == 0 ? QStringLiteral("IPADDR") : QStringLiteral("IPADDR%1").arg(entry));
    edit->setMaxLength(kMaxIpAddressLength);
    edit->installEventFilter(new FieldFilter(edit, IpAddressKeyAccepted, {}));
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, entry] {
        // The same two guards as in boundEdit, against a check within a check and against one
        // during showFields.
        if (checking_ || showing_)
            return;
        checking_ = true;
        logic_.CheckIpAddress(entry, edit->text());
        // Shows what the logic now holds, so text it refused gives way to the stored address.
        edit->setText(logic_.Fields.ipAddress[entry]);
        checking_ = false;
    });
    return edit;
}

// The grid has labels in column 0 and fields in column 1. Each row's label uses row as it is, and
// the field after it moves row on with row++, so the two calls must keep their order.
QWidget* TCommSetupPage::buildSerialPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    CommSetupFields& f = logic_.Fields;
    Comport_Selection = new SerialPortCombo(page);
    Baudrate_Selection = combo(page, BaudRateList);
    Parity_Selection =
        combo(page, {QStringLiteral("No Parity"), QStringLiteral("Odd Parity"), QStringLiteral("Even Parity")});
    Stopbit_selection = combo(page, {QStringLiteral("1 Stop Bit"), QStringLiteral("2 Stop Bits")});
    // Hidden but still bound and filled by showFields, so the stop bits in the logic's fields keep
    // their value.
    Stopbit_selection->setVisible(false);
    Comm_Address_Selection = boundEdit([&f]() -> QString& { return f.address; }, nullptr, 3, CommField::Address, true);
    checkAddressTyping(*Comm_Address_Selection);
    Transmission_Delay_Comm = boundEdit([&f]() -> QString& { return f.transmissionDelay; }, NumberKeyAccepted, 4,
                                        CommField::TransmissionDelay, true);
    Response_Delay_Comm =
        boundEdit([&f]() -> QString& { return f.responseDelay; }, NumberKeyAccepted, 4, CommField::ResponseDelay, true);
    RS232L = new QRadioButton(QStringLiteral("Direct link (Operator / RS232 / USB Converter / direct USB)"), page);
    RS485L = new QRadioButton(QStringLiteral("Direct link (RS422 / RS485)"), page);
    // The ids 0 and 1 are the values stored in connectionType and compared in showFields.
    auto* connectionGroup = new QButtonGroup(page);
    connectionGroup->addButton(RS232L, 0);
    connectionGroup->addButton(RS485L, 1);
    ECHOB = new QCheckBox(QStringLiteral("Echo Back Suppression"), page);
    RTS_Control_Selection = new QCheckBox(QStringLiteral("RTS Control"), page);

    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Port:"), page), row, 0);
    grid->addWidget(Comport_Selection, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Baud rate:"), page), row, 0);
    grid->addWidget(Baudrate_Selection, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Parity:"), page), row, 0);
    grid->addWidget(Parity_Selection, row++, 1);
    grid->addWidget(Stopbit_selection, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Drive address (hex):"), page), row, 0);
    grid->addWidget(Comm_Address_Selection, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Transmission delay (ms):"), page), row, 0);
    grid->addWidget(Transmission_Delay_Comm, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Response delay (ms):"), page), row, 0);
    grid->addWidget(Response_Delay_Comm, row++, 1);
    grid->addWidget(RS232L, row++, 0, 1, 2);
    grid->addWidget(RS485L, row++, 0, 1, 2);
    grid->addWidget(ECHOB, row++, 0, 1, 2);
    grid->addWidget(RTS_Control_Selection, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1); // the fields keep their own width

    // Takes a pointer to the member, so that one handler serves all three lists.
    // currentIndexChanged also fires when the program sets the index, hence the test of showing_.
    const auto comboBinding = [this](QComboBox* c, int32_t CommSetupFields::*member) {
        connect(c, &QComboBox::currentIndexChanged, this, [this, member](int index) {
            if (!showing_)
                logic_.Fields.*member = index;
        });
    };
    // The port's text changes both when an entry is picked and when a name is typed, so this one
    // signal covers both ways. Blanks at the ends are dropped.
    connect(Comport_Selection, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!showing_)
            logic_.Fields.comportDevice = text.trimmed();
    });
    comboBinding(Baudrate_Selection, &CommSetupFields::baudrate);
    comboBinding(Parity_Selection, &CommSetupFields::parity);
    comboBinding(Stopbit_selection, &CommSetupFields::stopBits);
    // idClicked comes from clicks and not from setChecked, so this needs no test of showing_.
    connect(connectionGroup, &QButtonGroup::idClicked, this, [this](int id) { logic_.Fields.connectionType = id; });
    // toggled also fires on setChecked, so without the test showFields would write back through
    // here.
    connect(ECHOB, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_)
            logic_.Fields.echoBack = on;
    });
    connect(RTS_Control_Selection, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_)
            logic_.Fields.rtsControl = on;
    });
    return page;
}

// One table for the direct connection and the eight stations. Index 0 is the direct connection and
// 1 to 8 are the stations, in the widget arrays, in the logic's arrays and as button ids alike.
QWidget* TCommSetupPage::buildEthernetPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    CommSetupFields& f = logic_.Fields;
    // One group across all rows, so choosing a station clears the direct connection and the other
    // way round.
    stationGroup_ = new QButtonGroup(page);

    const auto ipEdit = [this](int i) { return ipAddressEdit(i); };
    const auto portEdit = [this, &f](int i) {
        return boundEdit([&f, i]() -> QString& { return f.ipPort[i]; }, NumberKeyAccepted, 6, CommField::Port);
    };
    // Called for rows 0 to 4 only, which is the size of both delay arrays.
    const auto delayEdits = [this, &f](int row) {
        Transmission_Delay_Ethernet[row] = boundEdit([&f, row]() -> QString& { return f.transmissionDelayIp[row]; },
                                                     NumberKeyAccepted, 4, CommField::TransmissionDelayEthernet);
        Response_Delay_Ethernet[row] = boundEdit([&f, row]() -> QString& { return f.responseDelayIp[row]; },
                                                 NumberKeyAccepted, 5, CommField::ResponseDelayEthernet);
    };

    int r = 0;
    const QStringList heads = {QString(),
                               QStringLiteral("Name"),
                               QStringLiteral("IP address"),
                               QStringLiteral("Port"),
                               QStringLiteral("Transmission delay (ms)"),
                               QStringLiteral("Response delay (ms)")};
    for (int c = 0; c < heads.size(); ++c)
        grid->addWidget(new QLabel(heads[c], page), r, c);
    ++r;
    DEFAULT_IP = new QRadioButton(page);
    stationGroup_->addButton(DEFAULT_IP, 0);
    lblDirectIPLabel = new QLabel(QStringLiteral("Direct IP Connection"), page);
    IPADDR[0] = ipEdit(0);
    PortNo[0] = portEdit(0);
    delayEdits(0);
    grid->addWidget(DEFAULT_IP, r, 0);
    grid->addWidget(lblDirectIPLabel, r, 1);
    grid->addWidget(IPADDR[0], r, 2);
    grid->addWidget(PortNo[0], r, 3);
    grid->addWidget(Transmission_Delay_Ethernet[0], r, 4);
    grid->addWidget(Response_Delay_Ethernet[0], r, 5);
    ++r;
    // Stations n and n + 4 share the delay row n.
    for (int n = 1; n <= 8; ++n, ++r) {
        Station[n] = new QRadioButton(QStringLiteral("S%1").arg(n), page);
        stationGroup_->addButton(Station[n], n);
        // Names have neither a key filter nor a check; only their length is limited.
        StationName[n] = boundEdit([&f, n]() -> QString& { return f.stationName[n]; }, nullptr, kMaxStationNameLength);
        IPADDR[n] = ipEdit(n);
        PortNo[n] = portEdit(n);
        grid->addWidget(Station[n], r, 0);
        grid->addWidget(StationName[n], r, 1);
        grid->addWidget(IPADDR[n], r, 2);
        grid->addWidget(PortNo[n], r, 3);
        if (n <= 4) {
            delayEdits(n);
            grid->addWidget(Transmission_Delay_Ethernet[n], r, 4);
            grid->addWidget(Response_Delay_Ethernet[n], r, 5);
        } else {
            // The later stations show where their delays are set instead of fields of their own:
            // S6 has n = 6 and gets "(delays of S2)".
            grid->addWidget(new QLabel(QStringLiteral("(delays of S%1)").arg(n - 4), page), r, 4, 1, 2);
        }
    }
    // Row 0 holds the headings, row 1 the direct connection and rows 2 to 9 the stations, so r is
    // 10 here, an empty row that takes up the spare height.
    grid->setRowStretch(r, 1);
    // The id is the index of the row's entry, 0 for the direct connection, and is stored as it is.
    connect(stationGroup_, &QButtonGroup::idClicked, this, [this](int id) { logic_.Fields.ipSelection = id; });
    return page;
}

QWidget* TCommSetupPage::buildUsbPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    CommSetupFields& f = logic_.Fields;
    // This address is kept in address2, apart from the serial page's address, so editing one
    // leaves the other alone.
    Comm_Address_Selection2 =
        boundEdit([&f]() -> QString& { return f.address2; }, nullptr, 3, CommField::Address, true);
    checkAddressTyping(*Comm_Address_Selection2);
    grid->addWidget(new QLabel(QStringLiteral("Drive address on the USB link (hex):"), page), 0, 0);
    grid->addWidget(Comm_Address_Selection2, 0, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

void TCommSetupPage::showFields()
{
    // Set for the whole refill. The lists, the port and the check boxes signal program changes
    // too, and would otherwise write values back while only some widgets are up to date.
    showing_ = true;
    const CommSetupFields& f = logic_.Fields;
    CommunicationPage->setCurrentIndex(f.communicationPage);
    Comport_Selection->setDevice(f.comportDevice);
    Baudrate_Selection->setCurrentIndex(f.baudrate);
    Parity_Selection->setCurrentIndex(f.parity);
    Stopbit_selection->setCurrentIndex(f.stopBits);
    Comm_Address_Selection->setText(f.address);
    Comm_Address_Selection2->setText(f.address2);
    Transmission_Delay_Comm->setText(f.transmissionDelay);
    Response_Delay_Comm->setText(f.responseDelay);
    // A checked button of an exclusive group ignores setChecked(false). Going from 0 to 1, the
    // first call changes nothing and the second moves the mark to RS485L; a value other than 0 or
    // 1 leaves the mark where it was.
    RS232L->setChecked(f.connectionType == 0);
    RS485L->setChecked(f.connectionType == 1);
    ECHOB->setChecked(f.echoBack);
    RTS_Control_Selection->setChecked(f.rtsControl);
    // The direct connection has no name field, so its name, entry 0, appears in the label.
    lblDirectIPLabel->setText(f.stationName[0]);
    for (int i = 0; i <= 8; ++i) {
        // An address being typed is not the logic's yet: it stays until the field is left.
        if (!IPADDR[i]->hasFocus())
            IPADDR[i]->setText(f.ipAddress[i]);
        PortNo[i]->setText(f.ipPort[i]);
        if (i >= 1)
            StationName[i]->setText(f.stationName[i]);
    }
    for (int row = 0; row <= 4; ++row) {
        Transmission_Delay_Ethernet[row]->setText(f.transmissionDelayIp[row]);
        Response_Delay_Ethernet[row]->setText(f.responseDelayIp[row]);
    }
    // button returns null for a number that no button has, and the current mark then stays.
    if (QAbstractButton* b = stationGroup_->button(f.ipSelection))
        b->setChecked(true);
    Communication_test_bar->setValue(f.testBar);
    // Offered only where a Network Configurator window is there to show.
    btnEthernetConfigurator->setVisible(logic_.btnEthernetConfiguratorVisible &&
                                        static_cast<bool>(logic_.View.showNetworkConfigurator));
    showing_ = false;
}

// Copies only the text fields. Lists, check boxes and radio buttons have already stored each
// change through their handlers.
void TCommSetupPage::takeFields()
{
    CommSetupFields& f = logic_.Fields;
    f.comportDevice = Comport_Selection->device();
    f.address = Comm_Address_Selection->text();
    f.address2 = Comm_Address_Selection2->text();
    f.transmissionDelay = Transmission_Delay_Comm->text();
    f.responseDelay = Response_Delay_Comm->text();
    for (int i = 0; i <= 8; ++i) {
        // An address that was never left goes in only when it is one; its check runs when it is left.
        if (IsIpAddressOrHostName(IPADDR[i]->text().trimmed()))
            f.ipAddress[i] = IPADDR[i]->text().trimmed();
        // Ports, names and delays are taken as they stand, without running their checks.
        f.ipPort[i] = PortNo[i]->text();
        if (i >= 1)
            f.stationName[i] = StationName[i]->text();
    }
    for (int row = 0; row <= 4; ++row) {
        f.transmissionDelayIp[row] = Transmission_Delay_Ethernet[row]->text();
        f.responseDelayIp[row] = Response_Delay_Ethernet[row]->text();
    }
}
