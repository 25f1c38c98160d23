// The backup for the mobile app, made from the sample drive data library
// (series TVP, version 1013) for a drive of that series built by hand.

#include "AskedTexts.h"
#include "FileSizeLimit.h"
#include "FirstCatalogueSeries.h"
#include "ProjectFileTestSupport.h"
#include "TestSupport.h"

#include "drivedata/DriveDllBinding.h"
#include "drivedata/SampleDriveLibraryFixture.h"
#include "files/BackupExport.h"
#include "model/Catalogue.h"
#include "model/DrvDatabase.h"
#include "model/ProgramGlobals.h"
#include "platform/ModalSeam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <memory>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zip.h>

using namespace project_test;

namespace
{

// The entries of a zip archive: name and content.
std::vector<std::pair<QString, QByteArray>> unzipBackup(const QString& path)
{
    // An archive that cannot be opened gives the same empty list as one without entries, so
    // callers check the number of entries before they use any.
    std::vector<std::pair<QString, QByteArray>> entries;
    int error = 0;
    zip_t* za = zip_open(path.toUtf8().constData(), ZIP_RDONLY, &error);
    if (!za)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, i, 0, &st);
        // The buffer has the uncompressed size and starts as zeros. An entry that cannot be opened
        // is still listed, with zeros for its content, and a comparison with real bytes then
        // fails.
        QByteArray content(static_cast<qsizetype>(st.size), '\0');
        if (zip_file_t* f = zip_fopen_index(za, i, 0)) {
            zip_fread(f, content.data(), st.size);
            zip_fclose(f);
        }
        entries.emplace_back(QString::fromUtf8(st.name), content);
    }
    zip_close(za);
    return entries;
}

// Cuts out the text between the first opening and the first closing tag of the name. For "a" in
// "<a>xy</a>" from is 0, to is 5 and the opening tag has 3 characters, so mid(3, 2) gives "xy". A
// missing tag gives a null string, and a tag with attributes is not found. Entities stay as they
// are written.
QString backupElementText(const QByteArray& xml, const char* name)
{
    const QByteArray open = QByteArray("<") + name + '>';
    const qsizetype from = xml.indexOf(open);
    const qsizetype to = xml.indexOf(QByteArray("</") + name + '>');
    return from < 0 || to < 0 ? QString() : QString::fromUtf8(xml.mid(from + open.size(), to - from - open.size()));
}

class BackupExport : public ::testing::Test
{
protected:
    // The library has to be loaded before buildDrive(), which asks it for registers and sets
    // values in it, and the catalogue has to stand before its entries are chosen. When an ASSERT
    // fails here, the test body is skipped but TearDown() still runs.
    void SetUp() override
    {
        savedProgramFolder_ = Program_Folder;
        Program_Folder = testing_support::sampleProgramFolder();
        ASSERT_TRUE(LoadDriveDll(u"TVP"_qs, 1013)) << DriveDllLastError().toStdString();
        ASSERT_EQ(DriveDllFunctions.InitDLL(0), 0);
        buildCatalogue();
        Active_Drive_Record = 1;
        TDDB::Dispose_active_record(DriveRecord(1));
        ChooseCatalogueEntries(DriveRecord(1));
        // The time format and the update time are fixed because the output is compared byte for
        // byte with a stored file.
        Locale_Short_Time_Format = u"hh:nn"_qs;
        details.Update_Time = QDateTime(QDate(2025, 3, 14), QTime(9, 5, 7));
        // An empty and a blank line stand before the first line with text, so the details hold
        // both kinds of line that show nothing.
        details.Project_Info_Lines = {QString(), u"   "_qs, u"Booster station 3"_qs, u"second line"_qs};
        folder = freshFolder();
        buildDrive();
    }

    // Clears the failure switches that a test may have set, and does so while the library is still
    // loaded. The catalogue is restored while the records of this fixture still exist, since
    // firstSeries_ was given references to them.
    void TearDown() override
    {
        testing_support::setSampleLibraryFailures("");
        FreeDriveDll();
        TDDB::Dispose_active_record(DriveRecord(1));
        ResetDriveState(1);
        firstSeries_.restore();
        Program_Folder = savedProgramFolder_;
    }

