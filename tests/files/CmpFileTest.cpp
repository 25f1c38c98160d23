// Ctrlmate drive files: the header through the scrambler and the archive
// reader, the parameter list from a password-protected 7-Zip archive (made
// by the test, read by the 7-Zip program), the accessors, and the files that
// are refused: cut-short headers, impossible string lengths, archive items
// that would land outside the extraction folder, a wrong password.

#include "files/CmpFile.h"
#include "CmpFileFixture.h"
#include "TestSupport.h"
#include "files/CmpFileSettings.h"
#include "files/HvsPortC_Mfc.h"
#include "files/SevenZipArchive.h"
#include "model/uReg.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace cmpfixture;

namespace
{

const QByteArray kPassword(kDefaultCmpArchivePassword);

// The second parameter has no unit and the third has "%", the two units most likely to upset the
// splitting or the formatting of a line.
QList<Parameter> someParameters()
{
    return {{"C1-01", "12.5", "s", "Acceleration Time 1"},
            {"b1-01", "2", "", "Frequency Reference Selection 1"},
            {"H4-02", "55.5", "%", "Terminal FM Monitor Gain"}};
}

// Between lands after the header block and before the archive, so the archive does not begin where
// the block ends. The reader has to search for it.
QByteArray driveFileBytes(const QList<Member>& Members, const QByteArray& Password = kPassword,
                          const QByteArray& Between = QByteArray())
{
    return DriveFile(HeaderBlock(), Between + SevenZip(Members, Password));
}

QByteArray listMember()
{
    return ParameterList(someParameters());
}

} // namespace

// For the tests that read an archive. They need the 7-Zip program and are skipped without it,
// while the tests of the header, the scrambler and the list text use plain TEST and run
// everywhere.
class CmpFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // LoadHeader() takes its keys from the settings, so keys written by another test, as in
        // KeysComeFromTheSettings, must not remain.
        testing_support::useFreshSettings();
        if (sevenzip::ProgramPath().isEmpty())
            GTEST_SKIP() << "the 7-Zip program is not installed (scripts/install-deps)";
    }
    TCmpFile file;
};

TEST(CmpFileScramble, WorksBothWaysAndHidesTheBlock)
{
    const QByteArray plain = HeaderBlock();
    const QByteArray scrambled = CmpFile_Scramble(plain, kDefaultCmpHeaderKey1, kDefaultCmpHeaderKey2);
    EXPECT_EQ(scrambled.size(), plain.size());
    EXPECT_NE(scrambled, plain);
    EXPECT_FALSE(scrambled.contains("AUTO-KEY"));
    // The same call with the same keys undoes itself, which is why the fixture can write files
    // with the function that the reader uses.
    EXPECT_EQ(CmpFile_Scramble(scrambled, kDefaultCmpHeaderKey1, kDefaultCmpHeaderKey2), plain);
    // One wrong key is enough to spoil the block, even when the other one is right.
    EXPECT_NE(CmpFile_Scramble(scrambled, "other key 1", kDefaultCmpHeaderKey2), plain);
}

