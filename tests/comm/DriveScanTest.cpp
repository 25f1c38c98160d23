// Drive identification details: scan methods, processor id lists, the
// software version walk, series that are never probed and the stop button.

#include "CommFixture.h"

#include "comm/CommErrorQuestion.h"
#include "comm/DriveScan.h"
#include "comm/DriveSelectionLists.h"
#include "model/Catalogue.h"
#include "model/DrvDatabase.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace
{

TEST(CpuIdList, NumbersSeparatedByCommasOrSemicolons)
{
    struct Case {
        int32_t id;
        const char* list;
        bool found;
    };
    const Case cases[] = {
        {1234, "1000;1234", true}, {12, "1234,", false}, {1000, "1000;1234", true}, {5, "", false},
        {7, " 3 , 7 ;9", true},    {0, "5,", false},     {0, "0,5", true},          {0, "5,0", true},
        {77, "7x7", true},         {8, "1;;8", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Check_cpu_id(c.id, QString::fromLatin1(c.list)), c.found) << c.id << " in " << c.list;
}

class DriveScanning : public CommFixture
{
protected:
    void SetUp() override
    {
        CommFixture::SetUp();
        script.setDefaultAnswer(comm_error_answer::Abort);
    }
    Drive_Series_Rec& series(const char* name) { return *Product_Series[seriesIndex(QString::fromLatin1(name))]; }
    // The registers the drive was asked for (Modbus TCP frames, as the drive numbers them).
    QList<int> registersAsked() const
    {
        QList<int> out;
        for (const QByteArray& f : drive.framesSeen())
            if (f.size() >= 10)
                out << ((static_cast<uint8_t>(f[8]) << 8) | static_cast<uint8_t>(f[9])) + drive.tcpRegisterOffset;
        return out;
    }
    // Runs press once the drive has been asked for the register (a look every few ms while the scan waits).
    void pressWhenAsked(int reg, const std::function<void()>& press)
    {
        pressed = false;
        drive.forgetFrames();
        watch = std::make_unique<QTimer>();
        watch->setInterval(10);
        watch->callOnTimeout([this, reg, press] {
            if (pressed || !registersAsked().contains(reg))
                return;
            pressed = true;
            watch->stop();
            press();
        });
        watch->start();
    }
    // A drive of the last series (TVD, first identity register 96) that
    // answers each request after 150 ms, within the reads' wait.
    void startSlowLastSeriesDrive()
    {
        startDrive(QStringLiteral("series = TVD"));
        drive.injectAlways(emu::Fault::of(emu::FaultKind::None, 150));
        useDriveSettings();
    }
    static constexpr int kLastSeriesFirstRegister = 96;
    modal::ScriptedAnswers script;
    std::unique_ptr<QTimer> watch;
    bool pressed = false;
};

TEST_F(DriveScanning, EachSeriesHasItsMethod)
{
    EXPECT_EQ(TDriveScan::Select_Scan_Method(seriesIndex(QStringLiteral("TVA"))), 0);
    EXPECT_EQ(TDriveScan::Select_Scan_Method(seriesIndex(QStringLiteral("TVB"))), 2);
    EXPECT_EQ(TDriveScan::Select_Scan_Method(seriesIndex(QStringLiteral("TVC"))), 1);
    EXPECT_EQ(TDriveScan::Select_Scan_Method(seriesIndex(QStringLiteral("TVD"))), 3);
    Drive_Series_Rec& b = series("TVB");
    b.DriveSeriesDLLBased = true;
    EXPECT_EQ(TDriveScan::Select_Scan_Method(seriesIndex(QStringLiteral("TVB"))), 4);
    b.DriveSeriesDLLBased = false;
    EXPECT_EQ(TDriveScan::Select_Scan_Method(0), -1);
}

TEST_F(DriveScanning, ASeriesWithoutIdentityRegistersIsNeverProbed)
{
    Drive_Series_Rec& b = series("TVB");
    const uint32_t saved = b.Inv_Scan_Adr;
    b.Inv_Scan_Adr = 0;
    startDrive(QStringLiteral("series = TVD"));
    useDriveSettings();
    EXPECT_TRUE(form->ScanDriveSerialSetup(false));
    b.Inv_Scan_Adr = saved;
    EXPECT_FALSE(registersAsked().contains(49));
    EXPECT_TRUE(registersAsked().contains(97)); // TVD's second register, which must not answer
}

TEST_F(DriveScanning, TheSoftwareVersionWalk)
{
    Drive_Series_Rec& a = series("TVA");
    Inverter_Flash_Version_Rec& first = *a.Flash_Series[1];
    Inverter_Flash_Version_Rec& second = *a.Flash_Series[2];
    const int32_t savedVersion = first.flash_version;
    startDrive(QStringLiteral("series = TVA\nset 0x0300 = 5"));
    useDriveSettings();

    // Two versions with the same number: the later one.
    first.flash_version = second.flash_version;
    ASSERT_TRUE(form->ScanDriveSerialSetup(false));
    EXPECT_EQ(form->itemIndex(DriveSelectionList::SoftwareVersion), 1);

    // A minor register that answers another value passes the version over ...
    second.boolUseMinorCheck = true;
    second.liMinorVersionRegister = 0x0300;
    second.liMinorVersionData = 6;
    ASSERT_TRUE(form->ScanDriveSerialSetup(false));
    EXPECT_EQ(form->itemIndex(DriveSelectionList::SoftwareVersion), 0);
    // ... one that answers its value wins.
    second.liMinorVersionData = 5;
    ASSERT_TRUE(form->ScanDriveSerialSetup(false));
    EXPECT_EQ(form->itemIndex(DriveSelectionList::SoftwareVersion), 1);

    second.boolUseMinorCheck = false;
    second.liMinorVersionRegister = second.liMinorVersionData = -1;
    first.flash_version = savedVersion;
}

TEST_F(DriveScanning, StopScanEndsBeforeTheNextSeriesWithoutAMessage)
{
    startDrive(QStringLiteral("series = TVD"));
    useDriveSettings();
    form->setItemIndex(DriveSelectionList::Series, 1);
    QTimer::singleShot(0, [this] { form->Link.BtnAbortScanClick(); });
    EXPECT_FALSE(form->ScanDriveSerialSetup(false));
    EXPECT_EQ(script.count(messages::kMessageKind), 0);
    EXPECT_EQ(form->itemIndex(DriveSelectionList::Series), 1);
    EXPECT_FALSE(form->Link.AbortAutoDriveScan);
}

// Stop Scan in the real dialog while a read of the last series waits for a
// slow drive (its first identity register, its software version, model or
// control method): the scan ends as a stop, with nothing told, the lists
// as they were before the scan (also once the series had matched and been
// selected), and the dialog ready for the next command.
TEST_F(DriveScanning, StopScanDuringAReadOfTheLastSeriesEndsWithoutAMessage)
{
    form->show(); // the dialog shows the project drive's settings: the test drive's come after
    startSlowLastSeriesDrive();
    const struct {
        const char* read;
        int reg;
    } cases[] = {
        {"identity", kLastSeriesFirstRegister}, {"software version", 112}, {"model", 113}, {"control method", 114}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        form->setItemIndex(DriveSelectionList::Series, 1);
        const DriveSelectionList lists[] = {DriveSelectionList::Series, DriveSelectionList::SoftwareVersion,
                                            DriveSelectionList::Model, DriveSelectionList::ControlMethod,
                                            DriveSelectionList::InitMode};
        QList<int32_t> before;
        for (const DriveSelectionList list : lists)
            before << form->itemIndex(list);
        const int toldBefore = script.count(messages::kMessageKind);
        bool stopShown = false;
        pressWhenAsked(c.reg, [&] {
            stopShown = form->BtnAbortScan->isVisible();
            QTest::mouseClick(form->BtnAbortScan, Qt::LeftButton);
        });
        QTest::mouseClick(form->btnScan, Qt::LeftButton);
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(stopShown);
        EXPECT_EQ(script.count(messages::kMessageKind), toldBefore) << qPrintable(script.asked().back().comment);
        QList<int32_t> after;
        for (const DriveSelectionList list : lists)
            after << form->itemIndex(list);
        EXPECT_EQ(after, before);
        EXPECT_EQ(form->itemIndex(DriveSelectionList::Series), 1);
        EXPECT_FALSE(form->BtnAbortScan->isVisible());
        EXPECT_TRUE(form->btnScan->isVisible() && form->btnScan->isEnabled());
        EXPECT_FALSE(form->Link.AbortAutoDriveScan);
    }
}

// The status window's Abort during the last series' read of a project scan
// ends it the same way: False, nothing told.
TEST_F(DriveScanning, AbortDuringTheLastSeriesReadOfAProjectScanEndsWithoutAMessage)
{
    startSlowLastSeriesDrive();
    buildProjectDrive(seriesIndex(QStringLiteral("TVD")), 1, 1, 1, 1);
    ASSERT_TRUE(connectProjectDrive());
    pressWhenAsked(kLastSeriesFirstRegister, [] { ddb_->btnAbortClick(); });
    int32_t s = -1, v = -1, m = -1, c = -1, i = 0;
    EXPECT_FALSE(form->Scan.Scan_Drive_Setup(1, s, v, m, c, i, false));
    EXPECT_TRUE(pressed);
    EXPECT_EQ(script.count(messages::kMessageKind), 0) << qPrintable(script.asked().back().comment);
    EXPECT_FALSE(boolAbortRequested);
    EXPECT_FALSE(form->Link.boolHardTerminateCommunication);
}

TEST_F(DriveScanning, AnOfflineProjectDriveIsNotScanned)
{
    buildProjectDrive(seriesIndex(QStringLiteral("TVA")), 1, 1, 1, 1);
    int32_t s = -1, v = -1, m = -1, c = -1, i = 0;
    EXPECT_FALSE(form->Scan.Scan_Drive_Setup(1, s, v, m, c, i, false));
    EXPECT_EQ(script.count(kCommErrorQuestionKind), 1);
    ASSERT_EQ(script.count(messages::kMessageKind), 1);
    EXPECT_EQ(script.asked().back().comment, form->Setup.siLang1[QStringLiteral("IDS_389")]);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(i, -1);
    // The own-series scan says nothing but the error dialog.
    EXPECT_FALSE(form->Scan.Scan_Drive_Setup_Connected(1, s, v, m, c, i, false));
    EXPECT_EQ(script.count(kCommErrorQuestionKind), 2);
    EXPECT_EQ(script.count(messages::kMessageKind), 1);
}

} // namespace