    int32_t registerOf(int32_t id)
    {
        // EXPECT_EQ only records a refused id and lets the test go on, so the register starts from
        // a defined value that differs from a register number.
        int32_t reg = -1;
        EXPECT_EQ(DriveDllFunctions.Param_GetRegNo(id, &reg), 0) << id;
        return reg;
    }

    // Changes the library's side only. The value in the drive record comes from add(), so
    // buildDrive() passes the same number to both, for example 150 for C1-01.
    void librarySet(int32_t id, int32_t value) { EXPECT_EQ(DriveDllFunctions.Param_SetValue(id, value), 0) << id; }

    // A parameter of the drive at the library's register of the id.
    PRM_Rec& add(int32_t id, const QString& number, const QString& name, int32_t value, double multiplier = 1.0,
                 int32_t digits = 0, const QString& unit = {})
    {
        // Returns a reference to the stored record, so the caller can still change single fields,
        // such as Edit_Type or Max, after the parameter is in the list.
        Drive_Prm_Array& d = DriveRecord(1);
        auto* p = new PRM_Rec();
        p->LinkScriptableFields();
        p->ID = id;
        p->Parameter_Number = number;
        p->NAME = name;
        p->ADDRESS = registerOf(id);
        p->Edit_Type = 1;
        p->Visible_Prm = true;
        p->Control_Display = u"5555555555"_qs;
        // The value is the raw integer as the library holds it. Multiplier and digits only shape
        // its text: 150 with 0.1 and one digit reads 15.0.
        p->Actual_Value.SetValue(value);
        p->default_value.SetValue(value);
        p->Min.SetValue(-100000);
        p->Max.SetValue(100000);
        p->Unit_Multiplier.SetValue(multiplier);
        p->Display_Digits.SetValue(digits);
        p->Display_Type.SetValue(1);
        p->Display_Flag.SetValue(1);
        p->Unit_Name.SetValue(unit);
        // The count is raised before it is used as the index, so the first parameter of an empty
        // drive goes to place 1, and the count is also the index of the last one.
        d.Parameters[++d.Number_of_Parameters] = p;
        return *p;
    }

    // The drive as the program holds it, and the values that the library's
    // table of modified parameters then lists.
    void buildDrive()
    {
        // A1-00 is the library's own: its entry matches no parameter of the drive.
        librarySet(1100, 1);

        // The name contains the characters <, & and >, which XML text cannot carry as they are
        // without being escaped or set apart.
        PRM_Rec& preset = add(1106, u"A1-06"_qs, u"Application Preset <Pump & Fan>"_qs, 2);
        preset.Edit_Type = 2;
        preset.Min.SetValue(0);
        preset.Max.SetValue(3);
        const char16_t* texts[] = {u"Standard", u"Pump (Imperial)", u"Pump (Metric)", u"Pump Down Level"};
        for (int32_t k = 0; k < 4; ++k) {
            // The selection arrays start at 1 while the values start at 0. The preset's value 2
            // therefore stands in place 3, next to "Pump (Metric)".
            preset.Selections.SelectionData[k + 1].SetValue(k);
            preset.Selections.SelectionStrArray[k + 1].SetValue(QString::fromUtf16(texts[k]));
        }
        preset.Selections.Total_Selections.SetValue(4);
        librarySet(1106, 2);

        add(3101, u"C1-01"_qs, u"Acceleration Time 1"_qs, 150, 0.1, 1, u"s"_qs);
        librarySet(3101, 150);

        // A user parameter holding the register of C1-01, and one whose
        // register names no parameter: that one is left out whole.
        add(3102, u"C1-02"_qs, u"User Parameter 1"_qs, registerOf(3101)).Edit_Type = 3;
        librarySet(3102, registerOf(3101));
        add(4201, u"d2-01"_qs, u"User Parameter 2"_qs, 700).Edit_Type = 3;
        librarySet(4201, 700);

        PRM_Rec& poles = add(5204, u"E2-04"_qs, u"Number of Motor Poles"_qs, 6);
        poles.Max.SetValue(48);
        librarySet(5204, 6);

        PRM_Rec& model = add(15204, u"o2-04"_qs, u"Drive Model Selection"_qs, 0x64);
        model.Display_Type.SetValue(5);
        model.Max.SetValue(0xFF);
        librarySet(15204, 0x64);

        // The one negative value of this drive. With the multiplier 0.1 it means -12.0, and as an
        // unsigned 16-bit number it is 65536 - 120 = 65416, which the test of the Base64 block
        // expects.
        PRM_Rec& start = add(16104, u"P1-04"_qs, u"Start Level"_qs, -120, 0.1, 1, u"PSI"_qs);
        start.Display_Type.SetValue(212);
        librarySet(16104, -120);
    }

