/*
 * Drives the options dialog through its own widgets and checks what ends up in the settings store
 * and in the dialog's fields. A test fills the database or series tables and the stored values it
 * needs, calls make() to build the dialog, then show(), which runs an edit while the dialog is up
 * and closes it with Accept or Cancel. Results are read back with stored() or straight from the
 * dialog, which stays alive between showings. The tables are program-wide, so the fixture saves
 * them before each test and puts them back afterwards.
 */
#include "TestSupport.h"
#include "app/dialogs/OptionsCommand.h"
#include "app/dialogs/Setup.h"
#include "app/project/ProjectFileDialogs.h"
#include "app/startup/StartupSeams.h"
#include "controls/uLink.h"
#include "model/Catalogue.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "platform/SettingsStore.h"
#include "platform/uHelp.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

// The options dialog over a fresh settings file, with a database list and a
// series catalogue of the test's own; help and proxy requests are recorded.
class OptionsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::useFreshSettings();
        // stored() and store() build their paths from this key, so it has to be set before either
        // is used.
        reg.setPath(kSetupKeyPath);
        // The list the tests before left stays theirs and comes back afterwards.
        savedDatabaseSeries = Database_Series;
        savedDatabaseSeriesCount = Database_Series_Count;
        savedProductSeries = Product_Series;
        savedProductSeriesCount = Product_Series_Count;
    }
    void TearDown() override
    {
        // The dialog goes first, while the tables and the records it was built over are still in
        // place.
        dialog.reset();
        Database_Series = savedDatabaseSeries;
        Database_Series_Count = savedDatabaseSeriesCount;
        Product_Series = savedProductSeries;
        Product_Series_Count = savedProductSeriesCount;
    }

    // Fills the table from slot 1, not 0. For the first row the vector is still empty, so intNum
    // is 0 + 1 = 1; after the push its size is 1, which is the slot used. A second call in the
    // same test would append after the first.
    void databases(std::initializer_list<std::tuple<const char*, const char*, bool>> rows)
    {
        for (const auto& [file, display, valid] : rows) {
            auto r = std::make_unique<Database_Record>();
            r->strDBName = QString::fromLatin1(file);
            r->strDisplayName = QString::fromLatin1(display);
            r->DBValid = valid;
            r->intNum = int32_t(databaseRecords.size()) + 1;
            databaseRecords.push_back(std::move(r));
            // The table gets a plain pointer; databaseRecords keeps ownership. Growth of the
            // vector moves only the unique_ptrs, so pointers already in the table stay valid.
            Database_Series[int32_t(databaseRecords.size())] = databaseRecords.back().get();
        }
        Database_Series_Count = int32_t(databaseRecords.size());
    }
    // Starts from the program's own services and replaces the two that would open something
    // outside the dialog. The returned reference is good until the next make() or dialog.reset().
    TPSetup& make()
    {
        TSetupServices s = TSetupServices::Program();
        s.showHelp = [this](const QString& topic) { helpTopics << topic; };
        s.showProxySettings = [this] {
            ++proxyShown;
            // Acts as the proxy page's own choice: a test sets proxyNotification beforehand, and
            // the dialog has to pick the flag up when the call returns.
            SetUpdateNotificationFlag(proxyNotification);
        };
        dialog = std::make_unique<TPSetup>(nullptr, s);
        return *dialog;
    }
    // Shows the dialog; the edit acts on it, then Accept (or Cancel) closes it.
    int32_t show(const std::function<void(TPSetup&)>& edit, bool accept = true)
    {
        // The script is local, so it answers for this one showing only.
        modal::ScriptedAnswers answers;
        answers.handle(kOptionsDialogKind, [&](modal::Question& q) {
            // The payload must hold exactly a TPSetup*; with another type any_cast throws instead
            // of giving null.
            TPSetup& d = *std::any_cast<TPSetup*>(q.payload);
            edit(d);
            // Closing goes through the real buttons, so their handlers do the storing or
            // discarding, and result() then reports what they decided.
            accept ? d.Save->click() : d.btnCancel->click();
            return d.result();
        });
        return dialog->ShowModal();
    }
    // An empty optional means the value was never written, which differs from a value written as
    // an empty string. Tests rely on both cases.
    std::optional<QString> stored(const QString& name, const QString& section = kSetupSection) const
    {
        return platform::SettingsStore::user().read(reg.KeyPath(section), name);
    }
    // Writes past the dialog, so the value counts from the next time the dialog loads its
    // settings.
    void store(const QString& name, const QString& value)
    {
        platform::SettingsStore::user().write(reg.KeyPath(kSetupSection), name, value);
    }

    TReg reg;
    std::unique_ptr<TPSetup> dialog;
    std::vector<std::unique_ptr<Database_Record>> databaseRecords;
    decltype(Database_Series) savedDatabaseSeries;
    int32_t savedDatabaseSeriesCount = 0;
    decltype(Product_Series) savedProductSeries;
    int32_t savedProductSeriesCount = 0;
    QStringList helpTopics;
    int proxyShown = 0;
    bool proxyNotification = false;
};

