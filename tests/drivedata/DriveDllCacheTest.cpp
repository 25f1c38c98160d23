// The drive data libraries of the program folder read into
// DLLFlash_Version_Table, and the library cache file that lets a start skip
// loading them: reused while nothing changed, rebuilt when a library, the
// region or the file itself changed.

#include "drivedata/DriveDllCache.h"
#include "drivedata/DriveDllBinding.h"
#include "drivedata/DriveDllCacheFile.h"
#include "drivedata/DriveDllCacheLocation.h"
#include "drivedata/DriveDllFileVersion.h"
#include "drivedata/DriveDllRead.h"

#include "SampleDriveLibraryFixture.h"
#include "TestSupport.h"
#include "model/Catalogue.h"
#include "model/DatabaseMessages.h"
#include "model/ProgramGlobals.h"
#include "model/uReg.h"
#include "platform/ModalSeam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The five digits after the underscore matter to the tests: TVP_01013.so yields the series TVP and
// the flash version 1013. addLibrary() copies this one binary under whatever name it is given, so
// a differently named copy still holds the same library inside.
const QString kSample = QStringLiteral("TVP_01013.so");

// Gives a test its own program folder, user cache folder and settings, and plays program starts in
// it. A test usually adds libraries, calls start() to fill the table and write the cache, disturbs
// something, then calls start() again and compares the number of libraries opened, the table and
// the cache text. The table, the settings and the environment variables are global to the process,
// so clear() and freshFolder() must reset them between cases.
class DriveDllCache : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The old value has to be taken before freshFolder(), which overwrites Program_Folder.
        savedFolder_ = Program_Folder;
        freshFolder();
    }
    void TearDown() override
    {
        clear();
        Program_Folder = savedFolder_;
    }
    // A new empty program folder with fresh settings (each case of a table gets one).
    void freshFolder()
    {
        // Clearing comes first, so the library and table of the previous case are given up before
        // Program_Folder moves on. The random folder name means that files and access modes left
        // by an earlier case can't reach this one.
        clear();
        testing_support::useFreshSettings();
        folder = testing_support::scratchFolder() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QDir().mkpath(folder);
        Program_Folder = folder;
        // The user's cache folder of its own.
        cacheHome = folder + QStringLiteral("-cache");
        // The cache folder lies beside the program folder, not in it, so a test can take write
        // access from one and leave it on the other.
        QDir().mkpath(cacheHome);
        qputenv("XDG_CACHE_HOME", cacheHome.toLocal8Bit());
    }
    void clear()
    {
        // Both variables steer the sample library. If a value stayed set, the next case would load
        // a library that fails or names itself differently.
        qunsetenv("TVSIM_DRIVELIB_FAIL");
        qunsetenv("TVSIM_DRIVELIB_IDENTITY");
        FreeDriveDll();
        ClearDllFlashVersionTable();
    }

    // A copy of the sample library in the program folder.
    void addLibrary(const QString& name = kSample)
    {
        ASSERT_TRUE(QFile::copy(testing_support::sampleProgramFolder() + u'/' + kSample, folder + u'/' + name));
    }
    // Stores the raw selection, which is not the region code itself: the rebuild test relies on
    // selection 1 giving region code 0 and selection 8 giving region code 1.
    void setRegionSelection(int32_t selection)
    {
        TReg reg;
        reg.setPath(kSetupKeyPath);
        reg.WriteInteger(QStringLiteral("PRG"), QStringLiteral("Region"), selection);
    }
    // One program start: the libraries it opened.
    int64_t start()
    {
        // DriveDllOpenCount() is a running total for the process, so the result is the difference
        // around the build: 0 means the cache was taken, 1 that the single library was loaded
        // again. The table is not cleared here, so a second start also shows that the build
        // replaces the old entries and does not add to them. The build is expected to report
        // success in every test, even where no cache can be written.
        const int64_t before = DriveDllOpenCount();
        EXPECT_TRUE(BuildDriveDllCache());
        return DriveDllOpenCount() - before;
    }
    QString cachePath() const { return folder + QStringLiteral("/DATALIB_CMTIVERA_EN.DAT"); }
    QString userCachePath() const { return cacheHome + QStringLiteral("/tvsim/DATALIB_CMTIVERA_EN.DAT"); }
    QByteArray cacheText() const
    {
        // A missing or unreadable file gives an empty array, so a test that uses the text as its
        // reference should first assert that it isn't empty.
        QFile f(cachePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeCache(const QByteArray& text) const
    {
        // Truncates the file in place, so an existing file keeps its owner and mode; the cases
        // that plant a summary and then open it to others set the mode afterwards. The text
        // reaches the disk when f is destroyed at the end of the function.
        QFile f(cachePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QStringList seriesInTable() const
    {
        // The table counts from 1 up to and including DLLFlash_Version_Count. The names come in
        // table order, so comparing the list checks the sorting as well as the content.
        QStringList names;
        for (int32_t i = 1; i <= DLLFlash_Version_Count; ++i)
            names << DLLFlash_Version_Table[i].SeriesName;
        return names;
    }
    // The table as the cache writes it, without the fingerprints.
    static QByteArray tableDocument() { return DriveDllCacheDocument(QStringLiteral("-"), 0); }

    QString folder;
    QString cacheHome;

private:
    QString savedFolder_;
    // Built with the variable's value before SetUp() runs. freshFolder() overwrites XDG_CACHE_HOME
    // with qputenv, and TearDown() does not put it back itself.
    const testing_support::ScopedEnvironmentVariable savedCacheHome_{"XDG_CACHE_HOME", qgetenv("XDG_CACHE_HOME")};
};

// Takes the write access to folders away, as a program installed for all
// users has none to its folder: for root by acting as the user nobody (the
// folders in writable become that user's), else by the folders' modes.
class WithoutWriteAccess
{
public:
    WithoutWriteAccess(const QStringList& locked, const QStringList& writable) : locked_(locked)
    {
        // Permission bits don't hold root back, so removing them works only for an ordinary user.
        // For root the locked folders stay untouched: they belong to root, and nobody has no write
        // access to them.
        if (geteuid() != 0) {
            for (const QString& f : locked_)
                QFile::setPermissions(f, kReadOnly);
            return;
        }
        // nobody passes through the test program's private folder to the ones below it.
        QFile::setPermissions(testing_support::scratchFolder(),
                              kOwnerAll | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        // Ownership must change before seteuid, because nobody may not give files away. chown
        // covers just the folder named, not its contents, so whatever a test planted inside keeps
        // its owner.
        for (const QString& f : writable)
            EXPECT_EQ(chown(QFile::encodeName(f).constData(), kNobody, kNobody), 0);
        // Only the effective user changes; the real user stays root. That is what lets the
        // destructor switch back, and why getuid() still answers 0 while the object lives.
        EXPECT_EQ(seteuid(kNobody), 0);
    }
    ~WithoutWriteAccess()
    {
        // The effective user tells which way the constructor went. After the root way, the switch
        // back to 0 has to come before the scratch folder's mode is set again, since nobody
        // doesn't own that folder.
        if (geteuid() != kNobody) {
            for (const QString& f : locked_)
                QFile::setPermissions(f, kOwnerAll | kReadOnly);
            return;
        }
        EXPECT_EQ(seteuid(0), 0);
        QFile::setPermissions(testing_support::scratchFolder(), kOwnerAll);
    }
    // A copy would undo the change twice, the first time while the other object still counts on
    // it.
    WithoutWriteAccess(const WithoutWriteAccess&) = delete;
    WithoutWriteAccess& operator=(const WithoutWriteAccess&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    static constexpr QFileDevice::Permissions kOwnerAll =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // The execute bits stay so that the folder can still be entered and its libraries opened; only
    // creating, replacing and deleting entries in it is prevented.
    static constexpr QFileDevice::Permissions kReadOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                          QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                          QFileDevice::ReadOther | QFileDevice::ExeOther;
    QStringList locked_;
};

// Changes a cache document and signs it again the way the program does.
QByteArray resigned(const QByteArray& text, const std::function<void(pugi::xml_node root)>& change)
{
    pugi::xml_document doc;
    // Keeping the declaration node lets the saved text start with the same declaration, encoding
    // included. Leaving out pugixml's default line end and attribute whitespace conversions keeps
    // such characters in values as they were.
    EXPECT_TRUE(doc.load_buffer(text.constData(), size_t(text.size()), pugi::parse_escapes | pugi::parse_declaration));
    pugi::xml_node root = doc.document_element();
    change(root);
    const auto serialise = [&] {
        std::ostringstream out;
        doc.save(out, "\t", pugi::format_indent, pugi::encoding_utf8);
        return QByteArray::fromStdString(out.str());
    };
    // The signature covers the whole document with FS empty. So FS is emptied first, the MD5 is
    // taken over that text, and the result is put into FS before the document is written a second
    // time. The change must come before this, or the signature would belong to the old content.
    root.attribute("FS").set_value("");
    root.attribute("FS").set_value(MD5HexOfText(QString::fromUtf8(serialise())).toLatin1().constData());
    return serialise();
}

// Reads the version straight from the library file. Anything that holds no usable version record
// must give "-" and must not crash or read outside the data. The fingerprint piece of a library is
// its file name followed by this version, so a change to either one shows.
TEST_F(DriveDllCache, TheVersionRecordIsReadFromTheFileAndAnythingElseHasNone)
{
    addLibrary();
    const QString version = DllFileVersionOf(kSample);
    EXPECT_TRUE(version.startsWith(u"1.0.1013."_qs)) << version.toStdString();
    EXPECT_EQ(DllFingerprintPiece(kSample), kSample + version);

    QFile sample(folder + u'/' + kSample);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray library = sample.readAll();
    QByteArray noSectionTable = library;
    // In a 64-bit ELF header these eight bytes are the offset of the section table. With all bits
    // set the offset exceeds any file size, and adding a length to it would wrap around.
    noSectionTable.replace(0x28, 8, QByteArray(8, '\xff')); // the section table lies past the end
    QByteArray otherSignature = library;
    // The signature is searched for, so the test doesn't depend on where the record lies in the
    // file. A result of -1, when there is none, fails the assertion that follows.
    const qsizetype record = otherSignature.indexOf(QByteArray::fromHex("bd04effe"));
    ASSERT_GT(record, 0);
    otherSignature[record] = '\0';
    for (const auto& [name, bytes] : std::vector<std::pair<const char*, QByteArray>>{
             {"empty", {}},
             {"text", QByteArrayLiteral("not a library at all")},
             {"cut after the header", library.left(64)},
             {"cut in half", library.left(library.size() / 2)},
             {"section table out of the file", noSectionTable},
             {"another signature", otherSignature},
         }) {
        // The cases write over the same file in turn. Truncating removes the rest of a longer
        // predecessor, and the close puts the bytes on disk before the version is read.
        QFile f(folder + QStringLiteral("/X_00001.so"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        EXPECT_EQ(DllFileVersionOf(QStringLiteral("X_00001.so")), u"-"_qs) << name;
    }
    EXPECT_EQ(DllFileVersionOf(QStringLiteral("missing_00001.so")), u"-"_qs);
    // Each argument packs two 16-bit numbers, the high half first: 0x00020003 gives 2.3 and
    // 0x00040005 gives 4.5. In the next line the first number would be 65535, and that is taken as
    // no version.
    EXPECT_EQ(DllFileVersionText(0x00020003, 0x00040005), u"2.3.4.5"_qs);
    EXPECT_EQ(DllFileVersionText(0xFFFF0000, 0), u"-"_qs);
}

// Reads the one library directly, without the cache, and checks the entry field by field. No
// message may be shown on the way, and the library must be unloaded again afterwards. The flash
// version and the display order are both 1013, the number in the file name.
TEST_F(DriveDllCache, TheSampleLibraryBecomesACompleteEntry)
{
    addLibrary();
    modal::ScriptedAnswers answers;
    ReadOneDriveDll(kSample, kDataLanguageEnglish);
    EXPECT_FALSE(DriveDllLoaded());
    EXPECT_TRUE(answers.asked().empty());
    ASSERT_EQ(DLLFlash_Version_Count, 1);
    const Inverter_DLLFlash_Version_Rec& e = DLLFlash_Version_Table[1];
    EXPECT_TRUE(e.boolActive);
    EXPECT_EQ(e.SeriesName, u"TVP"_qs);
    EXPECT_EQ(e.display_name, u"TVP"_qs);
    EXPECT_EQ(e.flash_version, 1013);
    EXPECT_EQ(e.display_order, 1013);
    EXPECT_EQ(e.strDLLVersion, DllFileVersionOf(kSample));
    EXPECT_EQ(e.DLLFileName, folder + u'/' + kSample);
    EXPECT_EQ(e.loiDisplayLanguage, kDataLanguageEnglish);
    EXPECT_EQ(e.Inv_Scan_Adr, 0x24u);
    EXPECT_EQ(e.Inv_Scan_Adr_Data, 0x5654u);
    EXPECT_EQ(e.ZendraSeriesID, u"TVP1"_qs);
    EXPECT_EQ(e.SW_Version_Adr, 0x4Du);
    EXPECT_EQ(e.Inv_Adr_Non_Volatile, 0x900u);
    EXPECT_EQ(e.initmode_address, 0x127u);
    EXPECT_EQ(e.autodependency_address, 0x130u);
    EXPECT_EQ(e.autodependency_ID, u"A1-12"_qs);
    EXPECT_EQ(e.CTRLMethodOPEPrm, u"A1-02,A1-06"_qs);
    EXPECT_EQ(e.Quick_Start_Guide_Link, u"TVP_QuickStartGuide.pdf"_qs);

    ASSERT_EQ(e.Inverter_Model_Total, 6);
    // Models, control methods and presets are counted from 1 like the table itself, so index 2 is
    // the second model and its Num is 2 as well.
    const Inverter_Model_Rec& m = *e.Model_Series[2];
    EXPECT_EQ(m.Num, 2);
    EXPECT_EQ(m.KVA_Data, 0x63);
    EXPECT_EQ(m.actual_name, u"TVP-2A0006"_qs);
    EXPECT_EQ(m.Rating_Voltage, 200);
    // The library shows EZ vector control for 400 V models only: not under its default model.
    ASSERT_EQ(e.ControlMethod_Total, 2);
    EXPECT_EQ(e.ControlMethod_Series[2]->control_method_data, 2);
    EXPECT_EQ(e.ControlMethod_Series[2]->ControlDisplay_position, 3);
    EXPECT_EQ(e.ControlMethod_Series[2]->display_name, u"Open Loop Vector"_qs);
    ASSERT_EQ(e.Initmode_Series_Total, 4);
    EXPECT_EQ(e.Initmode_Series[3]->display_name, u"Pump (Metric)"_qs);
    // Every model has its own name under each of the four presets.
    EXPECT_TRUE(e.boolMultiModelStringsInitMode);
    // The alternative names count from 0, unlike the lists around them: index 0 is the name under
    // the first preset and index 3 the one under the fourth, here with the suffix -E.
    EXPECT_EQ(m.actual_name_based_on_init_mode.intTotalInitMode, 4);
    EXPECT_EQ(m.actual_name_based_on_init_mode.actual_name_KVA[0], u"TVP-2A0006"_qs);
    EXPECT_EQ(m.actual_name_based_on_init_mode.actual_name_KVA[3], u"TVP-2A0006-E"_qs);
}

// Libraries that are not taken, and one that is read only in part.
TEST_F(DriveDllCache, LibrariesTheProgramDoesNotOfferAreDropped)
{
    struct Case {
        const char* what;
        // Goes into TVSIM_DRIVELIB_FAIL: the library function that is to fail, with @ and an id
        // when it should fail for that id only.
        const char* failures;
        // All files are copies of the sample. TVP_01014.so therefore holds a library of version
        // 1013, which is why it is dropped when it stands alone and adds no second entry beside
        // the correctly named file.
        QStringList files;
        int32_t entries;
    };
    const std::vector<Case> cases = {
        {"no monitors", "Mon_GetMonCount", {kSample}, 0},
        {"no drive type", "Ver_GetDriveType", {kSample}, 0},
        {"no scan register", "Get_FixedIDRegNo@1241", {kSample}, 0},
        {"no password", "Ver_GetPassword", {kSample}, 0},
        {"named after another version", "", {u"TVP_01014.so"_qs}, 0},
        {"a second file of the same library", "", {kSample, u"TVP_01014.so"_qs}, 1},
        {"names not of the library pattern", "", {u"TVP_1013.so"_qs, u"libTVP.so"_qs}, 0},
    };
    for (const Case& c : cases) {
        freshFolder();
        // Must follow freshFolder(), whose clear() unsets the variable.
        qputenv("TVSIM_DRIVELIB_FAIL", c.failures);
        for (const QString& f : c.files)
            addLibrary(f);
        const int64_t opened = start();
        EXPECT_EQ(DLLFlash_Version_Count, c.entries) << c.what;
        // A library whose name fits the pattern is opened even if it is then dropped, so the count
        // equals the number of files: two opened and one entry for the second file of the same
        // library. TVP_1013.so has four digits instead of five and libTVP.so has none, so neither
        // is opened. The std::string makes this a comparison of text, not of pointers.
        EXPECT_EQ(opened, c.what == std::string("names not of the library pattern") ? 0 : c.files.size()) << c.what;
    }
}

// When the lookup of id 1501 fails, the user sees one message and the entry stays in the table,
// inactive and without models. Caching it in that state saves the next start from opening the same
// library again.
TEST_F(DriveDllCache, AHalfReadLibraryIsCachedAsInactive)
{
    addLibrary();
    qputenv("TVSIM_DRIVELIB_FAIL", "Get_FixedIDRegNo@1501");
    modal::ScriptedAnswers answers;
    start();
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, u"Software Version Register Number Invalid, trying to use Fixed ID now..."_qs);
    ASSERT_EQ(DLLFlash_Version_Count, 1);
    EXPECT_FALSE(DLLFlash_Version_Table[1].boolActive);
    EXPECT_EQ(DLLFlash_Version_Table[1].Inverter_Model_Total, 0);
    EXPECT_TRUE(cacheText().contains("boolActive=\"false\""));
    // The next start takes the entry from the cache, still inactive.
    EXPECT_EQ(start(), 0);
    ASSERT_EQ(DLLFlash_Version_Count, 1);
    EXPECT_FALSE(DLLFlash_Version_Table[1].boolActive);
}

// Unlike the failed lookup in the previous test, this one leaves the entry active: the message
// appears once, the address stays 0 and the parameter id 1102 is kept in the entry.
TEST_F(DriveDllCache, ARoleWithoutRegisterIsFoundByItsFixedId)
{
    addLibrary();
    // The control method selection A1-02 (id 1102) has no register.
    qputenv("TVSIM_DRIVELIB_FAIL", "Param_GetRegNo@1102");
    modal::ScriptedAnswers answers;
    start();
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text,
              u"Parameter Control Method Register Number Invalid, trying to use Fixed ID now..."_qs);
    ASSERT_EQ(DLLFlash_Version_Count, 1);
    EXPECT_TRUE(DLLFlash_Version_Table[1].boolActive);
    EXPECT_EQ(DLLFlash_Version_Table[1].controlmethod_PrmId, 1102);
    EXPECT_EQ(DLLFlash_Version_Table[1].controlmethod_address, 0u);
}

// The table built from the cache must equal the one built from the library, and taking the cache
// must leave the file's text as it was.
TEST_F(DriveDllCache, ASecondStartTakesTheCacheAndLoadsNoLibrary)
{
    addLibrary();
    EXPECT_EQ(start(), 1);
    ASSERT_EQ(DLLFlash_Version_Count, 1);
    const QByteArray fromLibraries = tableDocument();
    const QByteArray written = cacheText();
    EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));

    EXPECT_EQ(start(), 0);
    ASSERT_EQ(DLLFlash_Version_Count, 1);
    EXPECT_EQ(tableDocument(), fromLibraries);
    // Checked on the records themselves, since comparing documents can only reveal a difference in
    // fields that the document carries.
    EXPECT_EQ(DLLFlash_Version_Table[1].Model_Series[1]->flash_id, 1013);
    EXPECT_EQ(DLLFlash_Version_Table[1].ControlMethod_Series[1]->flash_version, 1013);
    EXPECT_EQ(cacheText(), written);
}

TEST_F(DriveDllCache, AChangedLibrarySetOrRegionRebuildsTheCache)
{
    struct Case {
        const char* what;
        // Gets the fixture as an argument because the table of cases is built before the folder of
        // each case exists.
        std::function<void(DriveDllCache&)> change;
        QStringList series;
    };
    const std::vector<Case> cases = {
        {"a new library",
         [](DriveDllCache& t) { t.addLibrary(u"NEW_00002.so"_qs); },
         {u"NEW"_qs, u"QuillB"_qs, u"TVP"_qs}},
        {"a library removed", [](DriveDllCache& t) { QFile::remove(t.folder + u"/QuillB_00008.so"_qs); }, {u"TVP"_qs}},
        {"another file version",
         [](DriveDllCache& t) {
             QFile f(t.folder + u'/' + kSample);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             QByteArray bytes = f.readAll();
             const qsizetype at = bytes.indexOf(QByteArray::fromHex("bd04effe"));
             ASSERT_GT(at, 0);
             // Raises only the last of the four version numbers. The file name and size stay the
             // same, so the version in the fingerprint has to reveal the change.
             bytes[at + 12] = char(bytes[at + 12] + 1); // the build number
             f.seek(0);
             f.write(bytes);
         },
         {u"QuillB"_qs, u"TVP"_qs}},
        // Region code 1 offers Ranke and drops Quill; any other code the reverse.
        {"region code 1", [](DriveDllCache& t) { t.setRegionSelection(8); }, {u"RankeA"_qs, u"TVP"_qs}},
    };
    for (const Case& c : cases) {
        freshFolder();
        // With this setting the copies take their identity from their file names, so one binary
        // can stand for several series. It has to be set after freshFolder(), which unsets it.
        qputenv("TVSIM_DRIVELIB_IDENTITY", "file");
        setRegionSelection(1); // region code 0
        addLibrary(u"RankeA_00007.so"_qs);
        addLibrary(u"QuillB_00008.so"_qs);
        addLibrary();
        start();
        EXPECT_EQ(seriesInTable(), (QStringList{u"QuillB"_qs, u"TVP"_qs})) << c.what;
        c.change(*this);
        // Listed after the change, since every library present is opened, including those the
        // region then drops: four with the new library, two after the removal, three in the other
        // cases. After the removal RankeA and TVP are both opened, yet only TVP is in the table
        // under region code 0.
        const QStringList libraries = DriveDllFilesInProgramFolder();
        EXPECT_EQ(start(), libraries.size()) << c.what;
        EXPECT_EQ(seriesInTable(), c.series) << c.what;
        // The rebuilt cache must carry the new fingerprint and region, otherwise every later start
        // would load the libraries again.
        EXPECT_EQ(start(), 0) << c.what;
        EXPECT_EQ(seriesInTable(), c.series) << c.what;
    }
}

TEST_F(DriveDllCache, ADamagedOrForeignCacheFileIsRebuilt)
{
    addLibrary();
    start();
    const QByteArray good = cacheText();
    const QByteArray fromLibraries = tableDocument();
    QByteArray digitEdited = good;
    const qsizetype at = digitEdited.indexOf("flash_version=\"1013\"");
    ASSERT_GT(at, 0);
    // The text before the digits, flash_version=", is 15 characters long, so this turns 1013 into
    // 2013. The document is not signed again, so its signature no longer fits.
    digitEdited[at + 15] = '2';
    QByteArray lowerCase = good;
    const qsizetype cs = lowerCase.indexOf("CS=\"") + 4;
    // Skips the four characters of CS=" and rewrites the 32 hex digits. The number is the same but
    // the text is not, and that is enough to refuse the file.
    lowerCase.replace(cs, 32, lowerCase.mid(cs, 32).toLower());

    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"a digit edited", digitEdited},
        {"the library fingerprint in lower case", lowerCase},
        {"cut short", good.left(good.size() * 2 / 3)},
        {"binary", QByteArray(5000, '\x93')},
        {"empty", {}},
        {"foreign XML", QByteArrayLiteral("<?xml version=\"1.0\"?><other CS=\"x\"/>")},
        {"a model missing", resigned(good,
                                     [](pugi::xml_node root) {
                                         // The cases made with resigned() carry a fitting
                                         // signature, so only the checks on the content can refuse
                                         // them. Here one model element is gone while the rest of
                                         // the entry still describes all six.
                                         pugi::xml_node models = root.child("DLL").child("MODELS");
                                         models.remove_child(models.last_child());
                                     })},
        {"a number that is no number",
         resigned(good, [](pugi::xml_node root) { root.child("DLL").attribute("InvModel_Size").set_value("2x"); })},
        {"a negative unsigned value",
         resigned(good, [](pugi::xml_node root) { root.child("DLL").attribute("Inv_Scan_Adr").set_value("-1"); })},
        {"an attribute missing",
         resigned(good, [](pugi::xml_node root) { root.child("DLL").remove_attribute("DLLFileName"); })},
        {"eleven control methods",
         resigned(good, [](pugi::xml_node root) { root.child("DLL").attribute("ControlMethod_Total").set_value(11); })},
        {"1000 libraries", resigned(good,
                                    [](pugi::xml_node root) {
                                        // The document already holds one entry, so 999 copies make
                                        // 1000.
                                        for (int i = 0; i < 999; ++i)
                                            root.append_copy(root.child("DLL"));
                                    })},
    };
    for (const auto& [what, text] : cases) {
        writeCache(text);
        // The table still holds the entries of the previous round. Matching the original exactly
        // shows that nothing half read from the bad file stays behind, and the rewritten file must
        // match the first one byte for byte.
        EXPECT_EQ(start(), 1) << what;
        EXPECT_EQ(tableDocument(), fromLibraries) << what;
        EXPECT_EQ(cacheText(), good) << what;
    }

    // A file too large is not even read.
    writeCache(good);
    QFile big(cachePath());
    // One byte over the limit. The file still begins with the valid document, so its size has to
    // be what refuses it.
    ASSERT_TRUE(big.resize(kMaxDriveDllCacheBytes + 1));
    EXPECT_EQ(start(), 1);
    EXPECT_EQ(cacheText(), good);
}

bool setMode(const QString& path, mode_t m)
{
    return ::chmod(QFile::encodeName(path).constData(), m) == 0;
}
// The library's own entry with a model of its own, or an entry of a series no library serves.
QByteArray ownForged(const QByteArray& good)
{
    // The library fingerprint stays right and the signature is renewed, so nothing inside the
    // document gives the changed model name away. A start has to refuse it for the place, owner or
    // mode of the file.
    return resigned(good, [](pugi::xml_node root) {
        root.child("DLL").child("MODELS").child("MODEL_INFO").attribute("display_name") = "EVIL-MODEL";
    });
}
QByteArray otherSeries(const QByteArray& good, const char* fingerprint)
{
    // With a null fingerprint the document keeps the one of the libraries present; otherwise CS is
    // replaced. The added entry is a full copy of a valid one, so it differs only in its series
    // and display name.
    return resigned(good, [&](pugi::xml_node root) {
        if (fingerprint)
            root.attribute("CS") = fingerprint;
        pugi::xml_node evil = root.append_copy(root.child("DLL"));
        evil.attribute("SeriesName") = "EVIL";
        evil.attribute("display_name") = "EVIL";
    });
}

struct ForgedSummaryCase {
    const char* name; // the case's test name
    const char* what;
    // Plants the forged summary; false when it could not.
    std::function<bool(DriveDllCache&, const QByteArray& good)> plant;
    bool needsRoot; // only root can give a file away
    // 0 where the library itself is refused because of its folder, so the table must stay empty; 1
    // where only the summary is refused and the library is read again.
    int64_t opened; // libraries the start opens
};

const ForgedSummaryCase kForgedSummaryCases[] = {
    {"InAWorldWritableProgramFolder", "in a program folder anyone can write, whose library is refused",
     [](DriveDllCache& t, const QByteArray& good) {
         // Once the library is refused, the list of usable libraries is empty, and this is the
         // fingerprint DriveDllFingerprint() gives for an empty list. By fingerprint alone the
         // summary would match, so the start must not take it.
         t.writeCache(otherSeries(good, "D41D8CD98F00B204E9800998ECF8427E")); // the fingerprint of no library
         return setMode(t.folder, 0777);
     },
     false, 0},
    {"BelowAWorldWritableFolder", "in a program folder below one anyone can write",
     [](DriveDllCache& t, const QByteArray& good) {
         t.writeCache(otherSeries(good, "D41D8CD98F00B204E9800998ECF8427E"));
         const QString above = t.folder + QStringLiteral("-above");
         if (!QDir().mkpath(above) || !QDir().rename(t.folder, above + QStringLiteral("/program")))
             return false;
         // Both have to follow the move: the fixture builds its paths from folder, while the
         // program looks in Program_Folder. The library and the summary moved along with the
         // folder.
         t.folder = Program_Folder = above + QStringLiteral("/program");
         // Group has no write bit here and others do, on the parent only; the program folder keeps
         // its own mode. The check therefore has to climb above the program folder.
         return setMode(above, 0757);
     },
     false, 0},
    {"WorldWritableSummary", "a summary anyone can write",
     [](DriveDllCache& t, const QByteArray& good) {
         t.writeCache(ownForged(good));
         return setMode(t.cachePath(), 0666);
     },
     false, 1},
    {"SummaryOfAnotherUser", "a summary of another user",
     [](DriveDllCache& t, const QByteArray& good) {
         constexpr uid_t kOtherUser = 4242;
         t.writeCache(ownForged(good));
         // The group argument -1 leaves the group alone. The user id is just a number and needs no
         // account.
         return ::chown(QFile::encodeName(t.cachePath()).constData(), kOtherUser, -1) == 0;
     },
     true, 1},
    {"SummaryOfAnUnservedSeries", "a summary of a series no library serves",
     [](DriveDllCache& t, const QByteArray& good) {
         // Fingerprint and signature both fit the library present, so only comparing the entries
         // with the libraries can show that one of them has no library.
         t.writeCache(otherSeries(good, nullptr));
         return true;
     },
     false, 1},
    {"InAWorldWritableUserCacheFolder", "in the user's cache folder anyone can write",
     [](DriveDllCache& t, const QByteArray& good) {
         // Removes the copy beside the program, so the planted one in the user's cache folder is
         // the only summary the start can find.
         QFile::remove(t.cachePath());
         const QString userFolder = QFileInfo(t.userCachePath()).path();
         QDir().mkpath(userFolder);
         QFile f(t.userCachePath());
         if (!f.open(QIODevice::WriteOnly))
             return false;
         f.write(ownForged(good));
         return setMode(userFolder, 0777);
     },
     false, 1},
};

class ForgedSummary : public DriveDllCache, public ::testing::WithParamInterface<ForgedSummaryCase>
{
};

// The summary's fingerprints are no seal: anyone can write a valid one. It is
// taken only from where the libraries would be, a file and folders no one but
// the user or root can change, and only for libraries that are there;
// otherwise the libraries are read again.
TEST_P(ForgedSummary, ASummaryOthersCouldHaveWrittenIsNotTaken)
{
    const ForgedSummaryCase& c = GetParam();
    SCOPED_TRACE(c.what);
    // Skipped before anything is set up; as an ordinary user the chown would fail and be reported
    // as a failed plant.
    if (c.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << c.what << ": only root can give a file to another user";
    freshFolder();
    addLibrary();
    start();
    // The reference text and table are taken before planting, because the plant overwrites the
    // summary and may move the folder.
    const QByteArray good = cacheText();
    ASSERT_FALSE(good.isEmpty());
    const QByteArray fromLibraries = tableDocument();
    ASSERT_TRUE(c.plant(*this, good));
    modal::ScriptedAnswers answers;
    EXPECT_EQ(start(), c.opened);
    EXPECT_FALSE(tableDocument().contains("EVIL")) << tableDocument().toStdString();
    // With the library refused there is nothing to build a summary from, so the checks of the
    // rebuilt one don't apply.
    if (!c.opened) {
        EXPECT_EQ(DLLFlash_Version_Count, 0);
        return;
    }
    EXPECT_EQ(tableDocument(), fromLibraries);
    // The summary made again is taken at the next start.
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(tableDocument(), fromLibraries);
}

INSTANTIATE_TEST_SUITE_P(Places, ForgedSummary, ::testing::ValuesIn(kForgedSummaryCases),
                         [](const ::testing::TestParamInfo<ForgedSummaryCase>& info) {
                             // GoogleTest makes the name part of the test's own name, so it may
                             // hold only letters, digits and underscores. The description with
                             // spaces is used for the trace instead.
                             return std::string(info.param.name);
                         });

TEST_F(DriveDllCache, TheCacheReadsBackWhatItWrote)
{
    addLibrary();
    start();
    // Values the library cannot give: unsigned ones from 2^31 on, texts with markup and line ends.
    Inverter_DLLFlash_Version_Rec& e = DLLFlash_Version_Table[1];
    // Read as signed 32-bit values, this one and the next would turn negative. The display name
    // holds the characters XML must escape, a CR LF pair that a parser may turn into a single line
    // end, and a letter outside ASCII.
    e.Inv_Scan_Adr_Data = 0x80000000u;
    e.Advanced_Mode_Data = 0xFFFFFFFFu;
    e.display_name = u"A <\"&'> B\r\nÄ"_qs;
    e.Model_Series[1]->data_type = 65535;
    e.boolMultiModelStringsInitMode = false;
    const QByteArray written = tableDocument();
    // The altered table is written with the fingerprint and region that the next start will work
    // out, so that start accepts it. If it loaded the library instead, the values set above would
    // be lost.
    const QString fingerprint = DriveDllFingerprint(DriveDllFilesInProgramFolder());
    ASSERT_TRUE(WriteDriveDllCacheFile(cachePath(), fingerprint, Region_Code));

    EXPECT_EQ(start(), 0);
    ASSERT_EQ(DLLFlash_Version_Count, 1);
    EXPECT_EQ(DLLFlash_Version_Table[1].Inv_Scan_Adr_Data, 0x80000000u);
    EXPECT_EQ(DLLFlash_Version_Table[1].Advanced_Mode_Data, 0xFFFFFFFFu);
    EXPECT_EQ(DLLFlash_Version_Table[1].display_name, u"A <\"&'> B\r\nÄ"_qs);
    EXPECT_EQ(tableDocument(), written);
}

// A text other than true still counts as a readable value: the cache is taken and the entry is
// inactive. Numbers are stricter, since there a bad text makes the whole file be rebuilt.
TEST_F(DriveDllCache, TheCachedAttributesFollowTheirEncodings)
{
    addLibrary();
    start();
    const QByteArray good = cacheText();
    // Only "TRUE" in any letter case is true.
    for (const auto& [text, active] :
         std::vector<std::pair<const char*, bool>>{{"True", true}, {"TRUE", true}, {"1", false}, {"yes", false}}) {
        writeCache(resigned(good, [&](pugi::xml_node root) { root.child("DLL").attribute("boolActive") = text; }));
        EXPECT_EQ(start(), 0) << text;
        ASSERT_EQ(DLLFlash_Version_Count, 1);
        EXPECT_EQ(DLLFlash_Version_Table[1].boolActive, active) << text;
    }
    // The alternative names of a model up to its highest mode, the others present and empty.
    DLLFlash_Version_Table[1].Model_Series[1]->actual_name_based_on_init_mode.intTotalInitMode = 3;
    pugi::xml_document doc;
    const QByteArray text = tableDocument();
    ASSERT_TRUE(doc.load_buffer(text.constData(), size_t(text.size())));
    const pugi::xml_node alt = doc.document_element().child("DLL").child("MODELS").child("MODEL_INFO").child("ALTNAME");
    EXPECT_STREQ(alt.attribute("ALTMDL003").value(), "TVP-2A0004-E");
    ASSERT_TRUE(alt.attribute("ALTMDL004"));
    EXPECT_STREQ(alt.attribute("ALTMDL004").value(), "");
    ASSERT_TRUE(alt.attribute("ALTMDL010"));
    EXPECT_FALSE(alt.attribute("ALTMDL011"));
}

// With no library left the table must end up empty. The old cache is neither taken, although it is
// intact, nor overwritten, as its unchanged text shows.
TEST_F(DriveDllCache, WithoutLibrariesNothingIsReadOrWritten)
{
    EXPECT_EQ(DriveDllFingerprint({}), u"D41D8CD98F00B204E9800998ECF8427E"_qs);
    addLibrary();
    start();
    const QByteArray old = cacheText();
    ASSERT_FALSE(old.isEmpty());
    QFile::remove(folder + u'/' + kSample);
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(DLLFlash_Version_Count, 0);
    EXPECT_EQ(cacheText(), old);
}

TEST_F(DriveDllCache, AProgramFolderThatCannotBeWrittenKeepsTheCacheInTheUsersCacheFolder)
{
    addLibrary();
    // Created after addLibrary(), which needs to write to the folder. It stays in force to the end
    // of the test, so both starts run without access to the program folder.
    const WithoutWriteAccess installed({folder}, {cacheHome});
    EXPECT_EQ(start(), 1);
    ASSERT_EQ(DLLFlash_Version_Count, 1);
    const QByteArray fromLibraries = tableDocument();
    EXPECT_FALSE(QFile::exists(cachePath()));
    ASSERT_TRUE(QFile::exists(userCachePath()));
    // The folder made for it is the user's alone.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // No bit for group or others may remain, which corresponds to mode 0700 or less.
    EXPECT_EQ(QFileInfo(cacheHome + QStringLiteral("/tvsim")).permissions() & others, QFileDevice::Permissions());
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(tableDocument(), fromLibraries);
}

// The user's cache folder made or replaced by another user in a shared
// folder, or open to others: the summary goes where the program's temporary
// files go, never into a folder others could write, and is read from there.
TEST_F(DriveDllCache, ACacheFolderOthersCouldWriteOrReplaceGetsNoSummary)
{
    constexpr uid_t kOtherUser = 4242;
    constexpr uid_t kNobody = 65534;
    const bool root = ::geteuid() == 0;
    // Root acts as nobody without write access (WithoutWriteAccess): nobody is then the user.
    const uid_t user = root ? kNobody : ::geteuid();
    // lchown acts on a link itself and chown on its target. The cases with links need both owners
    // set separately.
    const auto own = [](const QString& path, uid_t owner) {
        return ::lchown(QFile::encodeName(path).constData(), owner, owner) == 0;
    };
    // mkpath creates folders with the umask applied, so the full mode has to be set afterwards.
    const auto openFolder = [](const QString& path) {
        return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), 0777) == 0;
    };
    const struct {
        const char* what;
        bool needsRoot;
        // Plants the cache folder at tvsim, the folder it leads to at elsewhere.
        std::function<bool(const QString& tvsim, const QString& elsewhere)> plant;
        // Tells where a summary written through tvsim would end up: in the folder behind the link
        // or in tvsim itself.
        bool viaLink;
    } cases[] = {
        {"another user's folder anyone can write", true,
         [&](const QString& tvsim, const QString&) { return openFolder(tvsim) && own(tvsim, kOtherUser); }, false},
        {"another user's link to that user's folder anyone can write", true,
         [&](const QString& tvsim, const QString& elsewhere) {
             return openFolder(elsewhere) && own(elsewhere, kOtherUser) && QFile::link(elsewhere, tvsim) &&
                    own(tvsim, kOtherUser);
         },
         true},
        {"the user's own folder anyone can write", false,
         [&](const QString& tvsim, const QString&) { return openFolder(tvsim) && (!root || own(tvsim, user)); },
         false},
        {"the user's own link to the user's folder anyone can write", false,
         [&](const QString& tvsim, const QString& elsewhere) {
             return openFolder(elsewhere) && (!root || own(elsewhere, user)) && QFile::link(elsewhere, tvsim) &&
                    (!root || own(tvsim, user));
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root)
            continue; // only root can give a folder to another user
        freshFolder();
        addLibrary();
        const QString temp = folder + QStringLiteral("-tmp");
        ASSERT_TRUE(QDir().mkpath(temp));
        // Gives each case its own temporary folder, so the fallback of one case can't be found by
        // the next. It must be set before the starts, which work out the fallback place.
        const testing_support::ScopedEnvironmentVariable tmpdir("TMPDIR", QFile::encodeName(temp));
        const QString tvsim = cacheHome + QStringLiteral("/tvsim");
        const QString elsewhere = cacheHome + QStringLiteral("/elsewhere");
        ASSERT_TRUE(c.plant(tvsim, elsewhere));
        const QString planted = (c.viaLink ? elsewhere : tvsim) + QStringLiteral("/DATALIB_CMTIVERA_EN.DAT");
        // The folder name carries the real user id, which stays 0 in a root run even while the
        // program acts as nobody, giving tvsim-0.
        const QString fallback =
            temp + QStringLiteral("/tvsim-%1/DATALIB_CMTIVERA_EN.DAT").arg(::getuid());
        {
            // cacheHome and temp are handed over so that the program could write to both; missing
            // write access is then not the reason for avoiding the planted folder.
            const WithoutWriteAccess installed({folder}, {cacheHome, temp});
            EXPECT_EQ(start(), 1);
            ASSERT_EQ(DLLFlash_Version_Count, 1);
            EXPECT_FALSE(QFile::exists(planted));
            EXPECT_TRUE(QFile::exists(fallback));
            EXPECT_EQ(start(), 0) << "the summary is read again from where it went";
        }
        EXPECT_FALSE(QFile::exists(cachePath()));
    }
}

// A damaged copy in one place must not keep a valid copy in the other from being used, whichever
// of the two is damaged.
TEST_F(DriveDllCache, TheUsersCacheIsReadFirst)
{
    addLibrary();
    start();
    const QByteArray good = cacheText();
    ASSERT_FALSE(good.isEmpty());
    QDir().mkpath(cacheHome + QStringLiteral("/tvsim"));
    const auto writeUserCache = [&](const QByteArray& text) {
        QFile f(userCachePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    // Valid in the user's folder alone, and valid only beside the program.
    writeUserCache(good);
    writeCache("damaged");
    EXPECT_EQ(start(), 0);
    writeUserCache("damaged");
    writeCache(good);
    EXPECT_EQ(start(), 0);

    // Rebuilt where the program folder can be written, the cache goes there and the user's copy goes.
    writeCache("damaged");
    EXPECT_EQ(start(), 1);
    EXPECT_EQ(cacheText(), good);
    EXPECT_FALSE(QFile::exists(userCachePath()));
}

TEST_F(DriveDllCache, ACacheThatCanBeWrittenNowhereIsReported)
{
    addLibrary();
    // The list of diagnostics is global, so entries left by earlier tests would spoil the count
    // below.
    ClearDatabaseDiagnostics();
    {
        // No folder is passed as writable, so in a root run the cache folder stays root's and
        // nobody can't write there either.
        const WithoutWriteAccess installed({folder, cacheHome}, {});
        EXPECT_EQ(start(), 1);
        EXPECT_EQ(DLLFlash_Version_Count, 1);
        // Nothing could be saved, so this start loads the library again and reports again. That
        // makes two diagnostics, one for each start, while the table is still filled.
        EXPECT_EQ(start(), 1);
    }
    EXPECT_FALSE(QFile::exists(cachePath()));
    EXPECT_FALSE(QFile::exists(userCachePath()));
    // Asserted before first() is called, which needs a list that is not empty.
    ASSERT_EQ(DatabaseDiagnostics().size(), 2);
    const QString line = DatabaseDiagnostics().first();
    EXPECT_TRUE(line.contains(cachePath())) << line.toStdString();
    EXPECT_TRUE(line.contains(userCachePath())) << line.toStdString();
}

} // namespace