    // The version record holds plain pointers to the model, the control method and the init mode.
    // The unique_ptr members own them and have to outlive its use. As with the parameters, the
    // arrays are filled from place 1, and each total has to match the last place used.
    void buildCatalogue()
    {
        series_ = std::make_unique<Drive_Series_Rec>();
        // Series name and version number are the same as those given to LoadDriveDll() in SetUp().
        series_->SeriesName = u"TVP"_qs;
        series_->ZendraSeriesID = u"TVPMX"_qs;
        series_->DriveSeriesDLLBased = true;
        version_ = std::make_unique<Inverter_Flash_Version_Rec>();
        version_->flash_version = 1013;
        version_->boolUseMinorCheck = true;
        version_->liMinorVersionData = 2;
        version_->boolExternalDLLUsed = true;
        model_ = std::make_unique<Inverter_Model_Rec>();
        model_->KVA_Data = 0x63;
        model_->actual_name = u"TVP-2A0006"_qs;
        version_->Model_Series[1] = model_.get();
        version_->Inverter_Model_Total = 1;
        method_ = std::make_unique<Inverter_Control_Method_Rec>();
        method_->control_method_data = 0;
        method_->display_name = u"V/f Control"_qs;
        version_->ControlMethod_Series[1] = method_.get();
        version_->ControlMethod_Total = 1;
        mode_ = std::make_unique<Inverter_Initmode_Rec>();
        mode_->init_mode_data = 1;
        version_->Initmode_Series[1] = mode_.get();
        version_->Initmode_Series_Total = 1;
        // Comes last, when the version is complete with its model, control method and init mode.
        firstSeries_.put(*series_, *version_);
    }

    // The content is not a zip archive, so a comparison of bytes tells at once whether the old
    // file survived. The QFile closes at the end of the function, which puts the content on the
    // disk before the path is used.
    QString existingFile(const QByteArray& content = "the backup of last week")
    {
        const QString path = folder + u"/plant.cmbkp"_qs;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    // An archive with no entry or with more than one gives empty bytes, so a wrong count shows up
    // as a failed check of the content.
    QByteArray xmlOf(const QString& archive)
    {
        const auto entries = unzipBackup(archive);
        return entries.size() == 1 ? entries[0].second : QByteArray();
    }

    QStringList texts(const modal::ScriptedAnswers& answers) { return AskedTexts(answers); }

    TBackupDetails details;
    QString folder;

private:
    // Members are destroyed in reverse order, so firstSeries_ goes before the records it was
    // given. Keep it declared after them.
    std::unique_ptr<Drive_Series_Rec> series_;
    std::unique_ptr<Inverter_Flash_Version_Rec> version_;
    std::unique_ptr<Inverter_Model_Rec> model_;
    std::unique_ptr<Inverter_Control_Method_Rec> method_;
    std::unique_ptr<Inverter_Initmode_Rec> mode_;
    FirstCatalogueSeries firstSeries_;
    QString savedProgramFolder_;
};

TEST_F(BackupExport, TheArchiveHoldsTheBackupListOfTheReferenceFile)
{
    modal::ScriptedAnswers answers;
    // Starting from an existing file makes the save replace something, so the checks below also
    // prove that nothing of the old content remains.
    const QString path = existingFile();
    ASSERT_TRUE(Save_Backup_Archive(Project_Network, path, details));
    EXPECT_TRUE(answers.asked().empty());
    const auto entries = unzipBackup(path);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, u"CM10 Backup.xml"_qs);
    const QByteArray expected =
        fileBytes(testing_support::sourceFolder() + QStringLiteral("/tests/files/data/CM10 Backup.xml"));
    // Without this check, a missing reference file could pass as equal to an empty entry.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(entries[0].second, expected);
    // Nothing is left beside the archive.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"plant.cmbkp"_qs});

    // The XML file alone has the same bytes.
    const QString xml = folder + u"/backup.xml"_qs;
    ASSERT_TRUE(Write_Backup_XML(Project_Network, xml, details));
    EXPECT_EQ(fileBytes(xml), expected);
}