// Gives null for a check box that has no entry in the option table, so callers test the result.
// The pointer leads into that table, whose entries must therefore outlive this call.
const TSetupBooleanOption* optionOf(const QString& value)
{
    for (const TSetupBooleanOption& option : SetupBooleanOptions())
        if (value == QLatin1String(option.value))
            return &option;
    return nullptr;
}

// The value a check box holds in fresh settings.
bool freshValue(const QString& value)
{
    if (value == u"L50")
        return true; // the update notification is on until it is turned off
    const TSetupBooleanOption* option = optionOf(value);
    // A check box without an option entry counts as off.
    return option ? option->defaultValue : false;
}

// Makes one pass per check box on the same dialog. For "L50", on in fresh settings, edited is
// false: the pass unchecks it, expects "0" in both places it is stored, and expects AUTO_UPDATE to
// be false.
TEST_F(OptionsDialogTest, EachOptionIsEditedStoredAndReloaded)
{
    TPSetup& d = make();
    for (const TSetupCheckBox& box : SetupCheckBoxes()) {
        const QString value = QString::fromLatin1(box.value);
        SCOPED_TRACE(value.toStdString());
        // This option's check box changed, every other one as in fresh settings.
        const bool edited = !freshValue(value);
        EXPECT_EQ(show([&](TPSetup& s) {
                      for (const TSetupCheckBox& other : SetupCheckBoxes()) {
                          const QString o = QString::fromLatin1(other.value);
                          // Sets every box, not just the one under test, because the pass before
                          // left its own change in the store.
                          s.CheckBox(o)->setChecked(o == value ? edited : freshValue(o));
                      }
                  }),
                  mrOk);

        for (const TSetupCheckBox& other : SetupCheckBoxes()) {
            const QString o = QString::fromLatin1(other.value);
            // "L15A" is reset to off by the reload.
            const bool expected = o == u"L15A" ? false : o == value ? edited : freshValue(o);
            EXPECT_EQ(stored(o), expected ? QStringLiteral("1") : QStringLiteral("0")) << o.toStdString();
        }
        // The option in force follows, but for the two that stay off.
        if (const TSetupBooleanOption* option = optionOf(value)) {
            // The two differ: "L42" is stored and shown as edited and only its field stays off,
            // while "L15A" is also stored and shown as off.
            const bool fixedOff = value == u"L42" || value == u"L15A";
            EXPECT_EQ(d.*option->field, fixedOff ? false : edited);
            // One pointer to member reads both objects, so the dialog and the options in force are
            // compared on the same field.
            EXPECT_EQ(SetupOptions().*option->field, d.*option->field);
        }
        // Checked on every pass, so a change to some other box that disturbed the update
        // notification would show up here.
        EXPECT_EQ(d.AUTO_UPDATE, value == u"L50" ? edited : true);
        EXPECT_EQ(stored(kUpdateNotificationValue, kUpdateNotificationSection),
                  d.AUTO_UPDATE ? QStringLiteral("1") : QStringLiteral("0"));
        // And the next showing shows what was stored.
        show([&](TPSetup& s) { EXPECT_EQ(s.CheckBox(value)->isChecked(), value == u"L15A" ? false : edited); }, false);
    }
}

