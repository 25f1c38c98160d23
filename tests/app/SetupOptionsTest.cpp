/*
 * Checks how setup options move between a TPSetupOptions struct and the user's settings store, and
 * how product links are read from a file into a global table. The fixture gives each options test
 * fresh settings and one registry path; tests plant raw text with store(), call LoadSetupOptions
 * or SaveSetupOptions on the same path, then compare fields or read the text back with stored().
 * Loading is more than a read: it corrects numbers, derives codes from selections, writes to the
 * store and calls the event log switch.
 */
#include "TestSupport.h"
#include "app/dialogs/Setup.h"
#include "model/ProgramGlobals.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace
{

class SetupOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before any access to the store, or values left by an earlier test would be
        // loaded here.
        testing_support::useFreshSettings();
        reg.setPath(kSetupKeyPath);
    }
    // The switch a test sets may hold references to that test's local variables, so it must be
    // gone before another test loads options.
    void TearDown() override { SetEventLogSwitch(nullptr); }
    void store(const QString& name, const QString& value)
    {
        platform::SettingsStore::user().write(reg.KeyPath(kSetupSection), name, value);
    }
    // Empty when nothing is stored under the name, so comparing it with a text also fails for a
    // missing value.
    std::optional<QString> stored(const QString& name)
    {
        return platform::SettingsStore::user().read(reg.KeyPath(kSetupSection), name);
    }
    // Forgets what the store holds in memory, so the next read comes from the file.
    void reloadStore() { platform::SettingsStore::user().reload(); }
    TReg reg;
};

TEST_F(SetupOptionsTest, FreshSettingsGiveTheDefaults)
{
    TPSetupOptions o;
    // Each switch starts at the opposite of its default, so a field the load leaves untouched
    // fails the check below.
    for (const auto& option : SetupBooleanOptions())
        o.*option.field = !option.defaultValue;
    o.NODE_SCAN_MAX = 99;
    LoadSetupOptions(o, reg);
    for (const auto& option : SetupBooleanOptions())
        EXPECT_EQ(o.*option.field, option.defaultValue) << option.value;
    EXPECT_TRUE(o.AUTO_UPDATE); // the update notification is on until the user turns it off
    EXPECT_EQ(o.AUTO_UPDATE_REMINDER, 7);
    EXPECT_EQ(o.NODE_SCAN_MAX, 16);
    EXPECT_EQ(o.ProjectFolderDefault, QString());
    EXPECT_EQ(o.Active_DB_Name, QStringLiteral("STD.TVPSIMDATA"));
    EXPECT_EQ(o.LastDriveSeriesName, QStringLiteral("Tivera Max"));
    EXPECT_EQ(o.intDefRegionSelectionBase, 0);
    EXPECT_EQ(o.intDefRegionSelection, RegionCodeFromSelection(0));
    EXPECT_EQ(o.intDefTerminalBoardSelection, TerminalBoardFromSelection(0));
    EXPECT_EQ(stored("L15A"), QStringLiteral("0")); // loading writes it
}