TEST(CmpFileHeader, ReadsTheFieldsOfTheBlock)
{
    TCmpFile file;
    // The reader gets the bytes and the keys directly, so neither a file nor the settings take
    // part.
    ASSERT_TRUE(file.LoadHeaderFromBytes(DriveFile(HeaderBlock()), kDefaultCmpHeaderKey1, kDefaultCmpHeaderKey2))
        << qPrintable(file.LastError);
    const TCmpFile_CmProjHeader& h = file.Header;
    EXPECT_EQ(h.m_bUsedSecurityKey, 1);
    EXPECT_EQ(h.m_strAutoSecurityKey, "AUTO-KEY");
    EXPECT_EQ(h.m_nInverter, 352u);
    EXPECT_EQ(h.m_strInverter, "TVM");
    EXPECT_EQ(h.m_strComment, "Pump station 3"); // a UTF-16 string
    EXPECT_EQ(h.m_strUserData, "user data");
    EXPECT_EQ(h.m_nSoftNo, 1010u);
    EXPECT_EQ(h.m_networkInfo.nPortNo, 502);
    EXPECT_EQ(h.m_networkInfo.nIPAddress, 0x0100007F);
    EXPECT_EQ(h.m_AxisInfoHeader.lInverter, 352);
    EXPECT_EQ(h.m_AxisInfoHeader.InvName(), "TVM");
    EXPECT_EQ(h.m_AxisInfoHeader.nAxisInfoIdx, 0);
    EXPECT_EQ(h.m_AxisInfoHeader.nUseUSB, 1);
    EXPECT_TRUE(file.m_blnHeaderLoaded);
    EXPECT_FALSE(file.m_blnParametersLoaded);

    // Only the header: its values, no names, no parameters.
    EXPECT_EQ(file.GetSoftwareNo(), 1010);
    EXPECT_EQ(file.GetCapacityID(), 0x25);
    EXPECT_EQ(file.GetControlID(), 0);
    EXPECT_EQ(file.GetInitializeID(), 1);
    // The name of the capacity comes with the parameter list only, while its number is already in
    // the header.
    EXPECT_EQ(file.GetCapacityName(), "");
    // The count -1 means that no list is loaded, which keeps that state apart from a list with 0
    // parameters.
    EXPECT_EQ(file.GetParameterCount(), -1);
    EXPECT_EQ(file.FirstFilePrmIndex(), -1);
    EXPECT_EQ(file.LastFilePrmIndex(), -1);
    file.Clear();
    EXPECT_EQ(file.GetSoftwareNo(), -1);
}

TEST(CmpFileHeader, KeysComeFromTheSettings)
{
    testing_support::useFreshSettings();
    const QString path = writeFile("keys.cmp", DriveFile(HeaderBlock(), {}, "eleven-char", "nine-char"));
    TCmpFile file;
    // Fails first on purpose. The same object then has to load the same file once the keys are
    // set, so a failed attempt must leave nothing behind that blocks the next.
    EXPECT_FALSE(file.LoadHeader(path)); // the program's own keys do not open it
    TReg reg;
    reg.setPath(kSetupKeyPath);
    // No call tells the file object about the new keys, so LoadHeader() has to read them from the
    // settings each time.
    reg.WriteString("PRG", "CMP_HEADER_KEY1", "eleven-char");
    reg.WriteString("PRG", "CMP_HEADER_KEY2", "nine-char");
    EXPECT_TRUE(file.LoadHeader(path)) << qPrintable(file.LastError);
    EXPECT_EQ(file.m_strHeaderFileName, path);
}

TEST(CmpFileHeader, DamagedHeadersAreRefusedWithTheirReason)
{
    const QByteArray good = DriveFile(HeaderBlock());
    // Cases built this way have a length that matches their block, so they pass the outer checks
    // and fail only when the fields are read.
    auto scrambledBlock = [](const QByteArray& Plain) { return DriveFile(Plain); };
    // Follows the real order of the fields as far as the comment, so that the reader reaches the
    // false length there and names the comment in its message.
    ArchiveWriter huge; // a comment that claims 2^31 - 2 characters
    huge.boolean(true);
    huge.string8("k");
    huge.dword(352);
    huge.string8("TVM");
    huge.length(0x7FFFFFFEu);
    huge.raw("short");
    ArchiveWriter huge64; // a 64-bit length of 2^31
    // The prefix is put together by hand, because length() would choose the 32-bit form for 2^31.
    // The low half comes first, then the high half, which is 0.
    huge64.boolean(false);
    huge64.bytes.append(char(0xFF));
    huge64.word(0xFFFF);
    huge64.dword(0xFFFFFFFFu);
    huge64.dword(0x80000000u);
    huge64.dword(0);
    ArchiveWriter wide; // a UTF-16 string longer than the block
    wide.boolean(false);
    wide.bytes.append(char(0xFF));
    wide.word(0xFFFE);
    // Claims 200 characters, which are 400 bytes, while only two bytes follow.
    wide.length(200);
    wide.raw("ab");
    QByteArray version2 = good;
    // The low byte of the version, so the file now says 2 instead of 1.
    version2[0] = 2;
    QByteArray negative = good;
    // Byte 5 is the top byte of the length, so 0x80 sets its sign bit.
    negative[5] = char(0x80);

    // Each case names the part of the message that tells its reason. The block cut to 30 bytes
    // ends inside the comment, whose characters start at byte 25 and need 28 bytes. The block that
    // lacks one byte fails in the last field of the drive information.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"too short for the length", good.left(4), "too short"},
        {"version 2", version2, "header version 2"},
        {"negative length", negative, "negative"},
        {"block cut short", good.left(good.size() - 10), "cut short"},
        {"fields end early", scrambledBlock(HeaderBlock().left(30)), "runs past its end"},
        {"no axis information", scrambledBlock(HeaderBlock().chopped(1)), "the drive information runs past its end"},
        {"oversized 32-bit string length", scrambledBlock(huge.bytes), "the comment runs past its end"},
        {"64-bit string length of 2^31", scrambledBlock(huge64.bytes), "the security key has an impossible length"},
        {"oversized UTF-16 string", scrambledBlock(wide.bytes), "the security key runs past its end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so that the checks below cannot see values from a case
        // before it.
        TCmpFile file;
        EXPECT_FALSE(file.LoadHeaderFromBytes(c.bytes, kDefaultCmpHeaderKey1, kDefaultCmpHeaderKey2));
        EXPECT_TRUE(file.LastError.contains(QString::fromLatin1(c.message))) << qPrintable(file.LastError);
        EXPECT_FALSE(file.m_blnHeaderLoaded);
        EXPECT_FALSE(file.m_blnParametersLoaded);
        EXPECT_EQ(file.GetSoftwareNo(), -1);
    }
}