TEST_F(OptionsDialogTest, AcceptOnFreshSettingsWritesTheDefaults)
{
    databases({{"STD.TVPSIMDATA", "Standard", true}});
    make();
    // Taken after make(), so only writes made by the showing itself are counted.
    const int64_t writes = platform::SettingsStore::user().fileWrites();
    show([](TPSetup&) {});
    // Every value reaches the settings file in one write.
    EXPECT_EQ(platform::SettingsStore::user().fileWrites(), writes + 1);
    // Requires the value to be present and empty; a value never written would fail the comparison.
    EXPECT_EQ(stored("ProjectFolder"), QString());
    EXPECT_EQ(stored("UpdateReminder"), QStringLiteral("7"));
    EXPECT_EQ(stored("NSC"), QStringLiteral("16"));
    EXPECT_EQ(stored("Region"), QStringLiteral("0"));
    EXPECT_EQ(stored("TerminalBoard"), QStringLiteral("0"));
    EXPECT_EQ(stored("ACTIVE_DB"), QStringLiteral("STD.TVPSIMDATA"));
    EXPECT_EQ(stored("L50"), QStringLiteral("1"));
    for (const TSetupCheckBox& box : SetupCheckBoxes())
        EXPECT_TRUE(stored(QString::fromLatin1(box.value))) << box.value;
    EXPECT_EQ(dialog->intDatabaseNewSelected, dialog->intDatabaseOrgSelected);
}

// Stored positions the lists can't show are corrected on Accept: Region 12 becomes 0 and NSC 300
// becomes 254, while TerminalBoard 2 is kept. Each reminder position maps to a number of days, so
// position 2 is stored as "30".
TEST_F(OptionsDialogTest, FolderReminderAndStoredListPositions)
{
    store("Region", "12");
    store("TerminalBoard", "2");
    store("NSC", "300");
    make();
    const struct {
        int position;
        const char* days;
        int32_t reloaded;
    } reminders[] = {{0, "0", 0}, {1, "7", 7}, {2, "30", 30}};
    for (const auto& r : reminders) {
        show([&](TPSetup& d) {
            // A disabled combo box still accepts setCurrentIndex, so this works while the update
            // check is on and the list is greyed.
            d.UpdateReminder->setCurrentIndex(r.position);
            // A second script inside the one show() holds; it covers the folder question for this
            // edit only.
            modal::ScriptedAnswers folder;
            folder.handle(file_dialogs::kSelectFolderKind, [](modal::Question& q) {
                // The chosen folder travels back in the question's details, so it must be set
                // before mrOk is returned.
                q.details[file_dialogs::kFolder] = QStringLiteral("/srv/projects");
                return mrOk;
            });
            d.FolderSelectButton->click();
            EXPECT_EQ(folder.asked().size(), 1u);
        });
        EXPECT_EQ(stored("UpdateReminder"), QString::fromLatin1(r.days));
        EXPECT_EQ(dialog->AUTO_UPDATE_REMINDER, r.reloaded);
    }
    EXPECT_EQ(dialog->ProjectFolderDefault, QStringLiteral("/srv/projects"));
    EXPECT_EQ(stored("Region"), QStringLiteral("0")); // shown as its first item, stored as such
    EXPECT_EQ(stored("TerminalBoard"), QStringLiteral("2"));
    EXPECT_EQ(stored("NSC"), QStringLiteral("254"));

    // A cancelled folder choice keeps the folder; Cancel writes nothing.
    show(
        [](TPSetup& d) {
            modal::ScriptedAnswers folder;
            folder.setDefaultAnswer(mrCancel);
            d.FolderSelectButton->click();
            EXPECT_EQ(d.ProjectFolder->text(), QStringLiteral("/srv/projects"));
            // Both edits differ from what is stored, so the checks after Cancel would catch either
            // one being written.
            d.ProjectFolder->setText(QStringLiteral("/elsewhere"));
            d.CheckBox("L7")->setChecked(false);
        },
        false);
    EXPECT_EQ(stored("ProjectFolder"), QStringLiteral("/srv/projects"));
    EXPECT_EQ(stored("L7"), QStringLiteral("1"));
    EXPECT_TRUE(dialog->AUTO_OVERVIEW);
    // Showing again shows what is stored.
    show([](TPSetup& d) { EXPECT_EQ(d.ProjectFolder->text(), QStringLiteral("/srv/projects")); }, false);
}

