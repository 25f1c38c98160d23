// Reads and writes against libmodbus's own server, an independent peer for
// the standard functions: over Modbus TCP on 127.0.0.1 and over a socat serial pair.

#include "LibmodbusPeer.h"
#include "SocatPair.h"
#include "comm/DriveLink.h"
#include "comm/SerialPortNames.h"
#include "platform/ModalSeam.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{

const QString kName = QStringLiteral("TEST");

void exercise(TDriveLink& link, emu::LibmodbusServer& server)
{
    modal::ScriptedAnswers script;
    script.setDefaultAnswer(comm_error_answer::Abort);
    const comm_setup_record s = link.Communication_Setup;
    for (int i = 0; i < 400; ++i)
        server.setReg(0x100 + i, static_cast<uint16_t>(0x8000 + i));

    uint16_t one = 0;
    ASSERT_TRUE(link.Read_Data(s, 0x0105, one, kName, 2, true));
    EXPECT_EQ(one, 0x8005);
    std::vector<uint16_t> block(400);
    ASSERT_TRUE(link.Read_Data_Multiple(s, 0x0100, 400, block, kName, 2, true));
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(block[static_cast<std::size_t>(i)], 0x8000 + i) << i;

    ASSERT_TRUE(link.Write_Data(s, 0x0010, 0xFFFF, kName, 2, 1, {}, 0));
    EXPECT_EQ(server.reg(0x10), 0xFFFF);
    ASSERT_TRUE(link.Write_Data(s, 0x0011, 0x1234, kName, 2, 0, {}, 0));
    EXPECT_EQ(server.reg(0x11), 0x1234);
    std::vector<uint16_t> many(200);
    for (int i = 0; i < 200; ++i)
        many[static_cast<std::size_t>(i)] = static_cast<uint16_t>(i * 3);
    ASSERT_TRUE(link.Write_Data_Multiple(s, 0x0800, 200, many, kName, 2, true));
    EXPECT_EQ(server.reg(0x800 + 199), 597);

    // libmodbus refuses registers beyond its map with exception 02h.
    EXPECT_FALSE(link.Write_Data(s, 0x2000, 1, kName, 0, 1, {}, 0));
    EXPECT_TRUE(link.Write_Data(s, 0x2000, 1, kName, 2, 1, {1}, 0));
    EXPECT_EQ(link.COMMUNICATION_ERROR, 0);
    EXPECT_EQ(script.count(kCommErrorQuestionKind), 0);
}

// libmodbus's RTU server on end B of a socat pair, answering as station 1F at
// 19200 baud, and a link set up for end A; at the end the link closes and
// the port is forgotten.
struct RtuPeer {
    emu::SocatPair pair;
    emu::LibmodbusServer server{0x1000};
    TDriveLink link;

    ~RtuPeer()
    {
        link.close_communications();
        ClearSerialPortDevices();
    }
    // Starts the pair and the server and sets the link up, not opened yet.
    bool start()
    {
        if (!pair.start() || !server.startRtu(pair.endB(), 19200, 0x1F))
            return false;
        ResetCommSetupRecord(link.Communication_Setup);
        comm_setup_record& s = link.Communication_Setup;
        s.Serial_Medium = s.protocol = 0;
        SetSerialPortDevice(3, pair.endA());
        s.Comport = 3;
        s.Baudrate = 3; // 19200
        s.Serial_Address = 0x1F;
        s.Serial_Connection_Type = 1;
        s.Response_Delay = 2;
        return true;
    }
};

TEST(LibmodbusPeer, ReadsAndWritesOverTcp)
{
    emu::LibmodbusServer server(0x1000);
    ASSERT_TRUE(server.startTcp());
    TDriveLink link;
    ResetCommSetupRecord(link.Communication_Setup);
    comm_setup_record& s = link.Communication_Setup;
    s.Serial_Medium = s.protocol = 1;
    s.IP_Selection = 5;
    s.IP_Address[5] = QStringLiteral("127.0.0.1");
    s.IP_Port[5] = QString::number(server.port());
    s.User_Named_IP_Address[5] = QStringLiteral("Pump 5");
    ASSERT_TRUE(link.open_communications());
    EXPECT_EQ(link.ListStatus.first(), QStringLiteral("Connecting to Pump 5 (IP:127.0.0.1:%1)").arg(server.port()));
    exercise(link, server);
    link.close_communications();
}