TEST(HvsArchive, EveryReadStopsAtTheEndOfTheBlock)
{
    const QByteArray block("\x01\x02\x03", 3);
    THvsArchive ar(block);
    // The low byte comes first, so 01 02 reads as 0x0201.
    EXPECT_EQ(ar.ReadWord(), 0x0201);
    // One byte is left and a word needs two.
    EXPECT_THROW(ar.ReadWord(), THvsArchiveException);
    EXPECT_EQ(ar.ReadByte(), 3); // a failed read takes nothing
    char target[4];
    EXPECT_THROW(ar.Read(target, 1), THvsArchiveException);
    // This archive holds the same bytes, so the refusal comes from its mode and not from a lack of
    // data.
    THvsArchive writing(block, THvsArchive::Mode::store);
    try {
        writing.ReadByte();
        FAIL();
    } catch (const THvsArchiveException& e) {
        EXPECT_EQ(e.cause, THvsArchiveException::writeOnly);
        EXPECT_STREQ(e.what(), "CArchiveException::writeOnly");
    }
}

TEST(CmpFileList, ReadsTheLinesThatFitTheirKeys)
{
    TCmpFile file;
    // Takes the text directly, without an archive. Lines with an unknown key, a wrong number of
    // items or a bad number have to be passed over without stopping the lines after them.
    file.ReadParameterList("FILE-SPEC, 7.9\n"
                           "invertertype, A-NAME-LONGER-THAN-NINETEEN\n"
                           "invertersoft, not a number\n"
                           "invertercapacity, 37, 4021\n" // wrong item count: nothing changes
                           "invertercontrol, 5, 12, PM Open Loop Vector\n"
                           "prm, A1-00, 1, , Before the count\n"
                           "prmcnt, 0\n"
                           "prmcnt, 2\n"
                           "prm, C1-01, 12.5, s, Acceleration Time 1\n"
                           "prm, b1-01, 2, , Reference\n"
                           "prm, b1-02, 1, , Beyond the count\n"
                           "lonely\n"
                           "comment, one, two\n");
    const TCmpFile_HeaderData& h = file.m_HeaderData;
    // The key is found in capitals too, and 7.9 is cut to 7, not rounded to 8.
    EXPECT_EQ(h.nFileSpec, 7);
    EXPECT_EQ(h.clsAxisInfo.InvName(), "A-NAME-LONGER-THAN-"); // 19 characters and the zero
    EXPECT_EQ(h.clsAxisInfo.lSoft, 0);
    // The line has three items where four belong, so even its valid first number 37 is not taken.
    EXPECT_EQ(h.clsAxisInfo.lCapacity, 0);
    EXPECT_EQ(h.clsAxisInfo.lControl, 5);
    EXPECT_EQ(h.clsSelect.clsCtrl.lNameID, 12u);
    EXPECT_EQ(h.clsSelect.clsCtrl.cNameEng, "PM Open Loop Vector");
    // The comment line has two items instead of one, so none of it is kept.
    EXPECT_EQ(h.strComment, "");
    // The later count replaces the 0 before it. The parameter ahead of the counts and the third
    // one after them are both dropped.
    EXPECT_EQ(file.m_nPrmCnt, 2);
    // An ASSERT, because the next lines read place 1 of the list.
    ASSERT_EQ(file.m_pFilePrmData.size(), 2);
    EXPECT_EQ(file.m_pFilePrmData[1].clsPrmInfo.cPrmNumber, "b1-01");
    EXPECT_EQ(file.m_pFilePrmData[1].clsPrmInfo.cUnitName, ""); // an empty unit item
    EXPECT_EQ(file.m_pFilePrmData[1].clsPrmInfo.cPrmName, "Reference");

    TCmpFile none;
    none.ReadParameterList("prm, C1-01, 12.5, s, Acceleration Time 1\n");
    EXPECT_TRUE(none.m_pFilePrmData.isEmpty()); // no "prmcnt": no parameters
}

