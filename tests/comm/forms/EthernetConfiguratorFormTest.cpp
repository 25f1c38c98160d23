// The Network Configurator window against two emulated option cards on
// loopback: the start-up scan fills the tree, a card's line fills the edits,
// an update rewrites the card's node, and the window hands the chosen
// addresses to its caller. Passwords never appear in the tree or the edits.

#include "OptionCardEmulator.h"
#include "TestSupport.h"
#include "app/ModalRunner.h"
#include "app/dialogs/MessagePresenters.h"
#include "comm/forms/EthernetConfigurator.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace
{

// Gives each test two freshly started cards and settings that lead the window's scan to them. The
// cards are up and the settings written before a test builds its form, since the scan starts by
// itself once the form shows.
class EthernetConfiguratorForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the settings are written at the end of SetUp, which would otherwise be lost
        // with the old ones.
        testing_support::useFreshSettings();
        // The same port goes to the emulator and into the settings; if the two differed, the scan
        // would reach no card.
        const uint16_t port = OptionCardEmulator::FreePort();
        QString why;
        ASSERT_TRUE(cards.start(QHostAddress(QStringLiteral("127.255.255.255")), port, why)) << qPrintable(why);
        // Card a keeps the emulator's defaults and is added first, so it is card(0); the tests
        // below know it by its address 192.168.1.20. Card b differs in address, MAC, mode and
        // password so that the two cannot be mixed up.
        EmulatedOptionCard a;
        EmulatedOptionCard b;
        b.address = QHostAddress(QStringLiteral("127.0.0.3"));
        b.driveType = QStringLiteral("TVP 2A0056");
        b.mac = QStringLiteral("00:50:C2:8A:10:02");
        b.ip = QStringLiteral("192.168.1.22");
        b.mode = QStringLiteral("DHCP");
        b.password = QStringLiteral("s3cret");
        ASSERT_TRUE(cards.addCard(a, why)) << qPrintable(why);
        ASSERT_TRUE(cards.addCard(b, why)) << qPrintable(why);
        TReg reg;
        reg.setPath(kCommSettingsKeyPath);
        reg.WriteString(kEthernetConfiguratorSection, QStringLiteral("BROADCAST"), QStringLiteral("127.255.255.255"));
        reg.WriteInteger(kEthernetConfiguratorSection, QStringLiteral("PORT"), port);
    }

    // The tree has one top item, "Network", and the cards are its children, so its row count is
    // the number of cards listed.
    QStandardItem* root(TETHForm& form) const
    {
        return static_cast<QStandardItemModel*>(form.NetworkTree->model())->item(0);
    }

    // The card node whose text names the address.
    QStandardItem* nodeOf(TETHForm& form, const QString& ip) const
    {
        QStandardItem* r = root(form);
        for (int i = 0; r && i < r->rowCount(); ++i)
            if (r->child(i)->text().contains(u'[' + ip + u']'))
                return r->child(i);
        return nullptr;
    }

    // Collects the item's own text and then, depth first, that of everything below it. The item
    // must not be null.
    QStringList allTexts(QStandardItem* item) const
    {
        QStringList out{item->text()};
        for (int i = 0; i < item->rowCount(); ++i)
            out += allTexts(item->child(i));
        return out;
    }

    modal::ScriptedAnswers answers;
    OptionCardEmulator cards;
};

