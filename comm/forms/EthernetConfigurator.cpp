/*
 * Shows the network cards Logic has found as a tree beside a panel of edits for the selected card,
 * and turns what is entered there into an update request. Each tree item carries a number that
 * treeSelectionChanged hands to Logic.SelectNode, and the record it gets back fills the edits. In
 * the other direction Logic reports through signals: the tree is emptied, a card is added or
 * refreshed, or the controls are enabled afresh. Enabling is decided in showState alone, so a
 * change of selection or exchange state has to end there. Passwords are emptied on show, on a
 * change of card and on closing.
 */
#include "EthernetConfigurator.h"

#include "app/dialogs/InformationWindows.h"
#include "app/mainwindow/MainCommands.h"
#include "controls/Ribbon.h"
#include "controls/WindowPlacement.h"
#include "model/SharedHelpers.h"
#include "platform/uHelp.h"
#include "platform/VisibleText.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace
{

// Item data role that tells the tree's rows apart: 0 on the root, the device id on a card, and the
// id plus TEthernetConfigurator::kInfoLineOffset on the lines below a card.
constexpr int kStateIndexRole = Qt::UserRole + 1;
constexpr int kAddressLength = 15;
constexpr int kPasswordLength = 29;
constexpr int kHostNameLength = 50;

// Supplies captions and also the address mode words that treeSelectionChanged compares a card's
// mode with, so a changed text can change which radio button gets checked.
QString ethFormText(const char* key)
{
    return EthernetConfiguratorTexts()[QString::fromLatin1(key)];
}

QAction* ethCommand(QWidget* owner, const QString& name, const QString& caption, const QString& icon)
{
    auto* a = new QAction(ProgramIcon(icon), caption, owner);
    a->setObjectName(name);
    // The ampersand only marks the keyboard mnemonic, so "&Scan Network" becomes the tooltip "Scan
    // Network".
    a->setToolTip(QString(caption).remove(u'&'));
    owner->addAction(a);
    return a;
}

// An address edit in use is white while its text is a dotted IPv4 address, yellow otherwise.
void paintAddressEdit(QLineEdit* edit)
{
    // A disabled edit is never marked, so the panel does not turn yellow while no card is
    // selected. The result depends on the enabled state as well as the text, and must be worked
    // out again when either changes.
    const bool invalid = edit->isEnabled() && !IsValidIPv4Text(edit->text());
    edit->setStyleSheet(invalid ? QStringLiteral("QLineEdit { background: #FFFF00; }") : QString());
}

QLabel* noteLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

TETHForm::TETHForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ETHForm"));
    setWindowTitle(QStringLiteral("Network Configurator"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Creates the actions that are connected further down, as buildSetupPanel does for the edits
    // and the update button, so both must run before the connections are made.
    buildRibbon();
    layout->addWidget(Ribbon);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(10, 10, 10, 10);
    body->setSpacing(10);
    tree_ = new QStandardItemModel(this);
    NetworkTree = new QTreeView(this);
    NetworkTree->setObjectName(QStringLiteral("NetworkTree"));
    NetworkTree->setModel(tree_);
    NetworkTree->setHeaderHidden(true);
    NetworkTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NetworkTree->setMinimumWidth(330);
    body->addWidget(NetworkTree, 1);
    // The setup scrolls where the screen is lower than it.
    auto* setup = new QScrollArea(this);
    setup->setObjectName(QStringLiteral("SetupScroller"));
    setup->setFrameShape(QFrame::NoFrame);
    setup->setWidgetResizable(true);
    setup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget* panel = buildSetupPanel();
    setup->setWidget(panel);
    // The horizontal scroll bar is switched off, so the area must be wide enough for the panel and
    // a vertical bar together. Without the bar's width added, the panel's right edge would be cut
    // off once the bar appears.
    setup->setMinimumWidth(panel->minimumSizeHint().width() +
                           setup->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, setup));
    body->addWidget(setup);
    layout->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 10);
    btnSelectIP = new QPushButton(ethFormText("strlblMultiDevices"), this);
    btnSelectIP->setObjectName(QStringLiteral("btnSelectIP"));
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    buttons->addWidget(btnSelectIP);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    buttons->addWidget(btnHelp);
    layout->addLayout(buttons);

    // The view gets its selection model from setModel, so this connection has to come after the
    // model is set; setting another model later would leave it on the old one.
    connect(NetworkTree->selectionModel(), &QItemSelectionModel::currentChanged, this, &TETHForm::treeSelectionChanged);
    connect(&Logic, &TEthernetConfigurator::devicesCleared, this, &TETHForm::resetTree);
    connect(&Logic, &TEthernetConfigurator::deviceAdded, this, &TETHForm::addCardNode);
    // Refreshes a card after its record changed. Selecting a node that is already current emits no
    // signal, so treeSelectionChanged is called directly; otherwise the edits would keep the old
    // values. An id without a node is ignored.
    connect(&Logic, &TEthernetConfigurator::deviceChanged, this, [this](int32_t id) {
        if (QStandardItem* node = cardNode(id)) {
            fillCardNode(node, Logic.NetworkDevices[id]);
            selectNode(node);
            treeSelectionChanged();
        }
    });
    connect(&Logic, &TEthernetConfigurator::stateChanged, this, &TETHForm::showState);
    connect(ScanNetworkCommand, &QAction::triggered, &Logic, &TEthernetConfigurator::ScanNetwork);
    connect(OpenDriveWebsiteCommand, &QAction::triggered, &Logic, &TEthernetConfigurator::OpenDriveWebsite);
    const auto help = [] { ShowHelpTopic(help_topic::Ethernet_Configurator); };
    connect(HelpContentsCommand, &QAction::triggered, this, help);
    connect(btnHelp, &QPushButton::clicked, this, help);
    connect(CloseCommand, &QAction::triggered, this, &QDialog::reject);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // The window closes as accepted only when TransferClick reports success; otherwise it stays
    // open.
    connect(btnSelectIP, &QPushButton::clicked, this, [this] {
        if (Logic.TransferClick())
            accept();
    });
    connect(BtnUpdateDevice, &QPushButton::clicked, this, &TETHForm::BtnUpdateDeviceClick);
    connect(PWCHECK, &QCheckBox::toggled, this, &TETHForm::showState);

    // Creates the root item. It has to exist before a card is added, because addCardNode appends
    // to root_ without checking it.
    resetTree();
    showState();
    // As large as the screen has room for.
    resize(controls::FittedToScreen(this, QSize(960, 660)));
}

