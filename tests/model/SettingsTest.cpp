/*
 * Checks how values pass through TReg into platform::SettingsStore and back, and how that store
 * treats its file. The Settings tests share a fixture that points one TReg at the setup key before
 * each test. They put values in either through TReg or straight into the store, so the typed
 * readers also meet text that the typed writers would not produce. The SettingsFile tests build
 * their own stores over scratch files, to see when the file is written and how odd lines are
 * parsed.
 */
#include "TestSupport.h"
#include "model/ProgramGlobals.h"
#include "model/TranslationConstVariables.h"
#include "model/TranslationHandling.h"
#include "model/uReg.h"
#include "platform/SettingsStore.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::useFreshSettings();
        reg.setPath(kSetupKeyPath);
    }
    // Goes past TReg's typed writers but uses the section path that reg.KeyPath gives for PRG, so
    // that raw text such as "yes" or an empty value lies where reg looks for it.
    void store(const char* name, const QString& value)
    {
        platform::SettingsStore::user().write(reg.KeyPath(QStringLiteral("PRG")), QString::fromLatin1(name), value);
    }
    TReg reg;
};

TEST_F(Settings, ReadsFallBackToDefaults)
{
    // Each text is read once as a boolean with default true and once as an integer with default
    // 77. "-1" is a valid integer yet reads as false, while "2" is true. "yes" and the empty text
    // are not numbers, so both readers give their defaults, and "$10" is hexadecimal 16.
    const struct {
        const char* stored;
        bool boolean;
        int32_t integer;
    } cases[] = {{"2", true, 2}, {"0", false, 0}, {"-1", false, -1}, {"yes", true, 77}, {"$10", true, 16},
                 {"", true, 77}};
    for (const auto& c : cases) {
        store("V", QString::fromLatin1(c.stored));
        EXPECT_EQ(reg.ReadBoolean("PRG", "V", true), c.boolean) << c.stored;
        EXPECT_EQ(reg.ReadInteger("PRG", "V", 77), c.integer) << c.stored;
    }
    EXPECT_EQ(reg.ReadInteger("PRG", "Missing", 5), 5);
    EXPECT_EQ(reg.ReadString("Nowhere", "X", "dflt"), QStringLiteral("dflt"));
    reg.setSection(QStringLiteral("Nowhere"));
    EXPECT_FALSE(reg.Open()); // the read did not create the section
}

TEST_F(Settings, WritesRoundTripAsText)
{
    reg.WriteBoolean("PRG", "B", true);
    reg.WriteInteger("PRG", "I", -42);
    // Holds the characters that could upset a line-based file: the equals sign between name and
    // value, a backslash, a line break, the brackets of a section header and a letter outside
    // ASCII.
    const QString awkward = QStringLiteral("a=b\\c\nline [two] \u00e9");
    reg.WriteString("PRG", "S", awkward);
    platform::SettingsStore::user().reload(); // read back from the file
    // Reading typed values back with ReadString shows the text that was stored: true is kept as
    // "1".
    EXPECT_EQ(reg.ReadString("PRG", "B", ""), QStringLiteral("1"));
    EXPECT_EQ(reg.ReadString("PRG", "I", ""), QStringLiteral("-42"));
    EXPECT_EQ(reg.ReadString("PRG", "S", ""), awkward);
    reg.setSection(QStringLiteral("PRG"));
    EXPECT_TRUE(reg.Open());
}

// A value a person edits in the file while the program runs is read when
// the reader asks for the file as it is now.
TEST_F(Settings, AnEditOfTheFileIsReadWhenAskedFor)
{
    reg.WriteInteger("PRG", "Port", 6160);
    reg.WriteInteger("PRG", "Other", 1);
    const QString file = platform::SettingsStore::user().fileName();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    // The edit below works on this exact text. Stopping here keeps a change in the file's format
    // from looking like a failure to reread.
    ASSERT_TRUE(text.contains("Port=6160"));
    text.replace("Port=6160", "Port=46161");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();

    EXPECT_EQ(reg.ReadInteger("PRG", "Port", 0), 6160); // what was read stays until asked for
    reg.ReadFileAgainIfChanged();
    EXPECT_EQ(reg.ReadInteger("PRG", "Port", 0), 46161);
    // Rereading must keep the values that the edit did not touch.
    EXPECT_EQ(reg.ReadInteger("PRG", "Other", 0), 1);
}

TEST_F(Settings, TrailingSeparatorInPathIsTheSameKey)
{
    TReg other;
    // Writing through the path with the extra backslash and reading through the one without shows
    // that both reach one section; the equal KeyPath results show that the separator is not
    // doubled.
    other.setPath(kSetupKeyPath + QStringLiteral("\\"));
    other.WriteInteger("COMM", "Port", 3);
    EXPECT_EQ(reg.ReadInteger("COMM", "Port", 0), 3);
    EXPECT_EQ(other.KeyPath("COMM"), reg.KeyPath("COMM"));
}