// Table slots count from 1 and include the unreadable file, while the combo box lists only the
// usable ones from 0. So OLD is slot 1 and absent from the list, STD is slot 2 at index 0, and
// EXTRA is slot 3 at index 1.
TEST_F(OptionsDialogTest, TheDatabaseChosenIsTheOneShown)
{
    // An unreadable file precedes the two that can be used.
    databases(
        {{"OLD.TVPSIMDATA", "Old", false}, {"STD.TVPSIMDATA", "Standard", true}, {"EXTRA.TVPSIMDATA", "Extra", true}});
    // Lower case on purpose: the name must match STD.TVPSIMDATA regardless of case.
    store("ACTIVE_DB", "std.tvpsimdata");
    make();
    show([](TPSetup& d) {
        // A failed ASSERT leaves only this lambda; show() still clicks Save and the checks below
        // still run.
        ASSERT_EQ(d.Database_Selection->count(), 2);
        EXPECT_EQ(d.Database_Selection->itemText(0), QStringLiteral("Standard"));
        EXPECT_EQ(d.Database_Selection->currentText(), QStringLiteral("Standard"));
        d.Database_Selection->setCurrentIndex(1);
    });
    EXPECT_EQ(stored("ACTIVE_DB"), QStringLiteral("EXTRA.TVPSIMDATA"));
    EXPECT_EQ(dialog->intDatabaseOrgSelected, 2);
    EXPECT_EQ(dialog->intDatabaseNewSelected, 3);
    EXPECT_EQ(dialog->Active_DB_Name, QStringLiteral("EXTRA.TVPSIMDATA"));

    // A stored name that is not in the list shows the first entry, and Accept stores it.
    store("ACTIVE_DB", "GONE.TVPSIMDATA");
    show([](TPSetup& d) { EXPECT_EQ(d.Database_Selection->currentIndex(), 0); });
    EXPECT_EQ(stored("ACTIVE_DB"), QStringLiteral("STD.TVPSIMDATA"));
    EXPECT_EQ(dialog->intDatabaseNewSelected, dialog->intDatabaseOrgSelected);

    // Takes a table slot, not a combo index, and stores at once without a showing. Slot 1 is
    // accepted although its record is marked not valid.
    dialog->SetActiveDB(3);
    EXPECT_EQ(stored("ACTIVE_DB"), QStringLiteral("EXTRA.TVPSIMDATA"));
    dialog->SetActiveDB(1);
    EXPECT_EQ(stored("ACTIVE_DB"), QStringLiteral("OLD.TVPSIMDATA"));
    dialog->SetActiveDB(9); // no such entry: nothing changes
    EXPECT_EQ(stored("ACTIVE_DB"), QStringLiteral("OLD.TVPSIMDATA"));
}

// databases() is not called here, so the dialog sees whatever table the test started with; that
// makes it depend on TearDown() restoring the table after other tests.
TEST_F(OptionsDialogTest, WithoutADatabaseListAcceptKeepsTheDatabase)
{
    store("ACTIVE_DB", "STD.TVPSIMDATA");
    make();
    show([](TPSetup&) {});
    EXPECT_EQ(dialog->intDatabaseNewSelected, dialog->intDatabaseOrgSelected);
    EXPECT_EQ(stored("ACTIVE_DB"), QStringLiteral("STD.TVPSIMDATA"));
}