void TETHForm::buildRibbon()
{
    Ribbon = new controls::Ribbon(this);
    Ribbon->fileButton()->hide();
    const QString tab = QStringLiteral("TabNetwork");
    Ribbon->addTab(tab, QStringLiteral("NETWORK"));
    ScanNetworkCommand =
        ethCommand(this, QStringLiteral("ScanNetwork"), QStringLiteral("&Scan Network"), QStringLiteral("network"));
    OpenDriveWebsiteCommand = ethCommand(this, QStringLiteral("OpenDriveWebsite"), QStringLiteral("Open Drive Website"),
                                         QStringLiteral("web"));
    HelpContentsCommand =
        ethCommand(this, QStringLiteral("HelpContents"), QStringLiteral("Help Contents"), QStringLiteral("help"));
    // Alt+C is the Close button's beside it.
    CloseCommand =
        ethCommand(this, QStringLiteral("CloseNetworkConfigurator"), QStringLiteral("Close"), QStringLiteral("close"));
    controls::RibbonGroup* network = Ribbon->addGroup(tab, QStringLiteral("grpNetwork"), QStringLiteral("Network"));
    network->addAction(ScanNetworkCommand);
    network->addAction(OpenDriveWebsiteCommand);
    controls::RibbonGroup* help = Ribbon->addGroup(tab, QStringLiteral("grpHelp"), QStringLiteral("Help"));
    help->addAction(HelpContentsCommand);
    help->addAction(CloseCommand);
}

// Makes an edit that takes digits and dots up to the length of an IPv4 address and recolours
// itself on each change of text. The validator limits typing only: setText can still put in other
// characters, cut at the maximum length, and the colour then shows them as no address.
QLineEdit* TETHForm::addressEdit(const QString& name)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setMaxLength(kAddressLength);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
    connect(edit, &QLineEdit::textChanged, edit, [edit] { paintAddressEdit(edit); });
    return edit;
}