TEST_F(SetupOptionsTest, EveryOptionRoundTripsThroughTheStore)
{
    TPSetupOptions saved;
    for (const auto& option : SetupBooleanOptions())
        saved.*option.field = !option.defaultValue;
    // Loading leaves these two off whatever is stored, so a saved true could not come back.
    saved.FACTORY_ENABLED = false;
    saved.VIEW_PARAMETERS_INDEPENDENT_OF_ACCESS_LEVEL = false;
    saved.AUTO_UPDATE = false;
    saved.AUTO_UPDATE_REMINDER = 30;
    // The spaces and the equals sign must survive being written to the file and read again.
    saved.ProjectFolderDefault = QStringLiteral("/home/user/projects = mine");
    saved.NODE_SCAN_MAX = 200;
    // Only the selection is set; the region code and the terminal board are derived from it on
    // loading, here from 3.
    saved.intDefRegionSelectionBase = 3;
    saved.intDefTerminalBoardSelectionBase = 3;
    saved.Active_DB_Name = QStringLiteral("EXTRA.TVPSIMDATA");
    SaveSetupOptions(saved, reg);
    reloadStore();

    TPSetupOptions loaded;
    LoadSetupOptions(loaded, reg);
    for (const auto& option : SetupBooleanOptions())
        EXPECT_EQ(loaded.*option.field, saved.*option.field) << option.value;
    EXPECT_FALSE(loaded.AUTO_UPDATE);
    EXPECT_EQ(stored("L50"), QStringLiteral("0"));
    EXPECT_EQ(loaded.AUTO_UPDATE_REMINDER, 30);
    EXPECT_EQ(loaded.ProjectFolderDefault, saved.ProjectFolderDefault);
    EXPECT_EQ(loaded.NODE_SCAN_MAX, 200);
    EXPECT_EQ(loaded.intDefRegionSelectionBase, 3);
    EXPECT_EQ(loaded.intDefRegionSelection, RegionCodeFromSelection(3));
    EXPECT_EQ(loaded.intDefTerminalBoardSelectionBase, 3);
    EXPECT_EQ(loaded.intDefTerminalBoardSelection, TerminalBoardFromSelection(3));
    EXPECT_EQ(loaded.Active_DB_Name, saved.Active_DB_Name);
}

TEST_F(SetupOptionsTest, FactoryAndAccessLevelOptionsStayOff)
{
    store("L15A", "1");
    store("L42", "1");
    TPSetupOptions o;
    LoadSetupOptions(o, reg);
    EXPECT_FALSE(o.FACTORY_ENABLED);
    EXPECT_FALSE(o.VIEW_PARAMETERS_INDEPENDENT_OF_ACCESS_LEVEL);
    EXPECT_EQ(stored("L15A"), QStringLiteral("0"));
    // The field is false at this point, yet saving must not write that over the stored 1.
    SaveSetupOptions(o, reg);
    EXPECT_EQ(stored("L42"), QStringLiteral("1")); // the dialog's check box state is kept
}

TEST_F(SetupOptionsTest, NumbersAreClampedOrReset)
{
    // Out-of-range reminders and node counts move to a permitted value (300 becomes 254), text
    // that is no whole number gives the default (12x becomes 16, not 12), and a selection outside
    // its list falls back to 0 instead of the nearest entry.
    const struct {
        const char* name;
        const char* value;
        int32_t TPSetupOptions::*field;
        int32_t expected;
    } rows[] = {
        {"UpdateReminder", "45", &TPSetupOptions::AUTO_UPDATE_REMINDER, 30},
        {"UpdateReminder", "-3", &TPSetupOptions::AUTO_UPDATE_REMINDER, 0},
        {"UpdateReminder", "soon", &TPSetupOptions::AUTO_UPDATE_REMINDER, 7},
        {"NSC", "0", &TPSetupOptions::NODE_SCAN_MAX, 1},
        {"NSC", "300", &TPSetupOptions::NODE_SCAN_MAX, 254},
        {"NSC", "12x", &TPSetupOptions::NODE_SCAN_MAX, 16},
        {"Region", "12", &TPSetupOptions::intDefRegionSelectionBase, 0},
        {"Region", "-1", &TPSetupOptions::intDefRegionSelectionBase, 0},
        {"Region", "8", &TPSetupOptions::intDefRegionSelectionBase, 8},
        {"TerminalBoard", "7", &TPSetupOptions::intDefTerminalBoardSelectionBase, 0},
        {"TerminalBoard", "2", &TPSetupOptions::intDefTerminalBoardSelectionBase, 2},
    };
    for (const auto& r : rows) {
        store(QString::fromLatin1(r.name), QString::fromLatin1(r.value));
        TPSetupOptions o;
        LoadSetupOptions(o, reg);
        EXPECT_EQ(o.*r.field, r.expected) << r.name << " " << r.value;
    }
    // The rows share one store, so the last row's terminal board 2 is still there; reordering the
    // rows would change this result.
    TPSetupOptions o;
    LoadSetupOptions(o, reg);
    EXPECT_EQ(o.intDefTerminalBoardSelection, TerminalBoardFromSelection(2));
}

