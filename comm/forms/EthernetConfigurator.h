#pragma once
// The modal "Network Configurator" window: the Ethernet option cards found
// on the network in a tree, the selected card's addresses, address mode and
// password, the "&Update" command that sends the new setup, the card's web
// page and the hand-over of the cards' addresses to the drive link. The work
// is done by TEthernetConfigurator (comm/EthernetConfiguratorLogic.h).

#include "comm/EthernetConfiguratorLogic.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
namespace controls
{
class Ribbon;
}

class TETHForm : public QDialog
{
    Q_OBJECT
public:
    explicit TETHForm(QWidget* parent = nullptr);

    TEthernetConfigurator Logic;

    controls::Ribbon* Ribbon = nullptr;
    QAction* ScanNetworkCommand = nullptr;
    QAction* OpenDriveWebsiteCommand = nullptr;
    QAction* HelpContentsCommand = nullptr;
    QAction* CloseCommand = nullptr;
    QTreeView* NetworkTree = nullptr;
    QLineEdit* IP_EDIT = nullptr;
    QLineEdit* SUBNET_EDIT = nullptr;
    QLineEdit* GATEWAY_EDIT = nullptr;
    QLineEdit* DNS1_EDIT = nullptr;
    QLineEdit* DNS2_EDIT = nullptr;
    QLineEdit* PASSWord_EDIT = nullptr;
    QLineEdit* NEW_PASSWord_EDIT = nullptr;
    QLineEdit* HOSTNAME_EDIT = nullptr;
    QCheckBox* PWCHECK = nullptr;
    QRadioButton* rbMODE_Boot = nullptr;
    QRadioButton* rbMODE_DHCP = nullptr;
    QRadioButton* rbMODE_STATIC = nullptr;
    QPushButton* BtnUpdateDevice = nullptr;
    QPushButton* btnSelectIP = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;

    // The tree node of a card (nullptr when it has none).
    QStandardItem* cardNode(int32_t id) const;
    void selectNode(QStandardItem* node);

    void BtnUpdateDeviceClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildRibbon();
    QWidget* buildSetupPanel();
    QLineEdit* addressEdit(const QString& name);
    void resetTree();
    void addCardNode(int32_t id);
    void fillCardNode(QStandardItem* node, const device_record& record);
    void treeSelectionChanged();
    void showState();
    void clearPasswords();

    QStandardItemModel* tree_ = nullptr;
    QStandardItem* root_ = nullptr;
};

// Shows the Network Configurator modally and reports how it was closed.
NetworkConfiguratorResult ShowETHForm(QWidget* parent);