TEST_F(BackupExport, TheBase64BlockHoldsTheWrittenPairsThenFillPairs)
{
    ASSERT_TRUE(Save_Backup_Archive(Project_Network, folder + u"/plant.cmbkp"_qs, details));
    const QString pairs = QString::fromLatin1(
        QByteArray::fromBase64(backupElementText(xmlOf(folder + u"/plant.cmbkp"_qs), "backup_param").toLatin1()));
    const QStringList numbers = pairs.split(u',');
    // Each place gives a register and a value, so 60 places make 120 numbers.
    ASSERT_EQ(numbers.size(), 2 * 60); // the library's table has 60 places
    // Six written entries in the library's order; the two left out become fill pairs at the end.
    EXPECT_EQ(numbers.mid(0, 2), (QStringList{QString::number(registerOf(1106)), u"2"_qs}));
    // P1-04 is the sixth and last written entry, and its pair starts at number 2 * 5 = 10.
    EXPECT_EQ(numbers.mid(10, 2), (QStringList{QString::number(registerOf(16104)), u"65416"_qs}));
    // Six written pairs take up the first 12 numbers. The other 60 - 6 = 54 places are filled with
    // 65535 for both register and value, which makes 108 numbers.
    EXPECT_EQ(numbers.mid(12).count(u"65535"_qs), 2 * 54);
    // Backup_Pair_Text() ends every pair with a comma, so the last one has to be dropped from the
    // joined text. If it stayed, split() would also return an empty item after the 120 numbers.
    EXPECT_FALSE(pairs.endsWith(u','));
}

TEST_F(BackupExport, WithoutTheSizeRegisterTheBackupHas150Places)
{
    // The library now refuses this one lookup, and the save has to succeed without it and without
    // a message to the user. TearDown() clears the switch.
    ASSERT_TRUE(testing_support::setSampleLibraryFailures("Get_FixedIDRegNo@1431"));
    modal::ScriptedAnswers answers;
    const QString path = folder + u"/plant.cmbkp"_qs;
    ASSERT_TRUE(Save_Backup_Archive(Project_Network, path, details));
    const QStringList numbers =
        QString::fromLatin1(QByteArray::fromBase64(backupElementText(xmlOf(path), "backup_param").toLatin1()))
            .split(u',');
    ASSERT_EQ(numbers.size(), 2 * 150);
    // The same six entries are written as with 60 places. Only the filling grows, to 150 - 6 = 144
    // pairs.
    EXPECT_EQ(numbers.mid(12).count(u"65535"_qs), 2 * 144);
    EXPECT_EQ(xmlOf(path).count("<parameter_info>"), 6);
}

TEST_F(BackupExport, RefusedOrDamagedLibraryRepliesLeaveTheOldFile)
{
    // Pairs a failure switch of the sample library with the one message that the user has to see
    // for it.
    struct Case {
        const char* switches;
        const char16_t* message;
    };
    const Case cases[] = {
        {"SendVelabusMessage@3", u"Read EEPROM Size Error."},
        {"VelabusBadCrc@3", u"EEPROM Size CRC Check Error."},
        {"VelabusEmptyTable", u"EEPROM Size Error."},
        {"SendVelabusMessage@103", u"Modified Parameter Command Error."},
        {"VelabusBadCrc@103", u"Modified Parameter Command CRC Check Error."},
    };
    // All cases share this file, so each refusal has to leave it whole for the next case as well.
    const QString path = existingFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches);
        ASSERT_TRUE(testing_support::setSampleLibraryFailures(c.switches));
        // A new object for each case collects only the messages of that case. The texts are
        // compared before Write_Backup_XML() runs, because that call goes through the same failure
        // again.
        modal::ScriptedAnswers answers;
        EXPECT_FALSE(Save_Backup_Archive(Project_Network, path, details));
        EXPECT_EQ(texts(answers), QStringList{QString::fromUtf16(c.message)});
        EXPECT_EQ(fileBytes(path), QByteArray("the backup of last week"));
        EXPECT_FALSE(Write_Backup_XML(Project_Network, folder + u"/backup.xml"_qs, details));
        EXPECT_FALSE(QFile::exists(folder + u"/backup.xml"_qs));
    }
}