TEST_F(CmpFileTest, ReadsHeaderIdentityAndParameterList)
{
    // The archive may stand a little behind the header block.
    const QString path =
        writeFile("drive.cmp", driveFileBytes({{"Data/CmEdtPrm.qpf", listMember()}, {"Data/readme.txt", "other"}},
                                              kPassword, QByteArray(300, 'x')));
    // The header has to be loaded first: LoadParameters() is given only a password and works on
    // the file that LoadHeader() remembered.
    ASSERT_TRUE(file.LoadHeader(path)) << qPrintable(file.LastError);
    ASSERT_TRUE(file.LoadParameters(CmpArchivePassword())) << qPrintable(file.LastError);
    EXPECT_TRUE(file.m_blnParametersLoaded);
    EXPECT_EQ(file.m_HeaderData.nFileSpec, 2);
    EXPECT_EQ(file.m_HeaderData.strMadeBy, "Ctrlmate 6");
    EXPECT_EQ(file.m_HeaderData.clsAxisInfo.InvName(), "TVM");
    EXPECT_EQ(file.m_HeaderData.clsAxisInfo.lInverter, 352);
    // The header block says 0 here and the list says 2, so this value shows that the list was
    // read.
    EXPECT_EQ(file.m_HeaderData.clsAxisInfo.lArea, 2);
    EXPECT_EQ(file.m_HeaderData.strComment, "Booster pump north");
    EXPECT_EQ(file.GetSoftwareNo(), 1010);
    EXPECT_EQ(file.GetCapacityID(), 37);
    EXPECT_EQ(file.GetCapacityName(), "TVM-2A0021");
    EXPECT_EQ(file.GetControlID(), 0);
    EXPECT_EQ(file.GetControlName(), "V/f Control");
    EXPECT_EQ(file.GetInitializeID(), 1);
    EXPECT_EQ(file.GetParameterCount(), 3);
    EXPECT_EQ(file.LastFilePrmIndex(), 2);

    QStringList walked;
    QString number, name, unit, value;
    // FirstFilePrmData() starts the walk and each NextFilePrmData() moves it on by one. Both
    // return false when there is nothing more, so an empty list would end the loop before its
    // body.
    for (bool more = file.FirstFilePrmData(number, name, unit, value); more;
         more = file.NextFilePrmData(number, name, unit, value))
        walked << number + u'=' + value + u'|' + unit + u'|' + name;
    EXPECT_EQ(walked, QStringList({"C1-01=12.5|s|Acceleration Time 1", "b1-01=2||Frequency Reference Selection 1",
                                   "H4-02=55.5|%|Terminal FM Monitor Gain"}));
    // The list has places 0 to 2. An index outside them gives an empty record instead of an error.
    EXPECT_EQ(file.GetFilePrmData(3).clsPrmInfo.cPrmNumber, "");
    EXPECT_EQ(file.GetFilePrmData(-1).clsPrmInfo.cPrmNumber, "");
    // Nothing of the extraction is left behind.
    EXPECT_FALSE(QFile::exists(file.m_strParametersFileName));
    EXPECT_TRUE(leftovers().isEmpty()) << qPrintable(leftovers().join(u' '));
}