TEST_F(Settings, RootsAreSeparate)
{
    TReg machine;
    machine.setPath(kSetupKeyPath);
    machine.setRoot(TRoot::rHKEY_LOCAL_MACHINE);
    machine.WriteInteger("PRG", "X", 1);
    // The default 0 comes back, because the 1 was written under the machine root while reg still
    // has the root it started with.
    EXPECT_EQ(reg.ReadInteger("PRG", "X", 0), 0);
}

TEST_F(Settings, LanguageIsAlwaysEnglish)
{
    // A stored 2 is not taken over: the index is 1 after construction, and asking to store 2 puts
    // "1" in its place.
    store("Language", QStringLiteral("2"));
    TTranslationHandlingForm handling;
    EXPECT_EQ(handling.intLanguageIndex, 1);
    handling.StoreLanguageIndex(2);
    EXPECT_EQ(reg.ReadString("PRG", "Language", ""), QStringLiteral("1"));

    TTranslationFormVariables constants;
    EXPECT_EQ(strWait_Processing_Dependencies, QStringLiteral("Please wait processing dependencies"));
    EXPECT_EQ(strPROGRAM_ID_CMM, QStringLiteral("Ctrlmate Mobile"));
    EXPECT_EQ(strPROGRAM_ID_CMM2, QStringLiteral("Ctrlmate Mobile"));
    EXPECT_EQ(strFile_Id_Prg, QStringLiteral("PARAMETERS KCM"));
    EXPECT_EQ(Day_Names[1], QStringLiteral("Monday"));
    // An id without a text gives an empty string, not the id itself.
    EXPECT_TRUE(constants.siLang1.text(QStringLiteral("IDS_999")).isEmpty());
}

TEST(SettingsFile, ABatchWritesTheFileOnceAtItsEnd)
{
    const QString file = testing_support::scratchFolder() + "/batch.ini";
    // A file from an earlier run would fill the store with old values, and writing a value equal
    // to the stored one counts as no change.
    QFile::remove(file);
    platform::SettingsStore store(file);
    ASSERT_TRUE(store.write("A", "first", "1"));
    // Taken after the first write, so the later differences count only what the batches cause.
    const int64_t before = store.fileWrites();
    {
        const platform::SettingsBatch batch(store);
        for (int i = 0; i < 60; ++i)
            EXPECT_TRUE(store.write("A\\B", QStringLiteral("V%1").arg(i), QString::number(i)));
        {
            // The end of an inner batch must not write the file; only the end of the outermost one
            // does. The unchanged count checked after this block shows it.
            const platform::SettingsBatch inner(store);
            store.write("A", "first", "2");
            EXPECT_TRUE(store.remove("A\\B", "V0"));
        }
        EXPECT_EQ(store.read("A", "first"), QStringLiteral("2")); // the values change at once
        EXPECT_EQ(store.fileWrites(), before);
        // A second store on the same file sees only what is on disk, which is still the value
        // written before the batch.
        EXPECT_EQ(platform::SettingsStore(file).read("A", "first"), QStringLiteral("1")); // the file waits
    }
    // Sixty new values, one overwrite and one removal, 62 changes in all, cost a single write of
    // the file.
    EXPECT_EQ(store.fileWrites(), before + 1);
    platform::SettingsStore reread(file);
    EXPECT_EQ(reread.read("A", "first"), QStringLiteral("2"));
    EXPECT_EQ(reread.read("A\\B", "V59"), QStringLiteral("59"));
    EXPECT_FALSE(reread.read("A\\B", "V0"));

    // A batch that changed nothing writes nothing.
    {
        const platform::SettingsBatch batch(store);
        store.write("A", "first", "2");
    }
    EXPECT_EQ(store.fileWrites(), before + 1);
}

TEST(SettingsFile, UnreadableLinesAreSkipped)
{
    const QString file = testing_support::scratchFolder() + "/odd.ini";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text before the first section, the line without an equals sign and the line with an
    // empty name are passed over. The section appears twice and its names differ only in case, so
    // both lines set one value and the later one wins.
    f.write("garbage line\n[A\\B]\nname=value\nnovalue\n=empty name\n[A\\B]\nName=second\n");
    f.close();
    platform::SettingsStore store(file);
    EXPECT_EQ(store.read("A\\B", "name"), QStringLiteral("second"));
    // "A" has no header of its own; it exists because "A\B" lies beneath it.
    EXPECT_TRUE(store.keyExists("A"));
    EXPECT_FALSE(store.keyExists("A\\C"));
}

} // namespace