TEST_F(EthernetConfiguratorForm, TheStartupScanListsBothCardsAndACardsLineFillsItsSetup)
{
    TETHForm form;
    form.show();
    // The wait runs the event loop, which the scan and the emulated cards need for their datagrams
    // to be handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return root(form)->rowCount() == 2; }));
    QStandardItem* network = root(form);
    EXPECT_EQ(network->text(), QStringLiteral("Network"));
    EXPECT_TRUE(form.NetworkTree->isExpanded(network->index()));
    // With no card selected there is nothing to edit, yet the transfer button works and stands for
    // all devices.
    EXPECT_FALSE(form.IP_EDIT->isEnabled());
    EXPECT_TRUE(form.btnSelectIP->isEnabled());
    EXPECT_EQ(form.btnSelectIP->text(), QStringLiteral("&Transfer All Devices"));
    // These are the passwords of the two cards; neither may show in any line of the tree.
    for (const QString& text : allTexts(network)) {
        EXPECT_FALSE(text.contains(QStringLiteral("pump")) || text.contains(QStringLiteral("s3cret")))
            << qPrintable(text);
    }

    QStandardItem* b = nodeOf(form, QStringLiteral("192.168.1.22"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), QStringLiteral("Drive: TVP 2A0056 [192.168.1.22]"));
    ASSERT_EQ(b->rowCount(), 4);
    // Selecting a detail line counts as selecting the card above it, so the edits fill from the
    // whole card and not from the line.
    form.selectNode(b->child(2)); // its MAC line
    EXPECT_EQ(form.IP_EDIT->text(), QStringLiteral("192.168.1.22"));
    EXPECT_EQ(form.SUBNET_EDIT->text(), QStringLiteral("255.255.255.0"));
    EXPECT_TRUE(form.rbMODE_DHCP->isChecked());
    EXPECT_TRUE(form.IP_EDIT->isEnabled());
    // A new password can be typed only after PWCHECK is ticked; selecting a card is not enough.
    EXPECT_FALSE(form.NEW_PASSWord_EDIT->isEnabled());
    EXPECT_EQ(form.PASSWord_EDIT->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(form.PASSWord_EDIT->text().isEmpty());
    EXPECT_EQ(form.btnSelectIP->text(), QStringLiteral("&Transfer Selected Device"));
    form.PWCHECK->setChecked(true);
    EXPECT_TRUE(form.NEW_PASSWord_EDIT->isEnabled());

    // An address edit turns yellow while its text is no dotted address.
    form.GATEWAY_EDIT->setText(QStringLiteral("192.168."));
    EXPECT_FALSE(form.GATEWAY_EDIT->styleSheet().isEmpty());
    form.GATEWAY_EDIT->setText(QStringLiteral("192.168.1.1"));
    EXPECT_TRUE(form.GATEWAY_EDIT->styleSheet().isEmpty());
}

// A scan that no card answers says so once its wait for replies has ended,
// the start-up scan and "Scan Network" alike; one that cards answer says nothing.
TEST_F(EthernetConfiguratorForm, AScanThatNoCardAnswersSaysSo)
{
    // The cards go on running on their own port, so the silence comes only from the port written
    // to the settings.
    const uint16_t silent = OptionCardEmulator::FreePort();
    ASSERT_NE(silent, 0);
    const uint16_t cardsPort = cards.port();
    TReg reg;
    reg.setPath(kCommSettingsKeyPath);
    reg.WriteInteger(kEthernetConfiguratorSection, QStringLiteral("PORT"), silent);
    const QString told = QStringLiteral("No network card answered the scan (UDP port %1). Check that the drives' "
                                        "Ethernet option cards are on this computer's network and switched on, then "
                                        "scan again.")
                             .arg(silent);
    TETHForm form;
    form.show();
    // The message comes only after the scan's whole wait for replies, hence a limit longer than
    // qWaitFor's usual five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.asked().size() == 1; }, 10000));
    EXPECT_EQ(answers.asked().front().text, told);
    EXPECT_EQ(root(form)->rowCount(), 0);
    EXPECT_FALSE(form.btnSelectIP->isEnabled());

    form.ScanNetworkCommand->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.asked().size() == 2; }, 10000));
    EXPECT_EQ(answers.asked().back().text, told);

    // The cards' port again: they answer, and nothing is said.
    reg.WriteInteger(kEthernetConfiguratorSection, QStringLiteral("PORT"), cardsPort);
    // The spy is connected before the scan is started so that its end cannot be missed. The
    // signal's first argument is the number of cards that answered.
    QSignalSpy ended(&form.Logic, &TEthernetConfigurator::scanEnded);
    form.ScanNetworkCommand->trigger();
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(ended.front().front().toInt(), 2);
    EXPECT_EQ(root(form)->rowCount(), 2);
    // Still the two messages from the silent scans: the successful one added none.
    EXPECT_EQ(answers.asked().size(), 2u);
}