TEST(LibmodbusPeer, ReadsAndWritesOverASerialPair)
{
    if (!emu::SocatPair::available())
        GTEST_SKIP() << "socat is not installed";
    RtuPeer peer;
    ASSERT_TRUE(peer.start());
    ASSERT_TRUE(peer.link.open_communications());
    exercise(peer.link, peer.server);
}

// A line that carried megabytes of noise while the link sat idle: the first
// clean request after it (sent without a transmission delay) is answered at
// once, without a failed attempt, although the last of the noise lay unread
// in the port when it was due. (Noise that goes on arriving after the
// link's flush: Transport.ARequestWaitsUntilTheNoiseStillOnItsWayHasCome.)
TEST(LibmodbusPeer, TheFirstRequestAfterNoiseOnTheLineIsAnsweredAtOnce)
{
    if (!emu::SocatPair::available())
        GTEST_SKIP() << "socat is not installed";
    RtuPeer peer;
    ASSERT_TRUE(peer.start());
    TDriveLink& link = peer.link;
    emu::LibmodbusServer& server = peer.server;
    comm_setup_record& s = link.Communication_Setup;
    s.Transmission_Delay = 0;
    // The test's own look at the program's end of the line, opened before the
    // program takes the port for itself.
    const int programEnd = ::open(peer.pair.endA().toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(programEnd, 0);
    ASSERT_TRUE(link.open_communications());
    modal::ScriptedAnswers script;
    script.setDefaultAnswer(comm_error_answer::Abort);
    server.setReg(0x0105, 0x1234);

    // The other end sends noise from a second opening of its device while the
    // program runs on, and at the end fills every buffer on the way.
    const int noise = ::open(peer.pair.endB().toLocal8Bit().constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(noise, 0);
    std::mt19937 random(59);
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (char& c : chunk)
        c = static_cast<char>(random());
    const auto send = [&](const QByteArray& bytes) {
        qint64 written = 0;
        for (ssize_t n = 1; n > 0 && written < bytes.size(); written += std::max<ssize_t>(n, 0))
            n = ::write(noise, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        return written;
    };
    const QDeadlineTimer deadline(30000);
    for (qint64 total = 0; total < 8 * 1024 * 1024 && !deadline.hasExpired();) {
        total += send(chunk);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }

    // With the program not reading, the test takes what is still on the way
    // up to a marker sent last: after it the line holds nothing.
    static constexpr char kMarker[] = "\x00\xFF end of the noise \xFF\x00";
    const QByteArray marker(kMarker, sizeof kMarker - 1);
    qsizetype markerSent = 0;
    QByteArray taken;
    char buffer[4096];
    while (!taken.contains(marker) && !deadline.hasExpired()) {
        if (markerSent < marker.size())
            markerSent += send(marker.mid(markerSent));
        const ssize_t n = ::read(programEnd, buffer, sizeof buffer);
        if (n > 0)
            taken = taken.right(marker.size()).append(buffer, n);
        else
            QThread::usleep(100);
    }
    ASSERT_TRUE(taken.contains(marker)) << "the noise did not arrive";
    // The last noise arrives and lies unread in the program's port.
    const QByteArray last = chunk.left(1024);
    ASSERT_EQ(send(last), last.size());
    ::close(noise);
    int unread = 0;
    while ((::ioctl(programEnd, FIONREAD, &unread) != 0 || unread < last.size()) && !deadline.hasExpired())
        QThread::usleep(100);
    ASSERT_EQ(unread, last.size());
    ::close(programEnd);

    const int served = server.requestsServed();
    uint16_t value = 0;
    ASSERT_TRUE(link.Read_Data(s, 0x0105, value, kName, 2, true));
    EXPECT_EQ(value, 0x1234);
    EXPECT_EQ(link.RETRY_TIMER, 0) << "attempts that failed";
    EXPECT_EQ(server.requestsServed() - served, 1);
    EXPECT_EQ(script.count(kCommErrorQuestionKind), 0);
}

} // namespace
