// The USB link's exchange over a scripted driver.

#include "comm/CpUsb.h"
#include "comm/LinkWait.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{

// A test may change the outcome fields between calls, and the counters show which calls reached
// the driver, failed ones included.
struct ScriptedUsbDriver : UsbDriverPort {
    bool openOk = true, addressOk = true, readyOk = true;
    uint32_t ready = 1;
    UsbIoResult writeResult = UsbIoResult::Ok, readResult = UsbIoResult::Ok;
    QByteArray reply;
    int opens = 0, closes = 0, writes = 0, reads = 0, resets = 0, cancels = 0;

    bool openDevice() override
    {
        ++opens;
        return openOk;
    }
    void closeDevice() override { ++closes; }
    bool requestAddress(uint8_t& a) override
    {
        // The address is filled in even when the request is set to fail, so a failed open can show
        // that the link does not keep it.
        a = 7;
        return addressOk;
    }
    bool queryReady(uint32_t& answer) override
    {
        answer = ready;
        return readyOk;
    }
    void resetPipe() override { ++resets; }
    void cancelIo() override { ++cancels; }
    UsbIoResult writeRequest(const QByteArray&, int) override
    {
        ++writes;
        return writeResult;
    }
    UsbIoResult readReply(uint8_t* buffer, int capacity, int& received, int) override
    {
        ++reads;
        // Cut to the capacity so that the copy stays inside the caller's buffer. Count and bytes
        // are delivered whatever readResult says.
        received = std::min<int>(capacity, static_cast<int>(reply.size()));
        std::memcpy(buffer, reply.constData(), static_cast<std::size_t>(received));
        return readResult;
    }
};

class CpUsb : public ::testing::Test
{
protected:
    CpUsb()
    {
        auto d = std::make_unique<ScriptedUsbDriver>();
        // Taken before the move: the link owns the driver afterwards, and this pointer only lets
        // the tests look at it.
        driver = d.get();
        usb = std::make_unique<TCpUsb>(std::move(d), waiter);
    }
    // Declared before usb, so it is destroyed after the link that was given it.
    LinkWaiter waiter;
    ScriptedUsbDriver* driver = nullptr;
    std::unique_ptr<TCpUsb> usb;
};

TEST_F(CpUsb, ClosedDeviceDoesNoInputOrOutput)
{
    EXPECT_FALSE(usb->WriteText("abc"));
    EXPECT_TRUE(usb->ReadText().isEmpty());
    EXPECT_EQ(driver->writes + driver->reads, 0);
}

TEST_F(CpUsb, OpenTakesTheDeviceAddressAndFailsCleanly)
{
    driver->addressOk = false;
    usb->Open();
    EXPECT_FALSE(usb->Active());
    // The device itself had opened and only the address was refused, so the link has to close it
    // again.
    EXPECT_EQ(driver->closes, 1);
    EXPECT_EQ(usb->m_wrdDeviceAddr, 0xFFFF);
    driver->addressOk = true;
    usb->Open();
    EXPECT_TRUE(usb->Active());
    EXPECT_EQ(usb->m_wrdDeviceAddr, 7);
    usb->Open(); // already open
    // Three Open calls reach the driver twice: the refused one and the good one do, the third
    // finds the link active.
    EXPECT_EQ(driver->opens, 2);
    usb->Close();
    EXPECT_FALSE(usb->Active());
    EXPECT_EQ(usb->m_wrdDeviceAddr, 0xFFFF);
}

TEST_F(CpUsb, DeviceThatIsNotReadyIsNeverWritten)
{
    usb->Open();
    // The query itself still succeeds; its answer of 0 alone makes the write fail.
    driver->ready = 0;
    EXPECT_FALSE(usb->WriteText("abc"));
    EXPECT_EQ(driver->writes, 0);
}

TEST_F(CpUsb, ReplyIsReadWithinTheExchange)
{
    usb->Open();
    // Set before WriteText, because that call also does the read and ReadText only hands out what
    // was kept.
    driver->reply = QByteArray::fromHex("1F03020001B1A4FF");
    ASSERT_TRUE(usb->WriteText("request"));
    EXPECT_EQ(usb->ReadText(), driver->reply);
    EXPECT_TRUE(usb->ReadText().isEmpty()); // taken once

    driver->reply = QByteArray(TCpUsb::kReadSize, '\0');
    ASSERT_TRUE(usb->WriteText("request"));
    EXPECT_TRUE(usb->ReadText().isEmpty()); // a full read whose second byte is 0 is no reply
}

TEST_F(CpUsb, FailedTransfersEndTheExchange)
{
    usb->Open();
    driver->writeResult = UsbIoResult::DeviceIoError;
    EXPECT_FALSE(usb->WriteText("x"));
    EXPECT_EQ(driver->resets, 1);
    EXPECT_EQ(driver->reads, 0);
    // Put back to Ok, or the second exchange would end at the write and never reach the read.
    driver->writeResult = UsbIoResult::Ok;
    driver->readResult = UsbIoResult::DeviceIoError; // unplugged during the read
    EXPECT_FALSE(usb->WriteText("x"));
    EXPECT_EQ(driver->resets, 1); // a reset only for errors before the read
    EXPECT_GE(driver->cancels, 2);
    EXPECT_TRUE(usb->ReadText().isEmpty());
    EXPECT_EQ(usb->LastFailure(), TCpUsb::Failure::Transfer);
    // A reply that does not come in time is no reply, not a broken device.
    driver->readResult = UsbIoResult::TimedOut;
    EXPECT_FALSE(usb->WriteText("x"));
    EXPECT_EQ(usb->LastFailure(), TCpUsb::Failure::NoReply);
}

} // namespace
