// Closing the main window while Write Parameters runs over the serial port
// (the test drive at station 02 at the other end of a socat pair, each
// request waiting its transmission delay before it goes out): Yes to the
// close question stops the write at once, so no further parameter reaches
// the drive, and the message lists as written only what the drive got
// before the Yes. Giving back the drive's automatic dependency setting is
// all that still goes out.

#include "ClosingDuringTransferFixture.h"
#include "ModalRunner.h"
#include "SocatPair.h"
#include "app/dialogs/MessagePresenters.h"
#include "comm/CommErrorQuestion.h"
#include "comm/ParameterTransferLog.h"
#include "comm/SerialPortNames.h"
#include "model/CatalogueLookups.h"
#include "model/DriveRecords.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMessageBox>
#include <gtest/gtest.h>
#include <vector>

namespace
{

class ClosingDuringSerialTransfer : public ClosingDuringTransferFixture
{
protected:
    void TearDown() override
    {
        ClosingDuringTransferFixture::TearDown();
        ClearSerialPortDevices();
    }

    // The project drive's parameter numbers by register (the closing clears the drive record).
    static QHash<uint16_t, QString> parameterNumbers()
    {
        QHash<uint16_t, QString> numbers;
        const Drive_Prm_Array& d = DriveRecord(1);
        for (int32_t i = 1; i <= std::min(d.Number_of_Parameters, kMaxParameters); ++i)
            if (d.Parameters[i] && d.Parameters[i]->ADDRESS > 0)
                numbers.insert(static_cast<uint16_t>(d.Parameters[i]->ADDRESS), d.Parameters[i]->Parameter_Number);
        return numbers;
    }

    emu::SocatPair cable;
};

TEST_F(ClosingDuringSerialTransfer, YesToTheCloseQuestionWritesNoFurtherParameter)
{
    if (!emu::SocatPair::available())
        GTEST_SKIP() << "socat is not installed";
    ASSERT_NO_FATAL_FAILURE(startNewShippedProject());
    ASSERT_NO_FATAL_FAILURE(LoopbackTestDrive::LoadProjectPersona(testDrive.persona));
    emu::ApplyPersona(testDrive.persona, testDrive.drive);
    testDrive.drive.station = 0x02;
    ASSERT_TRUE(cable.start());
    emu::RtuEmulatorPort port(testDrive.drive);
    ASSERT_TRUE(port.open(cable.endB(), 19200)) << qPrintable(port.errorText());
    ASSERT_NO_FATAL_FAILURE(LoopbackTestDrive::JoinSerialLink(*link, cable.endA(), 0x02, 100));

    const Drive_Series_Rec* series = ActiveSeriesOf(DriveRecord(1));
    ASSERT_NE(series, nullptr);
    // What the wrap-up of a stopped write may still send: the held setting and its store.
    const std::vector<uint32_t> wrapup = {series->autodependency_address, series->Inv_Adr_Volatile};
    const uint32_t held = series->autodependency_address;
    const QHash<uint16_t, QString> numbers = parameterNumbers();

    std::vector<uint16_t> writes;
    QElapsedTimer sinceWrite;
    testDrive.drive.onWrite = [&](uint16_t reg, uint16_t) {
        writes.push_back(reg);
        sinceWrite.start();
    };
    // The close comes while the next request waits out its transmission delay.
    closeNow = [&] {
        return Parameter_Transfer_Busy && writes.size() >= 8 && sinceWrite.isValid() && sinceWrite.elapsed() >= 40;
    };

    noteClosing();
    std::size_t writesAtYes = 0;
    QString written;
    modal::ScriptedAnswers answers;
    answers.handle(messages::kMessageDialogKind, [&](modal::Question& q) {
        const WhenModalShows act([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            if (box->text() == kCloseDuringTransferQuestion)
                writesAtYes = writes.size();
            if (box->text().startsWith(QStringLiteral("Writing to the drive")))
                written = box->text();
            answer(*box);
        });
        return PresentMessageQuestion(q);
    });
    answers.handle(kParameterTransferLogKind, [](modal::Question&) { return 0; });

    ASSERT_NO_FATAL_FAILURE(runClosingDuring(QStringLiteral("WriteAllParametersButton")));
    EXPECT_EQ(answers.count(kCommErrorQuestionKind), 0);
    ASSERT_EQ(steps.size(), 6) << qPrintable(steps.join(QStringLiteral(" | ")));
    EXPECT_EQ(steps[1], kCloseDuringTransferQuestion + QStringLiteral(" -> &Yes"));
    EXPECT_TRUE(steps[2].startsWith(QStringLiteral("Writing to the drive was stopped."))) << qPrintable(steps[2]);
    EXPECT_EQ(steps[3], QStringLiteral("Save active project? -> No"));

    ASSERT_GE(writesAtYes, 8u);
    for (std::size_t k = writesAtYes; k < writes.size(); ++k)
        EXPECT_NE(std::find(wrapup.begin(), wrapup.end(), writes[k]), wrapup.end())
            << "written after Yes: register " << writes[k] << ' ' << qPrintable(numbers.value(writes[k]));
    // The message lists as written the parameters the drive got before the Yes.
    QStringList before;
    for (std::size_t k = 0; k < writesAtYes; ++k)
        if (writes[k] != held && numbers.contains(writes[k]) && !before.contains(numbers.value(writes[k])))
            before << numbers.value(writes[k]);
    ASSERT_FALSE(before.isEmpty());
    ASSERT_LE(before.size(), 12); // all of them named
    EXPECT_TRUE(written.contains(QStringLiteral(" Written to the drive: ") + before.join(QStringLiteral(", ")) + u'.'))
        << qPrintable(written);
    expectNoWindowShown();
}

} // namespace