// A card whose reply carries control characters (a byte 03h inside its
// address, a line break after it, a delete in its option code): the tree
// and the address edit (as far as its length goes) show each written out,
// none raw.
TEST_F(EthernetConfiguratorForm, ACardsControlCharactersShowWrittenOut)
{
    EmulatedOptionCard hostile;
    hostile.address = QHostAddress(QStringLiteral("127.0.0.4"));
    hostile.mac = QStringLiteral("00:50:C2:8A:10:03");
    // The plain 3 after the control character shows where the escape ends: 03h is written as \x03,
    // the digit follows, and the line break becomes \x0A, giving 10.1.2.\x033\x0A.
    hostile.ip = QStringLiteral("10.1.2.") + QChar(0x03) + QStringLiteral("3") + QChar(u'\n');
    hostile.optionCode = QStringLiteral("TV") + QChar(0x7F) + QStringLiteral("ETH");
    QString why;
    ASSERT_TRUE(cards.addCard(hostile, why)) << qPrintable(why);
    TETHForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return root(form)->rowCount() == 3; }));
    QStandardItem* node = nullptr;
    // nodeOf cannot be used here, as the tree holds the written-out address and not the raw one.
    // The readable beginning identifies the card instead.
    for (int i = 0; i < root(form)->rowCount(); ++i)
        if (root(form)->child(i)->text().contains(QStringLiteral("10.1.2.")))
            node = root(form)->child(i);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(), QStringLiteral("Drive: TVM 4A0018 [10.1.2.\\x033\\x0A]"));
    ASSERT_EQ(node->rowCount(), 4);
    EXPECT_EQ(node->child(0)->text(), QStringLiteral("Option: TV\\x7FETH"));
    for (const QString& text : allTexts(root(form)))
        for (const QChar c : text)
            EXPECT_TRUE(c.isPrint()) << qPrintable(text) << " holds " << int(c.unicode());
    form.selectNode(node);
    // Written out, the address has 16 characters, one more than the longest dotted address, so
    // only its first 12 are compared and the edit may cut the rest.
    EXPECT_TRUE(form.IP_EDIT->text().startsWith(QStringLiteral("10.1.2.\\x033"))) << qPrintable(form.IP_EDIT->text());
    EXPECT_FALSE(form.IP_EDIT->styleSheet().isEmpty()) << "the edit shows it is no address";
}

TEST_F(EthernetConfiguratorForm, AnAcceptedUpdateRewritesTheCardsNodeAndForgetsThePassword)
{
    TETHForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return root(form)->rowCount() == 2; }));
    form.selectNode(nodeOf(form, QStringLiteral("192.168.1.20")));
    form.IP_EDIT->setText(QStringLiteral("192.168.1.60"));
    form.rbMODE_Boot->setChecked(true);
    form.PASSWord_EDIT->setText(QStringLiteral("pump"));
    // No wait follows the click, so the update, with the card's reply, must be finished when click
    // returns.
    form.BtnUpdateDevice->click();

    EXPECT_EQ(answers.asked().size(), 0u);
    // The node is looked up by its new address, which proves the tree was rewritten without
    // another scan; the selection must still be on it.
    QStandardItem* node = nodeOf(form, QStringLiteral("192.168.1.60"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->child(3)->text(), QStringLiteral("Address Mode: BOOT"));
    EXPECT_EQ(form.NetworkTree->currentIndex(), node->index());
    // The emulated card itself took over the values, so the tree does not merely repeat what was
    // typed.
    EXPECT_EQ(cards.card(0).ip, QStringLiteral("192.168.1.60"));
    EXPECT_EQ(cards.card(0).mode, QStringLiteral("BOOT"));
    EXPECT_TRUE(form.PASSWord_EDIT->text().isEmpty());
    EXPECT_TRUE(form.BtnUpdateDevice->isEnabled());
    // The selected address follows the card to its new one; the old address would no longer name
    // any card in the tree.
    EXPECT_EQ(form.Logic.strIPSelected, QStringLiteral("192.168.1.60"));
}

