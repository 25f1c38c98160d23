// The drive selection dialog while USB devices are plugged in and pulled out:
// its indicators and its serial or USB line follow each change, found by the
// platform's hot-plug events or by looking at the device list, and a USB link
// whose device goes away is lost as a pulled cable is: the drive goes offline
// and the user is told once.

#include "CommFixture.h"
#include "LinkRig.h"

#include "comm/CommErrorQuestion.h"
#include "comm/CpUsb.h"
#include "model/DriveRecords.h"
#include "platform/ModalSeam.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

const UsbDeviceInfo kDrivePort{kDriveMakerUsbVendorId, kUsbProductDrivePort,
                               QStringLiteral("Korvane Electric Corporation"), QStringLiteral("1-1")};
const UsbDeviceInfo kDrivePortOtherDriver{kDriveMakerUsbVendorId, kUsbProductDrivePort,
                                          QStringLiteral("Generic USB Devices"), QStringLiteral("1-1")};
const UsbDeviceInfo kCopyUnit{kDriveMakerUsbVendorId, kUsbProductCopyUnit, QString(), QStringLiteral("1-2")};
const UsbDeviceInfo kPlatformDrive{kDriveMakerUsbVendorId, kUsbProductPlatformSerial, QString(), QStringLiteral("1-3")};
const UsbDeviceInfo kBootMode{kRenesasUsbVendorId, kRenesasBootModeProduct, QString(), QStringLiteral("1-4")};

// Lets the dialog run until the condition holds, at most 3 s (a look at the
// device list each second, room for a busy machine).
bool follows(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 3000);
}

class DriveSelectionUsb : public CommFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        CommFixture::SetUp();
        answers.setDefaultAnswer(comm_error_answer::Abort);
        DriveLinkDevices devices;
        auto driver = std::make_unique<EmulatedUsbDriver>(drive);
        usbDriver = driver.get();
        auto list = std::make_unique<FixedUsbDevices>();
        usb = list.get();
        usb->reportsChanges = GetParam();
        devices.usbDriver = std::move(driver);
        devices.usbEnumerator = std::move(list);
        form = std::make_unique<TDrive_Select_Serial_Setup>(std::move(devices));
        form->Initialize_Drive_Series();
        form->show();
    }

    // The USB indicators and medium lines the dialog shows.
    QStringList shown() const
    {
        QStringList out;
        for (QWidget* w : std::initializer_list<QWidget*>{
                 form->SER1, form->SER3, form->USB_CONNECTED, form->USB_CONNECTED2, form->USB_DISCONNECTED,
                 form->DriverLabel, form->ZENDRA_FOUND, form->QORDRIVE_FOUND, form->BOOTFLASHPORT_FOUND})
            if (w->isVisible())
                out << w->objectName();
        return out;
    }
    QString checkedMedium() const
    {
        for (QRadioButton* b : {form->SER1, form->SER2, form->SER3})
            if (b->isChecked())
                return b->objectName();
        return {};
    }

    modal::ScriptedAnswers answers;
    EmulatedUsbDriver* usbDriver = nullptr;
    FixedUsbDevices* usb = nullptr;
};

TEST_P(DriveSelectionUsb, TheIndicatorsAndLinesFollowDevicesPluggedInAndPulledOut)
{
    ASSERT_EQ(shown(), (QStringList{"SER1", "USB_DISCONNECTED"}));
    ASSERT_EQ(checkedMedium(), QStringLiteral("SER1"));

    const struct {
        QList<UsbDeviceInfo> devices;
        QStringList shown;
        const char* checked;
    } steps[] = {
        {{kDrivePort}, {"SER3", "USB_CONNECTED", "USB_CONNECTED2"}, "SER3"},
        {{kDrivePortOtherDriver, kCopyUnit},
         {"SER3", "USB_CONNECTED", "USB_CONNECTED2", "DriverLabel", "ZENDRA_FOUND"},
         "SER3"},
        {{kPlatformDrive}, {"SER1", "USB_DISCONNECTED", "QORDRIVE_FOUND"}, "SER1"},
        {{kBootMode}, {"SER1", "USB_DISCONNECTED", "BOOTFLASHPORT_FOUND"}, "SER1"},
        {{}, {"SER1", "USB_DISCONNECTED"}, "SER1"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shown.join(u' ').toStdString());
        usb->plug(step.devices);
        EXPECT_TRUE(follows([&] { return shown() == step.shown; })) << shown().join(u' ').toStdString();
        EXPECT_EQ(checkedMedium(), QLatin1String(step.checked));
    }

    // An Ethernet choice stays when the drive's USB cable goes in.
    form->SER2->click();
    usb->plug({kDrivePort});
    EXPECT_TRUE(follows([&] { return shown().contains(QStringLiteral("USB_CONNECTED")); }));
    EXPECT_EQ(checkedMedium(), QStringLiteral("SER2"));
}

TEST_P(DriveSelectionUsb, AUsbLinkWhoseDeviceGoesAwayIsLostAndToldOnce)
{
    const int32_t series = seriesIndex(QStringLiteral("TVA"));
    ASSERT_GT(series, 0);
    buildProjectDrive(series, 1, 1, 1, 1);
    usb->plug({kDrivePort});
    ASSERT_TRUE(follows([&] { return checkedMedium() == QLatin1String("SER3"); }));

    // Online over USB, as Connect leaves the drive.
    form->transfer_settings_to_comm_setup();
    ASSERT_EQ(form->Communication_Setup.Serial_Medium, 2);
    ASSERT_TRUE(form->open_communications()) << form->Link.Error_code;
    form->Setup.Fields.online = true;
    form->save_settings_drive_record(1);
    ASSERT_TRUE(DriveRecord(1).Comm_setup.Online_Active);

    usbDriver->transfersFail = true;
    usb->plug({});
    EXPECT_TRUE(follows([] { return !DriveRecord(1).Comm_setup.Online_Active; }));
    EXPECT_FALSE(form->Link.COMM_OPEN());
    EXPECT_FALSE(form->Link.UsbPort().Active());
    ASSERT_TRUE(follows([&] { return answers.count(kCommErrorQuestionKind) > 0; }));
    EXPECT_EQ(answers.asked().front().text, QStringLiteral("Connection lost while waiting for the Tivera A!"));
    EXPECT_LT(answers.asked().front().mode, 0); // Abort only

    // Told once, whatever the heartbeat tries after and the device watch finds at its next two looks.
    form->Serial_Heart_Beat(1, 32);
    for (int look = 0; look < 2; ++look) {
        const int before = usb->looks;
        usb->plug(usb->list); // a hot-plug event, for a watch that waits for them
        ASSERT_TRUE(follows([&] { return usb->looks > before; }));
    }
    EXPECT_EQ(answers.count(kCommErrorQuestionKind), 1);
    EXPECT_FALSE(form->Online_checkbox->isChecked());
    EXPECT_EQ(checkedMedium(), QStringLiteral("SER1"));
}

INSTANTIATE_TEST_SUITE_P(Watch, DriveSelectionUsb, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("HotPlugEvents") : std::string("DeviceListLooks");
                         });

} // namespace