QWidget* TETHForm::buildSetupPanel()
{
    auto* box = new QGroupBox(QStringLiteral("Network Card Setup"), this);
    box->setObjectName(QStringLiteral("grpNetworkCardSetup"));
    box->setMinimumWidth(420);
    auto* v = new QVBoxLayout(box);
    v->addWidget(noteLabel(QStringLiteral("Please note that changes to the network card setup will take effect "
                                          "immediately."),
                           box));

    auto* form = new QFormLayout;
    IP_EDIT = addressEdit(QStringLiteral("IP_EDIT"));
    SUBNET_EDIT = addressEdit(QStringLiteral("SUBNET_EDIT"));
    GATEWAY_EDIT = addressEdit(QStringLiteral("GATEWAY_EDIT"));
    DNS1_EDIT = addressEdit(QStringLiteral("DNS1_EDIT"));
    DNS2_EDIT = addressEdit(QStringLiteral("DNS2_EDIT"));
    form->addRow(QStringLiteral("IP Address:"), IP_EDIT);
    form->addRow(QStringLiteral("Subnet Mask:"), SUBNET_EDIT);
    form->addRow(QStringLiteral("Gateway:"), GATEWAY_EDIT);
    form->addRow(QStringLiteral("Primary DNS:"), DNS1_EDIT);
    form->addRow(QStringLiteral("Secondary DNS:"), DNS2_EDIT);
    v->addLayout(form);

    // The three radio buttons share this box as parent, which makes them exclude one another.
    // treeSelectionChanged lifts that for a moment when it loads a card.
    auto* modes = new QGroupBox(QStringLiteral("Address Mode"), box);
    auto* m = new QVBoxLayout(modes);
    rbMODE_Boot = new QRadioButton(QStringLiteral("BOOT"), modes);
    rbMODE_DHCP = new QRadioButton(QStringLiteral("DHCP (Server available on network)"), modes);
    rbMODE_STATIC = new QRadioButton(QStringLiteral("STATIC IP"), modes);
    for (QRadioButton* b : {rbMODE_Boot, rbMODE_DHCP, rbMODE_STATIC})
        m->addWidget(b);
    rbMODE_Boot->setObjectName(QStringLiteral("rbMODE_Boot"));
    rbMODE_DHCP->setObjectName(QStringLiteral("rbMODE_DHCP"));
    rbMODE_STATIC->setObjectName(QStringLiteral("rbMODE_STATIC"));
    v->addWidget(modes);
    v->addWidget(
        noteLabel(QStringLiteral("Do not set mode to DHCP if no DHCP server is available on the network."), box));

    v->addWidget(
        noteLabel(QStringLiteral("To make changes to the setup the correct password has to be entered."), box));
    // Makes an edit that refuses spaces and stops at the given length. The host name edit is built
    // with it too, although that one shows its text.
    const auto passwordEdit = [box](const QString& name, int length) {
        auto* edit = new QLineEdit(box);
        edit->setObjectName(name);
        edit->setMaxLength(length);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^ ]*")), edit));
        return edit;
    };
    PASSWord_EDIT = passwordEdit(QStringLiteral("PASSWord_EDIT"), kPasswordLength);
    NEW_PASSWord_EDIT = passwordEdit(QStringLiteral("NEW_PASSWord_EDIT"), kPasswordLength);
    for (QLineEdit* e : {PASSWord_EDIT, NEW_PASSWord_EDIT}) {
        e->setEchoMode(QLineEdit::Password);
        e->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    HOSTNAME_EDIT = passwordEdit(QStringLiteral("HOSTNAME_EDIT"), kHostNameLength);
    // Never shown to the user: it carries the selected card's host name from treeSelectionChanged
    // to BtnUpdateDeviceClick, which passes it on with the update.
    HOSTNAME_EDIT->hide();
    PWCHECK = new QCheckBox(QStringLiteral("New Password:"), box);
    PWCHECK->setObjectName(QStringLiteral("PWCHECK"));
    auto* passwords = new QFormLayout;
    passwords->addRow(QStringLiteral("Password:"), PASSWord_EDIT);
    // The check box stands in the label column and decides in showState whether the edit beside it
    // can be used.
    passwords->addRow(PWCHECK, NEW_PASSWord_EDIT);
    v->addLayout(passwords);

    BtnUpdateDevice = new QPushButton(QStringLiteral("&Update"), box);
    BtnUpdateDevice->setObjectName(QStringLiteral("BtnUpdateDevice"));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(BtnUpdateDevice);
    v->addLayout(row);
    v->addStretch(1);
    return box;
}

void TETHForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    clearPasswords();
    Logic.FormShow();
}

// Accepting, rejecting and closing the window all come through here, so Logic.FormClose runs and
// the passwords are emptied however the dialog ends.
void TETHForm::done(int result)
{
    Logic.FormClose();
    clearPasswords();
    QDialog::done(result);
}

void TETHForm::clearPasswords()
{
    PASSWord_EDIT->clear();
    NEW_PASSWord_EDIT->clear();
    // Clearing a set check mark emits toggled, which runs showState and so disables the new
    // password edit again.
    PWCHECK->setChecked(false);
}

// Starts the tree again with nothing but its root. Clearing the model deletes the old root and
// every card below it, so root_ is invalid until the new item is assigned, and nothing may use it
// in between.
void TETHForm::resetTree()
{
    tree_->clear();
    root_ = new QStandardItem(ethFormText("IDS_3"));
    // The same number treeSelectionChanged uses when no item is current, so the root and an empty
    // selection are treated alike.
    root_->setData(0, kStateIndexRole);
    tree_->appendRow(root_);
    selectNode(root_);
    treeSelectionChanged();
}

// Needs the record to be in Logic.NetworkDevices under this id already, since the caption and the
// lines below the card are made from it.
void TETHForm::addCardNode(int32_t id)
{
    auto* node = new QStandardItem;
    node->setData(id, kStateIndexRole);
    root_->appendRow(node);
    fillCardNode(node, Logic.NetworkDevices[id]);
    NetworkTree->expand(root_->index());
}

void TETHForm::fillCardNode(QStandardItem* node, const device_record& record)
{
    node->setText(TEthernetConfigurator::CardNodeText(record));
    // The old lines go first, or each refresh would add another set below the card. If one of them
    // was current, the selection moves while they are removed; the deviceChanged handler selects
    // the card again afterwards.
    node->removeRows(0, node->rowCount());
    for (const QString& line : TEthernetConfigurator::CardInfoLines(record)) {
        auto* info = new QStandardItem(line);
        // The offset keeps a line's number apart from its card's own while the id can still be
        // worked out from it.
        info->setData(record.intDeviceId + TEthernetConfigurator::kInfoLineOffset, kStateIndexRole);
        node->appendRow(info);
    }
}

// Searches only the root's direct children, so the information lines below the cards are never
// compared. A missing root counts as an empty tree.
QStandardItem* TETHForm::cardNode(int32_t id) const
{
    for (int row = 0; root_ && row < root_->rowCount(); ++row)
        if (root_->child(row)->data(kStateIndexRole).toInt() == id)
            return root_->child(row);
    return nullptr;
}

// The node must be non-null and part of tree_. currentChanged follows only if the current item
// really changes.
void TETHForm::selectNode(QStandardItem* node)
{
    NetworkTree->selectionModel()->setCurrentIndex(node->index(), QItemSelectionModel::ClearAndSelect);
}