TEST_F(SetupOptionsTest, ReminderListPositions)
{
    // Days between two choices go down to the lower one: 29 gives position 1, which stands for 7
    // days.
    const struct {
        int32_t days;
        int32_t position;
        int32_t storedDays;
    } rows[] = {{-3, 0, 0}, {0, 0, 0}, {1, 1, 7}, {7, 1, 7}, {29, 1, 7}, {30, 2, 30}, {45, 2, 30}};
    for (const auto& r : rows) {
        EXPECT_EQ(UpdateReminderPosition(r.days), r.position) << r.days;
        EXPECT_EQ(UpdateReminderDays(UpdateReminderPosition(r.days)), r.storedDays) << r.days;
    }
}

TEST_F(SetupOptionsTest, EventLogSwitchesTheCrashReporter)
{
    std::vector<bool> switched;
    SetEventLogSwitch([&](bool on) { switched.push_back(on); });
    store("L11", "1");
    TPSetupOptions o;
    LoadSetupOptions(o, reg);
    // One load must call the switch exactly once.
    EXPECT_EQ(switched, std::vector<bool>{true});
}

TEST_F(SetupOptionsTest, CreatingTheFormLoadsTheOptions)
{
    store("L7", "0");
    store("NSC", "300");
    EXPECT_TRUE(SetupOptions().AUTO_OVERVIEW); // the defaults while there is no form
    {
        // The inner scope ends the form, after which SetupOptions() must give the defaults again
        // although the store still holds L7 as 0.
        TPSetup form;
        EXPECT_FALSE(form.AUTO_OVERVIEW);
        EXPECT_EQ(form.NODE_SCAN_MAX, 254);
        EXPECT_EQ(form.REGIST.Path(), kSetupKeyPath);
        EXPECT_FALSE(SetupOptions().AUTO_OVERVIEW);
    }
    EXPECT_TRUE(SetupOptions().AUTO_OVERVIEW);
}

TEST(ProductLinks, ReadFromTheProgramFolder)
{
    const QString folder = testing_support::scratchFolder() + "/links";
    QDir().mkpath(folder);
    QFile file(folder + "/product.ucm");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The section number is the table index. Section 3 tries spaces, a lower-case key and quotes,
    // and its second ProductURL must not replace the first.
    file.write("[1]\r\nProductURL=https://example.test/a\r\n"
               "[ 3 ]\r\n productURL = \"https://example.test/c\" \r\nProductURL=https://example.test/second\r\n"
               "[9]\r\nProductURL=https://example.test/nine\r\n"
               "[8]\r\nOther=x\r\nProductURL=https://example.test/h\r\n");
    file.close();
    const int32_t savedIndex = Locale_Url_Index;
    // Entry 0 takes the link of this index, so it must equal entry 3 after loading.
    Locale_Url_Index = 3;
    Product_Link_Table[5] = QStringLiteral("left over");
    LoadProductLinks(folder);
    EXPECT_EQ(Product_Link_Table[1], QStringLiteral("https://example.test/a"));
    EXPECT_EQ(Product_Link_Table[3], QStringLiteral("https://example.test/c"));
    EXPECT_EQ(Product_Link_Table[8], QStringLiteral("https://example.test/h"));
    EXPECT_EQ(Product_Link_Table[5], QString());
    EXPECT_EQ(Product_Link_Table[0], QStringLiteral("https://example.test/c"));

    // A folder without the file must empty the whole table, not keep the links just loaded.
    LoadProductLinks(folder + "/missing");
    for (const QString& link : Product_Link_Table)
        EXPECT_TRUE(link.isEmpty());
    // The index is global, so later tests in the same process would otherwise see 3.
    Locale_Url_Index = savedIndex;
}

} // namespace