// Refusing at the save question (second row) puts the old database back in the store. Declining
// the restart itself (third row) keeps the new one stored and never reaches the save question.
TEST_F(OptionsDialogTest, AnotherDatabaseOffersTheRestart)
{
    databases({{"STD.TVPSIMDATA", "Standard", true}, {"EXTRA.TVPSIMDATA", "Extra", true}});
    const struct {
        bool choose;       // another database chosen in the dialog
        int answer;        // to "restart now?"
        bool saveClosed;   // the save question's result
        int questions;     // restart questions asked
        int saveQuestions; // save questions asked
        bool restarted;
        const char* database; // stored afterwards
    } rows[] = {
        {true, mrYes, true, 1, 1, true, "EXTRA.TVPSIMDATA"},
        {true, mrYes, false, 1, 1, false, "STD.TVPSIMDATA"},
        {true, mrCancel, true, 1, 0, false, "EXTRA.TVPSIMDATA"},
        {false, mrYes, true, 0, 0, false, "STD.TVPSIMDATA"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.choose << " " << r.answer << " " << r.saveClosed);
        // The row before may have left EXTRA stored; starting afresh makes STD the current
        // database for every row.
        testing_support::useFreshSettings();
        TPSetup& d = make();
        int saveQuestions = 0;
        bool restarted = false;
        std::vector<bool> active;
        TOptionsCommandCalls calls;
        calls.checkProjectActiveSave = [&] {
            ++saveQuestions;
            return r.saveClosed;
        };
        calls.restartProgram = [&] { restarted = true; };
        calls.projectActive = [] { return true; };
        calls.rebuildOverview = [] { ADD_FAILURE() << "the access options did not change"; };
        calls.setMainFormActive = [&](bool on) { active.push_back(on); };

        modal::ScriptedAnswers answers;
        // RunOptionsCommand shows the dialog itself, so the script is set up here instead of
        // through show().
        answers.handle(kOptionsDialogKind, [&](modal::Question&) {
            if (r.choose)
                d.Database_Selection->setCurrentIndex(1);
            d.Save->click();
            return d.result();
        });
        answers.handle(messages::kMessageKind, [&](modal::Question& q) {
            EXPECT_EQ(q.text, QStringLiteral("Product Database"));
            EXPECT_EQ(q.mode, 3);
            return r.answer;
        });
        RunOptionsCommand(d, calls);
        EXPECT_EQ(answers.count(messages::kMessageKind), r.questions);
        EXPECT_EQ(saveQuestions, r.saveQuestions);
        EXPECT_EQ(restarted, r.restarted);
        EXPECT_EQ(stored("ACTIVE_DB"), QString::fromLatin1(r.database));
        // The main form is switched off and on again exactly once, whichever way the questions
        // were answered.
        EXPECT_EQ(active, (std::vector<bool>{false, true}));
        dialog.reset();
    }
}