TEST_F(CmpFileTest, RefusesArchivesThatCannotBeReadSafely)
{
    // Each archive breaks one rule and has to be refused as a whole, even when it also holds a
    // good list. Names are compared as places on the disk, without regard to case: "Data//./A.TXT"
    // is the same as "Data/a.txt". In "a/../../x.txt" the first ".." cancels "a" and the second
    // leaves the folder. The last case puts more than 4 MiB before the archive, which is farther
    // than the reader searches.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"a \"../\" item", driveFileBytes({{"../CmEdtPrm.qpf", listMember()}}), "\"../CmEdtPrm.qpf\" would be placed"},
        {"a deeper \"..\"", driveFileBytes({{"a/../../x.txt", "x"}, {"CmEdtPrm.qpf", listMember()}}),
         "\"a/../../x.txt\" would be placed outside"},
        {"an absolute path", driveFileBytes({{"/tmp/CmEdtPrm.qpf", listMember()}}), "would be placed outside"},
        {"a link", driveFileBytes({{"CmEdtPrm.qpf", "/etc/passwd", true}}), "is a link"},
        {"no parameter list", driveFileBytes({{"Data/other.qpf", listMember()}}), "holds no parameter list"},
        {"two lists of one name",
         driveFileBytes(
             {{"Data/CmEdtPrm.qpf", listMember()}, {"Data/CmEdtPrm.qpf", "prmcnt, 1\r\nprm, b1-01, 9, , X"}}),
         "it holds more than one item named \"Data/CmEdtPrm.qpf\""},
        {"two other items of one name",
         driveFileBytes({{"Data/a.txt", "a"}, {"Data/CmEdtPrm.qpf", listMember()}, {"Data//./A.TXT", "b"}}),
         "more than one item named \"Data//./A.TXT\""},
        {"an item inside the list",
         driveFileBytes({{"Data/CmEdtPrm.qpf", listMember()}, {"Data/CmEdtPrm.qpf/more", QByteArray(1000, '0')}}),
         "it holds items inside its parameter list \"Data/CmEdtPrm.qpf\""},
        {"a wrong password", driveFileBytes({{"CmEdtPrm.qpf", listMember()}}, "not the password"),
         "cannot be extracted"},
        {"no archive", DriveFile(HeaderBlock(), QByteArray(1000, 'z')), "holds no parameter archive"},
        {"an archive beyond 4 MiB",
         driveFileBytes({{"CmEdtPrm.qpf", listMember()}}, kPassword, QByteArray(4 * 1024 * 1024 + 10, '\0')),
         "holds no parameter archive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile("refused.cmp", c.bytes);
        // The header is sound in every case, so the refusal has to come from the archive part.
        ASSERT_TRUE(file.LoadHeader(path)) << qPrintable(file.LastError);
        EXPECT_FALSE(file.LoadParameters(kPassword));
        EXPECT_TRUE(file.LastError.contains(QString::fromLatin1(c.message))) << qPrintable(file.LastError);
        // The message may reach the user, so the password must not appear in it.
        EXPECT_FALSE(file.LastError.contains(QString::fromLatin1(kPassword)));
        // The accessors fall back to the header.
        EXPECT_FALSE(file.m_blnParametersLoaded);
        // 0x25 is the value of the header block. The object is shared by all cases, so this also
        // shows that no refused list has left its values in it.
        EXPECT_EQ(file.GetCapacityID(), 0x25);
        EXPECT_EQ(file.GetParameterCount(), -1);
    }
    // Checked once after the loop, so it covers the work folders of all the cases, including those
    // that fail during extraction.
    EXPECT_TRUE(leftovers().isEmpty()) << qPrintable(leftovers().join(u' '));
    EXPECT_FALSE(QFile::exists(testing_support::scratchFolder() + "/../CmEdtPrm.qpf"));
}

TEST_F(CmpFileTest, NoListWithoutAHeader)
{
    // No header was loaded, so there is no file to look for an archive in. The call has to fail
    // with a reason instead of reading anything.
    EXPECT_FALSE(file.LoadParameters(kPassword));
    EXPECT_FALSE(file.LastError.isEmpty());
    EXPECT_EQ(file.GetSoftwareNo(), -1);
}