TEST_F(BackupExport, AFullDiskLeavesTheOldFileWithAMessage)
{
    const QString path = existingFile();
    modal::ScriptedAnswers answers;
    // Starts as true, so the check below can pass only when the save itself has returned false.
    bool saved_ok = true;
    {
        // The limit holds only inside this block. It has to end before the checks, which read
        // files and may write test output.
        const FileSizeLimit full(256);
        saved_ok = Save_Backup_Archive(Project_Network, path, details);
    }

    EXPECT_FALSE(saved_ok);
    ASSERT_EQ(texts(answers).size(), 1);
    EXPECT_TRUE(texts(answers)[0].startsWith(u"Unable to save the backup file "_qs + QDir::toNativeSeparators(path)));
    EXPECT_TRUE(texts(answers)[0].contains(u": File too large."_qs)) << texts(answers)[0].toStdString(); // the reason
    EXPECT_TRUE(texts(answers)[0].endsWith(u"The existing file was left unchanged."_qs));
    EXPECT_EQ(fileBytes(path), QByteArray("the backup of last week"));
    // The hidden files are listed too, so a half-written temporary file beside the archive would
    // be noticed under a dot name as well.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"plant.cmbkp"_qs});
}

// Makes a folder read-only for the test's user (also for root, through the
// immutable flag); false when the file system cannot do that.
bool makeFolderReadOnly(const QString& path, bool on)
{
    QFile::setPermissions(path, on ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                   : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The permission bits bind an ordinary user, so the work is done here. They do not stop root,
    // who needs the immutable flag.
    if (geteuid() != 0)
        return true;
    const int fd = open(path.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // The flags are read first and only one bit is changed, so the folder keeps its other
        // flags when they are written back.
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

TEST_F(BackupExport, AReadOnlyFolderLeavesTheOldFileWithAMessage)
{
    const QString path = existingFile();
    // False can come after the permission bits have already changed, so they are put back before
    // the test is skipped.
    if (!makeFolderReadOnly(folder, true)) {
        makeFolderReadOnly(folder, false);
        GTEST_SKIP() << "the file system cannot make a folder read-only for this user";
    }
    modal::ScriptedAnswers answers;
    const bool saved = Save_Backup_Archive(Project_Network, path, details);
    // Undone straight after the save, because the ASSERT below can leave the test early and the
    // folder would then stay locked.
    makeFolderReadOnly(folder, false);

    EXPECT_FALSE(saved);
    ASSERT_EQ(texts(answers).size(), 1);
    EXPECT_TRUE(texts(answers)[0].startsWith(u"Unable to save the backup file "_qs + QDir::toNativeSeparators(path)));
    EXPECT_EQ(fileBytes(path), QByteArray("the backup of last week"));
}

TEST(BackupHelpers, TextsOfValuesPairsIdsAndFrames)
{
    EXPECT_EQ(Backup_Value_Text(150, 1, 0.1), u"15.0"_qs);
    EXPECT_EQ(Backup_Value_Text(-5, 2, 0.01), u"-0.05"_qs);
    EXPECT_EQ(Backup_Value_Text(12345, 0, 1.0), u"12345"_qs);
    // A negative number of digits gives no decimals, just as 0 does.
    EXPECT_EQ(Backup_Value_Text(7, -1, 1.0), u"7"_qs);
    // The register 0x0200 is written as decimal 512, and the negative value as 65536 - 120 =
    // 65416.
    EXPECT_EQ(Backup_Pair_Text(0x0200, -120), u"512,65416,"_qs);
    // Swaps the two letters of each pair: TV becomes VT, PM becomes MP, and the X left over at the
    // end stays where it is.
    EXPECT_EQ(Backup_Product_Id(u"TVPMX"_qs), u"VTMPX"_qs);
    EXPECT_EQ(Backup_Product_Id(u"ABCD"_qs), u"BADC"_qs);
    // The read of register 0 of station 1 ends with 84h 0Ah.
    const QByteArray request = QByteArray::fromHex("010300000001");
    // The high byte of the result is the one that goes first on the wire, 84h and then 0Ah. The
    // length 0 covers the whole array.
    EXPECT_EQ(Backup_Frame_CRC(request, 0), 0x840A);
    // The length 6 keeps the two added bytes out of the sum, so the result is the same as before.
    EXPECT_EQ(Backup_Frame_CRC(request + QByteArray::fromHex("FFFF"), 6), 0x840A);
}

} // namespace