// The grid has a row per version, series by series: two for the first and one for the second. The
// value 2 * 65536 + 5 is shown as its high and low 16-bit halves, "2 / 5", whereas 1010 is shown
// as it is. A missing DLL version leaves an empty last column but keeps its tab.
TEST_F(OptionsDialogTest, VersionGridAndItsCopy)
{
    Drive_Series_Rec max, pro;
    max.display_name = QStringLiteral("Tivera Max");
    pro.display_name = QStringLiteral("Tivera Pro");
    Inverter_Flash_Version_Rec v1, v2, v3;
    v1.flash_version = 1010;
    v1.strExtDLLVersion = QStringLiteral("R12");
    v2.flash_version = 1020;
    v3.flash_version = 2 * 65536 + 5;
    v3.strExtDLLVersion = QStringLiteral("00105");
    max.Flash_Series[1] = &v1;
    max.Flash_Series[2] = &v2;
    max.Flash_Version_Total = 2;
    pro.Flash_Series[1] = &v3;
    pro.Flash_Version_Total = 1;
    Product_Series[1] = &max;
    Product_Series[2] = &pro;
    Product_Series_Count = 2;
    const QString expected =
        QStringLiteral("Tivera Max\t1010\tR12\r\nTivera Max\t1020\t\r\nTivera Pro\t2 / 5\t00105\r\n");

    make();
    show(
        [&](TPSetup& d) {
            EXPECT_EQ(d.VersionGrid->rowCount(), 3);
            EXPECT_EQ(d.VersionGridText(), expected);
            auto keyUp = [&](QObject* target, Qt::KeyboardModifiers mods) {
                QKeyEvent e(QEvent::KeyRelease, Qt::Key_C, mods);
                // sendEvent delivers before it returns and takes no ownership, so the event can
                // live on the stack and the clipboard can be checked right after.
                QCoreApplication::sendEvent(target, &e);
            };
            QClipboard* clipboard = QApplication::clipboard();
            // A marker text, so an untouched clipboard can be told from one that was copied to.
            clipboard->setText(QStringLiteral("before"));
            d.SetupTabs->setCurrentIndex(TPSetup::DialogsPage);
            keyUp(&d, Qt::ControlModifier);
            EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
            d.SetupTabs->setCurrentIndex(TPSetup::DataPage);
            // Only plain Ctrl+C copies; with Shift added the marker must survive, even on the
            // right page.
            keyUp(d.VersionGrid, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
            keyUp(d.VersionGrid, Qt::ControlModifier);
            EXPECT_EQ(clipboard->text(), expected);
            // Puts the marker back, or the text left by the key press would pass for the button's
            // copy.
            clipboard->setText(QStringLiteral("before"));
            d.btnCopyversion->click();
            EXPECT_EQ(clipboard->text(), expected);
        },
        false);
}

TEST_F(OptionsDialogTest, UpdateCheckProxyAndHelp)
{
    make();
    show(
        [&](TPSetup& d) {
            QCheckBox* l50 = d.CheckBox("L50");
            EXPECT_TRUE(l50->isChecked());
            EXPECT_FALSE(d.UpdateReminder->isEnabled()); // a reminder only while the check is off
            l50->click();
            EXPECT_TRUE(d.UpdateReminder->isEnabled());
            // Checks the box again, so that the proxy page turning it off is a visible change.
            l50->click();
            proxyNotification = false;
            d.lnkProxy->Click();
            EXPECT_EQ(proxyShown, 1);
            EXPECT_FALSE(l50->isChecked()); // the proxy page's choice
            EXPECT_TRUE(d.UpdateReminder->isEnabled());
            d.btnHelp->click();
        },
        false);
    EXPECT_EQ(helpTopics, QStringList{help_topic::Program_Setup});
    // Tests for absence, not for "0": after Cancel the value must never have been written.
    EXPECT_FALSE(stored("L50")); // cancelled
}

// The options pages the dialog hides stay hidden whatever keys move between
// the pages.
TEST_F(OptionsDialogTest, ThePageKeysShowOnlyThePagesWithTabs)
{
    make();
    show(
        [&](TPSetup& d) {
            QTabWidget* pages = d.SetupTabs;
            QStringList hidden;
            for (const Qt::KeyboardModifiers keys :
                 {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
                // count() includes the hidden pages, so there are at least as many presses in each
                // direction as there are pages to visit.
                for (int press = 0; press < pages->count(); ++press) {
                    // The current page is looked up afresh for each press, since the press before
                    // may have changed it.
                    QTest::keyClick(pages->currentWidget(), Qt::Key_Tab, keys);
                    // Collects the titles instead of failing at once, so a failure lists every
                    // hidden page that came up.
                    if (!pages->isTabVisible(pages->currentIndex()))
                        hidden << pages->tabText(pages->currentIndex());
                }
            }
            EXPECT_EQ(hidden, QStringList());
        },
        false);
}

} // namespace