TEST_F(EthernetConfiguratorForm, TheTransferButtonHandsTheChosenCardsToTheCaller)
{
    struct Case {
        bool single;
    };
    // The same button serves both cases: with a card selected it hands over that one address, with
    // none selected the list of all devices.
    for (const Case c : {Case{true}, Case{false}}) {
        // Set up before ShowETHForm, which returns only once the window has closed; the click on
        // btnSelectIP is what ends it.
        WhenModalShows act([&](QWidget* w) {
            auto* form = qobject_cast<TETHForm*>(w);
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([&] { return root(*form)->rowCount() == 2; }));
            if (c.single)
                form->selectNode(nodeOf(*form, QStringLiteral("192.168.1.22")));
            form->btnSelectIP->click();
        });
        const NetworkConfiguratorResult r = ShowETHForm(nullptr);
        EXPECT_TRUE(r.boolIPTransfer);
        EXPECT_EQ(r.AllDevicesSelected, !c.single);
        if (c.single)
            EXPECT_EQ(r.strIPSelected, QStringLiteral("192.168.1.22"));
        else
            EXPECT_EQ(r.devices.size(), 2);
    }
}

// A card that refuses an update with 65,000 characters: the box tells the
// refusal's beginning, holds the whole behind its details and stays on the
// screen with its OK, also while the details show.
TEST_F(EthernetConfiguratorForm, AHugeRefusalIsShownInABoxThatStaysOnTheScreen)
{
    // The sentence is 40 characters long with its trailing space, so 1625 repeats make exactly
    // 65,000.
    QByteArray refusal;
    while (refusal.size() < 65000)
        refusal += "Configuration Refused: Invalid Password ";
    refusal.truncate(65000);
    cards.card(0).refusal = refusal;
    // Passes the question on to the program's real presenter, so a true QMessageBox opens and can
    // be measured. The question is still recorded in asked().
    answers.handle(messages::kMessageDialogKind, [](modal::Question& q) { return PresentMessageQuestion(q); });
    // The box exists only while it is open, so what it showed is kept here and checked after it
    // has closed.
    struct {
        bool onScreen = false, okOnScreen = false, withDetailsOnScreen = false;
        QString text, details;
    } seen;
    WhenModalShows act([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        const QRect area = box->screen()->availableGeometry();
        // Both the box and its button are turned into screen coordinates before they are compared
        // with the available area. The size is the widget's own, without the window frame.
        const auto onScreen = [&](QWidget* x) { return area.contains(QRect(x->mapToGlobal(QPoint(0, 0)), x->size())); };
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr);
        seen.onScreen = onScreen(box);
        seen.okOnScreen = onScreen(ok);
        seen.text = box->text();
        seen.details = box->detailedText();
        // The details button is found by its English caption, so the loop depends on Qt's
        // untranslated texts.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("Show Details..."))
                QTest::mouseClick(b, Qt::LeftButton);
        // Measured again because opening the details makes the box grow and moves its OK button.
        seen.withDetailsOnScreen = onScreen(box) && onScreen(ok);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    TETHForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return root(form)->rowCount() == 2; }));
    form.selectNode(nodeOf(form, QStringLiteral("192.168.1.20")));
    form.PASSWord_EDIT->setText(QStringLiteral("guess"));
    // The box opens inside this click, which returns only after the handler above has pressed OK.
    QTest::mouseClick(form.BtnUpdateDevice, Qt::LeftButton);

    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_TRUE(seen.onScreen);
    EXPECT_TRUE(seen.okOnScreen);
    EXPECT_TRUE(seen.withDetailsOnScreen);
    EXPECT_TRUE(seen.text.startsWith(QStringLiteral("Configuration Refused: Invalid Password Configuration Refused:")));
    EXPECT_TRUE(seen.text.endsWith(u'…'));
    // At most 1200 characters of the refusal and the closing ellipsis; the details hold all
    // 65,000.
    EXPECT_LE(seen.text.size(), 1201);
    EXPECT_EQ(seen.details, QString::fromLatin1(refusal));
    // The refused card keeps its address, and the update button is enabled again for another try.
    EXPECT_EQ(cards.card(0).ip, QStringLiteral("192.168.1.20"));
    EXPECT_TRUE(form.BtnUpdateDevice->isEnabled());
}

} // namespace