void TETHForm::treeSelectionChanged()
{
    const QModelIndex current = NetworkTree->currentIndex();
    const int32_t state = current.isValid() ? current.data(kStateIndexRole).toInt() : 0;
    // Null when the number stands for no card. The edits then keep their last text, and only
    // showState runs to settle what can be used.
    const device_record* card = Logic.SelectNode(state);
    if (card) {
        // A control character a card sent shows written out (and the edit as no address).
        IP_EDIT->setText(platform::VisibleText(RemoveSpaces(card->strIPAddr)));
        SUBNET_EDIT->setText(platform::VisibleText(RemoveSpaces(card->strSUBNET)));
        GATEWAY_EDIT->setText(platform::VisibleText(RemoveSpaces(card->strGateway)));
        DNS1_EDIT->setText(platform::VisibleText(RemoveSpaces(card->strDNS1)));
        DNS2_EDIT->setText(platform::VisibleText(RemoveSpaces(card->strDNS2)));
        // Not passed through VisibleText like the addresses, because this text is not displayed
        // but handed back with the update.
        HOSTNAME_EDIT->setText(RemoveSpaces(card->strHostname));
        const QString mode = card->strBootmode.toUpper();
        // In an exclusive group the checked button cannot be unchecked by setChecked(false). With
        // the rule lifted, a card whose mode matches none of the three words shows no mode instead
        // of the previous card's; the rule is restored straight after.
        for (QRadioButton* b : {rbMODE_Boot, rbMODE_DHCP, rbMODE_STATIC})
            b->setAutoExclusive(false);
        rbMODE_Boot->setChecked(mode == ethFormText("IDS_0"));
        rbMODE_DHCP->setChecked(mode == ethFormText("IDS_1"));
        rbMODE_STATIC->setChecked(mode == ethFormText("IDS_2"));
        for (QRadioButton* b : {rbMODE_Boot, rbMODE_DHCP, rbMODE_STATIC})
            b->setAutoExclusive(true);
        // A password typed for one card must not stay in place for the next.
        clearPasswords();
    }
    showState();
}

// Derives every control's state from Logic and the check box, so it can be called at any time and
// in any order. The setup is editable only with a card selected and no exchange under way.
void TETHForm::showState()
{
    const bool exchange = Logic.boolUpdateInProgress;
    const bool editable = Logic.SelectedRecord() && !exchange;
    for (QWidget* w :
         std::initializer_list<QWidget*>{IP_EDIT, SUBNET_EDIT, GATEWAY_EDIT, DNS1_EDIT, DNS2_EDIT, PASSWord_EDIT,
                                         PWCHECK, rbMODE_Boot, rbMODE_DHCP, rbMODE_STATIC, BtnUpdateDevice})
        w->setEnabled(editable);
    NEW_PASSWord_EDIT->setEnabled(editable && PWCHECK->isChecked());
    // Enabling or disabling an edit emits no textChanged, so the colours have to be worked out
    // again here.
    for (QLineEdit* e : {IP_EDIT, SUBNET_EDIT, GATEWAY_EDIT, DNS1_EDIT, DNS2_EDIT})
        paintAddressEdit(e);
    ScanNetworkCommand->setEnabled(!exchange);
    OpenDriveWebsiteCommand->setEnabled(Logic.intNumberofDevices > 0 && !exchange);
    btnSelectIP->setEnabled(Logic.intNumberofDevices > 0);
    btnSelectIP->setText(Logic.intTransferSelected == TransferSelectedID::SingleDeviceSelected
                             ? ethFormText("strlblSingleDevice")
                             : ethFormText("strlblMultiDevices"));
}

void TETHForm::BtnUpdateDeviceClick()
{
    CardConfiguration entry;
    entry.password = PASSWord_EDIT->text();
    entry.changePassword = PWCHECK->isChecked();
    // The new password is taken only while its box is checked; text left in the disabled edit is
    // not sent.
    entry.newPassword = entry.changePassword ? NEW_PASSWord_EDIT->text() : QString();
    entry.ip = IP_EDIT->text();
    entry.subnet = SUBNET_EDIT->text();
    entry.gateway = GATEWAY_EDIT->text();
    // Static is also the result when no button is checked.
    entry.mode = rbMODE_Boot->isChecked()   ? CardAddressMode::Boot
                 : rbMODE_DHCP->isChecked() ? CardAddressMode::Dhcp
                                            : CardAddressMode::Static;
    entry.dns1 = DNS1_EDIT->text();
    entry.dns2 = DNS2_EDIT->text();
    Logic.UpdateDevice(std::move(entry), HOSTNAME_EDIT->text());
}

// The form lives on the stack, so the result is copied out before it is destroyed. By then exec
// has returned through done, and Logic.FormClose has run.
NetworkConfiguratorResult ShowETHForm(QWidget* parent)
{
    TETHForm form(parent);
    form.exec();
    return form.Logic.Result();
}
