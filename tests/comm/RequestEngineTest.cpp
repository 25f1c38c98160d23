// The request engine against the test drive, over each medium: frames on the
// wire, verdicts, retries, exception switches and the Communication Error dialog.

#include "LinkRig.h"
#include "comm/CommOptions.h"
#include "comm/TransferRunner.h"
#include "comm/forms/StatusDialog.h"
#include "model/DriveRecords.h"
#include "model/ParameterLookup.h"
#include "platform/ModalSeam.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace
{

// Goes into each request as the drive's name and comes back inside message texts, such as
// "received from the TEST!". Tests that compare dialog texts spell it out, so changing it here
// breaks them.
const QString kEngineName = QStringLiteral("TEST");

// Each test body runs once per medium with a new rig and a new answer script, so registers,
// faults, request counts and dialog counts start fresh. Globals such as Exception_Reply_Accepted,
// Modbus_Transaction_ID, the transfer runner and the drive records outlive a test, so tests that
// depend on them compare against a baseline or set them first.
class Engine : public ::testing::TestWithParam<RigMedium>
{
protected:
    void SetUp() override
    {
        rig = std::make_unique<LinkRig>(GetParam());
        // Defines 0x400 registers from 0x0100, so 0x0100 to 0x04FF, all holding 0. The fixture's
        // tests stay within this span, and some rely on the zeros to tell an untouched register
        // from a written one.
        rig->drive.registers.define(0x0100, 0x400, 0);
        QString why;
        if (!rig->start(&why)) {
            // A start that fails is a skip for RTU where no socat pair can be had; for any other
            // reason, and on the other media, it is a test failure.
            if (GetParam() == RigMedium::Rtu && !emu::SocatPair::available())
                GTEST_SKIP() << why.toStdString();
            FAIL() << why.toStdString();
        }
        // A dialog that a test did not plan for ends its request as failed instead of sending
        // again. Answers given with push() are used before this one.
        script.setDefaultAnswer(comm_error_answer::Abort);
    }

    TDriveLink& link() { return *rig->link; }
    // Returns a copy, so a test can change the offset or the protocol of its own record without
    // altering the rig's settings.
    comm_setup_record setup() { return rig->setup(); }
    emu::DriveEmulator& drive() { return rig->drive; }
    int dialogs() const { return script.count(kCommErrorQuestionKind); }
    // RTU and USB frames begin with the station, which puts the function code at byte 1. Modbus
    // TCP puts a 7-byte header first, so there it is byte 7. Tests that look into a frame choose
    // the index by this.
    bool serialFamily() const { return GetParam() != RigMedium::Tcp; }

    std::unique_ptr<LinkRig> rig;
    modal::ScriptedAnswers script;
};

TEST_P(Engine, ReadsAndWritesRegisters)
{
    drive().registers.set(0x0100, 0x1234);
    drive().registers.set(0x0109, 0xFFFF);
    uint16_t one = 0;
    ASSERT_TRUE(link().Read_Data(setup(), 0x0100, one, kEngineName, 3, true));
    EXPECT_EQ(one, 0x1234);
    // Filled with 7 so that the 0 expected at index 5 proves the read replaced the element.
    std::vector<uint16_t> ten(10, 7);
    ASSERT_TRUE(link().Read_Data_Multiple(setup(), 0x0100, 10, ten, kEngineName, 3, true));
    EXPECT_EQ(ten[0], 0x1234);
    EXPECT_EQ(ten[9], 0xFFFF);
    EXPECT_EQ(ten[5], 0);

    // The argument after the retries picks the function for a single register: 1 sends 06h, and 0
    // sends 10h, the multiple write, as the frame checks below show.
    ASSERT_TRUE(link().Write_Data(setup(), 0x0120, 0xBEEF, kEngineName, 3, 1, {}, 0));
    EXPECT_EQ(drive().registers.value(0x0120), 0xBEEF);
    EXPECT_EQ(static_cast<uint8_t>(drive().framesSeen().last()[serialFamily() ? 1 : 7]), 0x06);
    ASSERT_TRUE(link().Write_Data(setup(), 0x0121, 0x0102, kEngineName, 3, 0, {}, 0));
    EXPECT_EQ(drive().registers.value(0x0121), 0x0102);
    EXPECT_EQ(static_cast<uint8_t>(drive().framesSeen().last()[serialFamily() ? 1 : 7]), 0x10);
    const std::vector<uint16_t> values{1, 2, 3};
    ASSERT_TRUE(link().Write_Data_Multiple(setup(), 0x0130, 3, values, kEngineName, 3, true));
    EXPECT_EQ(drive().registers.value(0x0132), 3);
    EXPECT_EQ(link().COMMUNICATION_ERROR, 0);
    EXPECT_FALSE(link().SerialLockout);
    EXPECT_EQ(dialogs(), 0);
}

TEST_P(Engine, AddressOffsetIsSubtractedFromTheRegister)
{
    drive().registers.set(0x0100, 42);
    comm_setup_record s = setup();
    // With an offset of 0x0100, a request for 0x0200 goes out as 0x0100, where the 42 was stored.
    s.Address_Offset = 0x0100;
    uint16_t v = 0;
    ASSERT_TRUE(link().Read_Data(s, 0x0200, v, kEngineName, 1, true));
    EXPECT_EQ(v, 42);
}

TEST_P(Engine, ReadsLongerThanOneFrameAreSplit)
{
    // Gives each register its own index as value, so a frame put at the wrong place in the result
    // shows up, for instance if word 125 held 0 instead of 125.
    for (int i = 0; i < 300; ++i)
        drive().registers.set(static_cast<uint16_t>(0x0100 + i), static_cast<uint16_t>(i));
    std::vector<uint16_t> words(300, 0xAAAA);
    ASSERT_TRUE(link().Read_Data_Multiple(setup(), 0x0100, 300, words, kEngineName, 1, true));
    EXPECT_EQ(drive().requestsSeen(), 3); // 125 + 125 + 50
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(words[static_cast<std::size_t>(i)], i);
    // Asking for 3 words with room for 2 is refused instead of filling part of the buffer or
    // growing it.
    std::vector<uint16_t> tooSmall(2);
    EXPECT_FALSE(link().Read_Data_Multiple(setup(), 0x0100, 3, tooSmall, kEngineName, 1, true));

    // A frame that fails after others succeeded leaves no value of theirs: all zeros, as for one frame.
    std::vector<uint16_t> listed(300);
    for (int i = 0; i < 300; ++i)
        listed[static_cast<std::size_t>(i)] = static_cast<uint16_t>(0x0100 + i);
    for (const bool list : {false, true}) {
        SCOPED_TRACE(list ? "register list" : "consecutive registers");
        // One sound answer comes first, then the lasting fault takes over. The first frame of the
        // split read therefore succeeds and the second fails, which leaves received values that
        // must be wiped.
        drive().injectOnce(emu::Fault::of(emu::FaultKind::None));
        drive().injectAlways(emu::Fault::of(emu::FaultKind::WrongFunction));
        // The fill value differs from 0 and from the register values, so the zeros checked below
        // can come only from the failed read clearing the whole buffer.
        std::fill(words.begin(), words.end(), uint16_t(0xAAAA));
        EXPECT_FALSE(list ? link().Read_Data_Multiple_0x67_Async(setup(), listed, words, kEngineName, 0, true)
                          : link().Read_Data_Multiple(setup(), 0x0100, 300, words, kEngineName, 0, true));
        EXPECT_EQ(words, std::vector<uint16_t>(300, 0));
        drive().clearFaults();
    }
}

// One row of the exception table. The retries count attempts, not extra ones: 3 gives three
// requests on a serial link, and 0 still gives one but ends without the dialog, except for a drive
// that stays busy.
struct ExceptionCase {
    const char* name;
    uint8_t code;
    bool always; // every answer is the exception (else only the first two)
    // Switch 1 lets code 02h pass, switch 2 lets 21h and 22h pass, and switch 3 counts a refusal
    // as accepted, which also raises Exception_Reply_Accepted.
    CommFaultResponse switches;
    // The second flag takes 02h back from switch 1 and the third takes 21h back from switch 2, so
    // the refusal goes through retries and the dialog again. The first flag lets errors pass
    // without asking.
    CommOptionFlags options;
    int32_t retries;
    // In the rows that reach the dialog, 2 lets the write pass as successful and 3 ends it as
    // failed.
    int answer; // the dialog's answer, when it is asked
    bool result;
    int requests;
    int tcpRequests; // Modbus TCP makes a single attempt before the dialog
    int dialogs;
    bool acceptedFlag;
};

TEST_P(Engine, ExceptionRepliesToWritesFollowTheSwitches)
{
    // Busy, code 24h, has its own count apart from the retries. With 0 retries, two busy answers
    // and a good one make 3 requests, and a drive that stays busy gets 6 before the dialog or
    // switch 3 decides. This holds on TCP too. A code let pass by a switch is not sent again: "02
    // ignored by switch 1" has 3 retries but makes 1 request. The same code with 0 retries fails
    // even with the switch set.
    const ExceptionCase cases[] = {
        {"02 ignored by switch 1", 0x02, true, {1}, {}, 3, 3, true, 1, 1, 0, false},
        {"02 kept by its option", 0x02, true, {1}, {false, true, false}, 3, 3, false, 3, 1, 1, false},
        {"02 without retries fails", 0x02, true, {1}, {}, 0, 3, false, 1, 1, 0, false},
        {"21 ignored by switch 2", 0x21, true, {2}, {}, 2, 3, true, 1, 1, 0, false},
        {"22 ignored by switch 2", 0x22, true, {2}, {}, 2, 3, true, 1, 1, 0, false},
        {"21 kept by its option, then ignored", 0x21, true, {2}, {false, false, true}, 2, 2, true, 2, 1, 1, false},
        {"21 accepted by switch 3", 0x21, true, {3}, {}, 2, 3, true, 1, 1, 0, true},
        {"01 shown when the retries are spent", 0x01, true, {}, {}, 2, 3, false, 2, 1, 1, false},
        {"busy twice, then written", 0x24, false, {}, {}, 0, 3, true, 3, 3, 0, false},
        {"busy without end", 0x24, true, {}, {}, 0, 3, false, 6, 6, 1, false},
        {"busy without end, switch 3", 0x24, true, {3}, {}, 0, 3, true, 6, 6, 0, true},
    };
    for (const ExceptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A script per case, so its dialog count starts at zero and the default answer is that of
        // the row.
        modal::ScriptedAnswers answers;
        answers.setDefaultAnswer(c.answer);
        CommOptionsOverride options(c.options);
        drive().clearFaults();
        drive().forgetFrames();
        if (c.always)
            drive().injectAlways(emu::Fault::exception(c.code));
        else
            drive().injectOnce(emu::Fault::exception(c.code), 2);
        link().ClearErrorLogPrm();
        // The flag is global and would keep the value of the row before, so it is lowered before
        // the write.
        Exception_Reply_Accepted = false;
        // Remembered because the counter is global and has moved on in earlier tests.
        const uint16_t tidBefore = Modbus_Transaction_ID;

        EXPECT_EQ(link().Write_Data(setup(), 0x0140, 0x0005, kEngineName, c.retries, 1, c.switches, 0), c.result);
        const int requests = serialFamily() ? c.requests : c.tcpRequests;
        EXPECT_EQ(drive().requestsSeen(), requests);
        // The transaction number advances by one per frame sent, on the serial media as well. The
        // cast keeps the difference right across the 16-bit wrap: from 0xFFFF to 0x0001 counts as
        // 2.
        EXPECT_EQ(static_cast<uint16_t>(Modbus_Transaction_ID - tidBefore), requests);
        EXPECT_EQ(answers.count(kCommErrorQuestionKind), c.dialogs);
        EXPECT_EQ(Exception_Reply_Accepted, c.acceptedFlag);
        // The lockout must be released however the write ended, or the next request on this link
        // would be blocked.
        EXPECT_FALSE(link().SerialLockout);
    }
    drive().clearFaults();
}

TEST_P(Engine, ExceptionMessageNamesTheCodeAndTheDrive)
{
    drive().injectAlways(emu::Fault::exception(0x23));
    EXPECT_FALSE(link().Write_Data(setup(), 0x0140, 1, kEngineName, 1, 1, {}, 0));
    // An assertion that stops the test, because front() below needs at least one question.
    ASSERT_EQ(dialogs(), 1);
    const modal::Question& q = script.asked().front();
    EXPECT_EQ(q.text, QStringLiteral("DC Bus UV error code received from the TEST!"));
    // An exception reply is shown with selector 2, while a timeout uses 1, as the silent drive
    // test checks.
    EXPECT_EQ(q.details.value("selector").toInt(), 2);
    EXPECT_EQ(q.mode, 1);
    EXPECT_TRUE(q.details.value("detail").toString().startsWith(QStringLiteral("-> Addr: ")));
}

TEST_P(Engine, MismatchedRepliesAreRetriedThenShown)
{
    struct Case {
        emu::FaultKind fault;
        QString message;
        bool serialOnly;
    };
    // With 2 retries, each fault costs two requests and then one dialog. The text shown is that of
    // the fault found, so a wrong function is not reported as a timeout.
    const Case cases[] = {
        {emu::FaultKind::WrongFunction, reply_text::Function, false},
        {emu::FaultKind::Truncated, reply_text::NotEnough + kEngineName + u'!', false},
        {emu::FaultKind::BadCrc, reply_text::Crc, true},
        {emu::FaultKind::WrongStation, reply_text::Station, true},
    };
    for (const Case& c : cases) {
        // A Modbus TCP frame carries no CRC, and the station fault too is checked on the serial
        // media alone.
        if (c.serialOnly && !serialFamily())
            continue;
        SCOPED_TRACE(c.message.toStdString());
        modal::ScriptedAnswers answers;
        answers.setDefaultAnswer(comm_error_answer::Abort);
        drive().forgetFrames();
        drive().injectAlways(emu::Fault::of(c.fault));
        // Reset for each case, so that the 2 expected below counts the two failed attempts of this
        // read and nothing earlier.
        link().COMMUNICATION_ERROR = 0;
        // Starts from a value that is not 0, so the zeros below show that an aborted read clears
        // the caller's buffer.
        std::vector<uint16_t> words(2, 0x5555);
        EXPECT_FALSE(link().Read_Data_Multiple(setup(), 0x0100, 2, words, kEngineName, 2, true));
        // A reply that came garbled is asked again on every medium, Modbus TCP too.
        EXPECT_EQ(drive().requestsSeen(), 2);
        ASSERT_EQ(answers.count(kCommErrorQuestionKind), 1);
        EXPECT_EQ(answers.asked().front().text, c.message);
        EXPECT_EQ(words, (std::vector<uint16_t>{0, 0}));
        EXPECT_EQ(link().COMMUNICATION_ERROR, 2);
    }
    drive().clearFaults();
}

// After Ignore the read returns true although nothing was received, the error count is back at 0
// and DATA_RECEIVED is set. A caller of Read_Data can't tell this from a real answer by the result
// alone; the old value is all that stays.
TEST_P(Engine, IgnoreOnAReadKeepsTheCallersValue)
{
    drive().injectAlways(emu::Fault::of(emu::FaultKind::WrongFunction));
    script.push(comm_error_answer::Ignore);
    uint16_t v = 0x5555;
    EXPECT_TRUE(link().Read_Data(setup(), 0x0100, v, kEngineName, 1, true));
    EXPECT_EQ(v, 0x5555);
    EXPECT_EQ(link().COMMUNICATION_ERROR, 0);
    EXPECT_TRUE(link().DATA_RECEIVED);

    uint16_t raw = 0x7777;
    script.push(comm_error_answer::Ignore);
    ASSERT_TRUE(IsValidDriveNumber(1));
    // The raw read is given a drive number instead of a settings record, so the rig's settings
    // must be in that drive's record first. The number is checked before the record is touched.
    DriveRecord(1).Comm_setup = setup();
    EXPECT_TRUE(link().Read_Raw_Data(1, 0x0100, 1, raw));
    EXPECT_EQ(raw, 0); // a raw read starts from 0
}

TEST_P(Engine, RetryInTheDialogSendsAgain)
{
    // The single fault spoils the first attempt. With 1 retry the dialog follows at once, and its
    // Retry answer sends the second request, which the drive answers normally.
    drive().injectOnce(emu::Fault::of(emu::FaultKind::WrongFunction));
    drive().registers.set(0x0100, 9);
    script.push(comm_error_answer::Retry);
    uint16_t v = 0;
    EXPECT_TRUE(link().Read_Data(setup(), 0x0100, v, kEngineName, 1, true));
    EXPECT_EQ(v, 9);
    EXPECT_EQ(drive().requestsSeen(), 2);
    EXPECT_EQ(dialogs(), 1);
}

TEST_P(Engine, NoRetriesMeansOneAttemptAndNoDialog)
{
    drive().injectAlways(emu::Fault::of(emu::FaultKind::WrongFunction));
    uint16_t v = 1;
    EXPECT_FALSE(link().Read_Data(setup(), 0x0100, v, kEngineName, 0, true));
    EXPECT_EQ(drive().requestsSeen(), 1);
    EXPECT_EQ(dialogs(), 0);
    // Here three attempts are allowed, but the last argument forbids the dialog, so the read fails
    // silently once they are spent.
    EXPECT_FALSE(link().Read_Data(setup(), 0x0100, v, kEngineName, 3, false)); // reads may forbid the dialog
    EXPECT_EQ(dialogs(), 0);
}

TEST_P(Engine, FailedExchangesCountUpToTwenty)
{
    drive().injectAlways(emu::Fault::of(emu::FaultKind::WrongFunction));
    uint16_t v = 0;
    // Starting at 19, three failed attempts would reach 22 if the count had no ceiling. It must
    // stop at 20 for reads, for writes and for a direct call.
    link().COMMUNICATION_ERROR = 19;
    EXPECT_FALSE(link().Read_Data(setup(), 0x0100, v, kEngineName, 3, false));
    EXPECT_EQ(link().COMMUNICATION_ERROR, 20);
    EXPECT_FALSE(link().Write_Data(setup(), 0x0100, 1, kEngineName, 3, 1, {}, 0));
    EXPECT_EQ(link().COMMUNICATION_ERROR, 20);
    link().increase_comm_error();
    EXPECT_EQ(link().COMMUNICATION_ERROR, 20);
    // A send on a closed link counts by the same rule.
    link().close_communications();
    link().COMMUNICATION_ERROR = 19;
    EXPECT_FALSE(link().Read_Data(setup(), 0x0100, v, kEngineName, 3, false));
    EXPECT_EQ(link().COMMUNICATION_ERROR, 20);
}

// What a request's outcome says, as the drive answers it: each way a request
// ends is one value, with the drive's exception code where it refused.
TEST_P(Engine, EachWayARequestEndsIsOneOutcome)
{
    // The exception code stays 0 unless the drive refused. mayHaveBeenTaken marks doubt: it is
    // true where the write went out and no usable answer came back, and false for an answered
    // write, whose fate is known, and for a refused one.
    struct Case {
        const char* name;
        emu::Fault fault;
        bool write;
        CommFaultResponse switches;
        int answer; // the dialog's answer
        RequestResult result;
        uint8_t code;
        bool succeeded;
        bool mayHaveBeenTaken; // a write
    };
    // Switch 3 and switch 1 both make a refused write succeed but stay distinct: the first remains
    // Refused, the second becomes Ignored, and both keep the code. Ignoring a silent drive also
    // counts as success, yet the write may still have been taken.
    const Case cases[] = {
        {"answered read", {}, false, {}, comm_error_answer::Abort, RequestResult::Answered, 0, true, false},
        {"answered write", {}, true, {}, comm_error_answer::Abort, RequestResult::Answered, 0, true, false},
        {"write refused", emu::Fault::exception(0x21), true, {}, comm_error_answer::Abort, RequestResult::Refused,
         0x21, false, false},
        {"refusal taken as accepted", emu::Fault::exception(0x21), true, {3}, comm_error_answer::Abort,
         RequestResult::Refused, 0x21, true, false},
        {"refusal let pass", emu::Fault::exception(0x02), true, {1}, comm_error_answer::Abort, RequestResult::Ignored,
         0x02, true, false},
        {"read refused", emu::Fault::exception(0x02), false, {}, comm_error_answer::Abort, RequestResult::Refused, 0x02,
         false, false},
        {"silent drive, read", emu::Fault::of(emu::FaultKind::Silence), false, {}, comm_error_answer::Abort,
         RequestResult::Unanswered, 0, false, false},
        {"silent drive, write", emu::Fault::of(emu::FaultKind::Silence), true, {}, comm_error_answer::Abort,
         RequestResult::Unanswered, 0, false, true},
        {"silent drive, ignored", emu::Fault::of(emu::FaultKind::Silence), true, {}, comm_error_answer::Ignore,
         RequestResult::Ignored, 0, true, true},
        {"garbled reply", emu::Fault::of(emu::FaultKind::WrongFunction), true, {}, comm_error_answer::Abort,
         RequestResult::Unknown, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drive().clearFaults();
        if (c.fault.kind != emu::FaultKind::None)
            drive().injectAlways(c.fault);
        script.setDefaultAnswer(c.answer);
        uint16_t v = 5;
        // One retry means one attempt on each medium, after which the dialog may be asked, so the
        // default answer set above decides the rows that get that far.
        const RequestOutcome o = c.write
                                     ? link().writeData(setup(), 0x0100, 9, kEngineName, 1, 1, c.switches, 0)
                                     : link().readData(setup(), 0x0100, v, kEngineName, 1, true);
        EXPECT_EQ(o.result, c.result) << RequestOutcomeName(o).toStdString();
        EXPECT_EQ(o.exceptionCode, c.code);
        EXPECT_EQ(o.Succeeded(), c.succeeded);
        if (c.write) {
            EXPECT_EQ(o.MayHaveBeenTaken(), c.mayHaveBeenTaken);
        }
        // The flag is not lowered between rows, so this also checks that a request clears it: the
        // accepted refusal leaves it true, and the next row, let pass by switch 1, must find it
        // false.
        EXPECT_EQ(Exception_Reply_Accepted, c.result == RequestResult::Refused && c.succeeded);
    }
    drive().clearFaults();

    // Stop Scan during the wait: stopped, and nothing is asked.
    drive().injectAlways(emu::Fault::of(emu::FaultKind::Silence));
    // The rows above have already asked questions on the same script, so the stopped read is
    // checked against this count and not against 0.
    const int asked = dialogs();
    // The timer can fire only while the read's own wait processes events, so the stop arrives in
    // the middle of the exchange.
    QTimer::singleShot(50, [&] { link().BtnAbortScanClick(); });
    uint16_t v = 0;
    EXPECT_EQ(link().readData(setup(), 0x0100, v, kEngineName, 1, true).result, RequestResult::Stopped);
    EXPECT_EQ(dialogs(), asked);
    link().boolHardTerminateCommunication = false;
}

// A request asked for while another waits for its reply (from a timer of
// that wait) does not go out: it ends stopped, and the waiting one is answered.
TEST_P(Engine, ARequestAskedForInsideAnothersWaitEndsStopped)
{
    if (GetParam() == RigMedium::Usb)
        GTEST_SKIP() << "the test's USB link answers within the request, without a wait";
    drive().registers.set(0x0100, 7);
    // A sound answer held back for 100 ms, which leaves time for the 20 ms timer below to fire
    // while the first read is still waiting.
    drive().injectOnce(emu::Fault::of(emu::FaultKind::None, 100));
    // Stays empty if the timer never fired, which keeps "the inner request was stopped" apart from
    // "it was never made".
    std::optional<RequestOutcome> inner;
    QTimer::singleShot(20, [&] {
        uint16_t w = 0;
        inner = link().readData(setup(), 0x0101, w, kEngineName, 1, true);
    });
    uint16_t v = 0;
    EXPECT_TRUE(link().readData(setup(), 0x0100, v, kEngineName, 1, true).Answered());
    EXPECT_EQ(v, 7);
    ASSERT_TRUE(inner.has_value());
    EXPECT_EQ(inner->result, RequestResult::Stopped) << RequestOutcomeName(*inner).toStdString();
    // The one request seen is the outer read. The inner one must not reach the wire, where its
    // reply could be mistaken for the one being waited for.
    EXPECT_EQ(drive().requestsSeen(), 1);
    EXPECT_EQ(dialogs(), 0);
}

// A transfer the user stops while a request waits to go out (its
// transmission delay): the request is not sent, ends stopped, and nothing is
// asked; the wrap-up of the transfer still goes out.
TEST_P(Engine, AStoppedTransferSendsNothingMoreButItsWrapup)
{
    // A reference, so the delays are set in the link's own settings. The general delay and the
    // entries 0 to 8 are all set, so that the wait exists whichever of them the medium uses.
    comm_setup_record& s = link().Communication_Setup;
    s.Transmission_Delay = 300;
    for (int32_t i = 0; i <= 8; ++i)
        s.Transmission_Delay_IP[i] = 300;
    // The transfer lasts as long as this object, and the stop requested below belongs to it.
    const TTransferRunner::Run run(TransferKind::DriveWrite);
    // The USB link sends at once: its stop comes before the request.
    if (GetParam() == RigMedium::Usb)
        TransferRunner().RequestStop();
    else
        QTimer::singleShot(50, [] { TransferRunner().RequestStop(); });
    const RequestOutcome o = link().writeData(setup(), 0x0100, 9, kEngineName, 2, 1, {}, 0);
    EXPECT_EQ(o.result, RequestResult::Stopped) << RequestOutcomeName(o).toStdString();
    // Nothing was sent, so unlike a write to a silent drive there is no doubt about the register.
    EXPECT_FALSE(o.MayHaveBeenTaken());
    EXPECT_TRUE(run.Stopped());
    EXPECT_EQ(drive().requestsSeen(), 0);
    EXPECT_EQ(drive().registers.value(0x0100), 0);
    EXPECT_EQ(dialogs(), 0);

    // With the delays gone, the read below would go out at once. What holds it back is the stop,
    // which still stands.
    s.Transmission_Delay = 0;
    for (int32_t i = 0; i <= 8; ++i)
        s.Transmission_Delay_IP[i] = 0;
    uint16_t v = 0;
    EXPECT_EQ(link().readData(setup(), 0x0100, v, kEngineName, 1, true).result, RequestResult::Stopped);
    EXPECT_EQ(drive().requestsSeen(), 0);
    // While this object lives, requests go out although the transfer is stopped. The write after
    // it is therefore answered and changes the register, which the first write did not.
    const TTransferRunner::Wrapup wrapup;
    EXPECT_TRUE(link().writeData(setup(), 0x0100, 9, kEngineName, 0, 1, {}, 0).Answered());
    EXPECT_EQ(drive().registers.value(0x0100), 9);
}

// With the first option set, a garbled read and a refused write both end as successes without a
// dialog, and the read keeps the caller's 3. The faults never stop, so an engine that kept trying
// until a good answer came would hang here.
TEST_P(Engine, IgnoringErrorsAutomaticallyStillEnds)
{
    CommOptionsOverride options({true, false, false});
    drive().injectAlways(emu::Fault::of(emu::FaultKind::WrongFunction));
    uint16_t v = 3;
    EXPECT_TRUE(link().Read_Data(setup(), 0x0100, v, kEngineName, 2, true));
    EXPECT_EQ(v, 3);
    drive().injectAlways(emu::Fault::exception(0x01));
    EXPECT_TRUE(link().Write_Data(setup(), 0x0100, 1, kEngineName, 2, 1, {}, 0));
    EXPECT_EQ(dialogs(), 0);
}

TEST_P(Engine, SettingsOfAnotherMediumSendNothing)
{
    comm_setup_record s = setup();
    // Moves to the next of the values 0 to 2, so a medium of 2 gives 0, and the settings never
    // match the open link.
    s.protocol = (s.Serial_Medium + 1) % 3;
    uint16_t v = 0;
    link().COMMUNICATION_ERROR = 0;
    EXPECT_FALSE(link().Read_Data(s, 0x0100, v, kEngineName, 3, true));
    EXPECT_FALSE(link().Write_Data(s, 0x0100, 1, kEngineName, 3, 1, {}, 0));
    EXPECT_EQ(drive().requestsSeen(), 0);
    // A request turned away for its settings is no communication failure, so it leaves the error
    // count alone, unlike one on a closed link.
    EXPECT_EQ(link().COMMUNICATION_ERROR, 0);
    EXPECT_FALSE(link().SerialLockout);
}

// The raw send and the read both fail, yet the error count ends at 1 despite the 3 retries,
// because a closed link isn't tried again. The read clears the caller's value to 0, and no dialog
// appears although it was allowed.
TEST_P(Engine, ClosedLinkFailsWithoutSending)
{
    link().close_communications();
    uint16_t v = 4;
    EXPECT_FALSE(link().Send_Frame(QByteArray("\x1F\x03", 2)));
    EXPECT_FALSE(link().Read_Data(setup(), 0x0100, v, kEngineName, 3, true));
    EXPECT_EQ(v, 0);
    EXPECT_EQ(link().COMMUNICATION_ERROR, 1);
    EXPECT_EQ(drive().requestsSeen(), 0);
    EXPECT_EQ(dialogs(), 0);
}

TEST_P(Engine, ListOf28RegistersAsksForOneMoreOnTheSerialPort)
{
    std::vector<uint16_t> regs;
    for (int i = 0; i < 28; ++i) {
        // The addresses lie two apart, so a true list read and a run of consecutive registers give
        // different values from the second element on.
        regs.push_back(static_cast<uint16_t>(0x0200 + 2 * i));
        drive().registers.set(regs.back(), static_cast<uint16_t>(100 + i));
    }
    std::vector<uint16_t> values(28);
    ASSERT_TRUE(link().Read_Data_Multiple_0x67_Async(setup(), regs, values, kEngineName, 1, true));
    const QByteArray frame = drive().framesSeen().last();
    if (GetParam() == RigMedium::Rtu) {
        EXPECT_EQ(static_cast<uint8_t>(frame[1]), 0x67);
        // The frame asks for 29 registers where the caller listed 28. The extra one must not
        // disturb the result: the last value is still 100 + 27 = 127.
        EXPECT_EQ(static_cast<uint8_t>(frame[5]), 29);
        EXPECT_EQ(values[27], 127);
    } else {
        // Elsewhere the list is read with 03h from its first register.
        EXPECT_EQ(static_cast<uint8_t>(frame[GetParam() == RigMedium::Tcp ? 7 : 1]), 0x03);
        EXPECT_EQ(values[1], 0); // register 0201h, not 0202h
    }
    EXPECT_EQ(values[0], 100);
}

// The registers are consecutive, so 67h and 03h return the same five values. The frame alone shows
// which function was used, hence the check of its function byte.
TEST_P(Engine, ConsecutiveListReadUses67hOnTheSerialPort)
{
    for (int i = 0; i < 5; ++i)
        drive().registers.set(static_cast<uint16_t>(0x0300 + i), static_cast<uint16_t>(i + 1));
    std::vector<uint16_t> values(5);
    ASSERT_TRUE(link().Read_Data_Multiple_0x67(setup(), 0x0300, 5, values, kEngineName, 1, true));
    EXPECT_EQ(values, (std::vector<uint16_t>{1, 2, 3, 4, 5}));
    const QByteArray frame = drive().framesSeen().last();
    EXPECT_EQ(static_cast<uint8_t>(frame[GetParam() == RigMedium::Tcp ? 7 : 1]),
              GetParam() == RigMedium::Rtu ? 0x67 : 0x03);
}

TEST_P(Engine, ReadsProcessorMemory)
{
    // The two 16-bit halves differ, so a swapped word order would read as 0xF00DCAFE and fail.
    drive().registers.setRam(0x00201000, 0xCAFEF00D);
    uint32_t v = 0;
    ASSERT_TRUE(link().Read_Ram_Data(setup(), 0x00201000, v, kEngineName, 1, true));
    EXPECT_EQ(v, 0xCAFEF00Du);
}

TEST_P(Engine, TrickledReplyIsTaken)
{
    drive().registers.set(0x0100, 0x0A0B);
    drive().injectOnce(emu::Fault::of(emu::FaultKind::Trickle, 15));
    uint16_t v = 0;
    // With 0 retries there is no second attempt to hide behind: the reply that comes in pieces
    // must be put together within the first.
    EXPECT_TRUE(link().Read_Data(setup(), 0x0100, v, kEngineName, 0, true));
    EXPECT_EQ(v, 0x0A0B);
}

TEST_P(Engine, ARequestFromInsideAnotherOnesWaitIsRefused)
{
    drive().injectOnce(emu::Fault::of(emu::FaultKind::WrongFunction));
    // Starts as true, so the false expected below also proves that the handler ran.
    bool inner = true;
    // The handler runs while the outer read is still waiting for the dialog's answer, so the link
    // is still taken. The inner read must fail at once without sending, which keeps the drive at
    // one request.
    script.handle(kCommErrorQuestionKind, [&](modal::Question&) {
        uint16_t v = 0;
        inner = link().Read_Data(setup(), 0x0100, v, kEngineName, 0, false);
        return comm_error_answer::Abort;
    });
    uint16_t v = 0;
    EXPECT_FALSE(link().Read_Data(setup(), 0x0100, v, kEngineName, 1, true));
    EXPECT_FALSE(inner);
    EXPECT_EQ(drive().requestsSeen(), 1);
}

INSTANTIATE_TEST_SUITE_P(Media, Engine, ::testing::Values(RigMedium::Tcp, RigMedium::Rtu, RigMedium::Usb),
                         [](const auto& info) { return std::string(RigMediumName(info.param)); });

// ---- what only some media do

class SilentDrive : public ::testing::TestWithParam<RigMedium>
{
};

TEST_P(SilentDrive, TimesOutThenAsks)
{
    // Builds its own rig, since this suite has no shared setup, and so repeats the start check and
    // defines the few registers it needs.
    LinkRig rig(GetParam());
    QString why;
    if (!rig.start(&why)) {
        if (!emu::SocatPair::available())
            GTEST_SKIP() << why.toStdString();
        FAIL() << why.toStdString();
    }
    rig.drive.registers.define(0x0100, 4);
    rig.drive.injectAlways(emu::Fault::of(emu::FaultKind::Silence));
    modal::ScriptedAnswers script;
    // One Ignore, for the one dialog expected after the attempts are spent. It makes the read
    // succeed with the caller's 0x1111 untouched.
    script.push(comm_error_answer::Ignore);
    uint16_t v = 0x1111;
    EXPECT_TRUE(rig.link->Read_Data(rig.setup(), 0x0100, v, kEngineName, 2, true));
    EXPECT_EQ(v, 0x1111);
    // Modbus TCP makes a single attempt before the dialog.
    EXPECT_EQ(rig.drive.requestsSeen(), GetParam() == RigMedium::Tcp ? 1 : 2);
    ASSERT_EQ(script.count(kCommErrorQuestionKind), 1);
    EXPECT_EQ(script.asked().front().text, QStringLiteral("Timeout: No message received from the TEST!"));
    EXPECT_EQ(script.asked().front().details.value("selector").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Media, SilentDrive, ::testing::Values(RigMedium::Tcp, RigMedium::Rtu, RigMedium::Usb),
                         [](const auto& info) { return std::string(RigMediumName(info.param)); });

TEST(EngineUsb, ADeviceNotReadyIsAskedAgainLikeASilentOne)
{
    LinkRig rig(RigMedium::Usb);
    ASSERT_TRUE(rig.start());
    rig.drive.registers.define(0x0100, 4);
    // The device reports not ready whenever it is asked, so the engine never gets as far as
    // writing. The user sees the same timeout text as for a silent drive, and the link stays open
    // for later requests.
    rig.usb->readyAnswer = 0;
    modal::ScriptedAnswers script;
    script.setDefaultAnswer(comm_error_answer::Abort);
    uint16_t v = 1;
    EXPECT_FALSE(rig.link->Read_Data(rig.setup(), 0x0100, v, kEngineName, 3, true));
    EXPECT_EQ(rig.usb->writes, 0); // never written to
    ASSERT_EQ(script.count(kCommErrorQuestionKind), 1);
    EXPECT_EQ(script.asked().front().text, QStringLiteral("Timeout: No message received from the TEST!"));
    EXPECT_TRUE(rig.link->COMM_OPEN());
}

// A reply with another transaction number ends the request after one attempt, without a dialog,
// though 3 retries are allowed. Other garbled replies are asked again on TCP. Switch 3 doesn't
// help the write either, because this is no exception reply. Hence 2 requests, one for the read
// and one for the write.
TEST(EngineTcp, StaleTransactionFailsAtOnce)
{
    LinkRig rig(RigMedium::Tcp);
    ASSERT_TRUE(rig.start());
    rig.drive.registers.define(0x0100, 4);
    rig.drive.injectAlways(emu::Fault::of(emu::FaultKind::WrongTransaction));
    modal::ScriptedAnswers script;
    uint16_t v = 1;
    EXPECT_FALSE(rig.link->Read_Data(rig.setup(), 0x0100, v, kEngineName, 3, true));
    EXPECT_FALSE(rig.link->Write_Data(rig.setup(), 0x0100, 1, kEngineName, 3, 1, {3}, 0));
    EXPECT_EQ(rig.drive.requestsSeen(), 2);
    EXPECT_EQ(script.count(kCommErrorQuestionKind), 0);
}

TEST(EngineTcp, ExceptionSwitch3AppliesToTheTcpExceptionReply)
{
    LinkRig rig(RigMedium::Tcp);
    ASSERT_TRUE(rig.start());
    rig.drive.registers.define(0x0100, 4);
    rig.drive.injectAlways(emu::Fault::exception(0x21));
    // Lowered first because the flag is global and an earlier test may have left it raised.
    Exception_Reply_Accepted = false;
    EXPECT_TRUE(rig.link->Write_Data(rig.setup(), 0x0100, 1, kEngineName, 1, 0, {3}, 0));
    EXPECT_TRUE(Exception_Reply_Accepted);
}

TEST(EngineTcp, WriteInWaitGivesTheDriveSeconds)
{
    LinkRig rig(RigMedium::Tcp);
    ASSERT_TRUE(rig.start());
    rig.drive.registers.define(0x0100, 4);
    TStatusDlg dlg;
    delete StatusDlg; // an unseen one an earlier transfer made
    // The global pointer now refers to a local object, so it must be cleared before the test
    // returns. The checks in between are EXPECTs, which do not leave early and so always reach
    // that line.
    StatusDlg = &dlg;
    modal::ScriptedAnswers script;
    rig.drive.injectOnce(emu::Fault::of(emu::FaultKind::None, 1400)); // longer than five watchdog periods
    // The last argument, 1, makes the write wait long enough for a reply that takes 1400 ms and
    // shows the wait on the status line. The second write passes 0 and gives up on the same delay.
    EXPECT_TRUE(rig.link->Write_Data(rig.setup(), 0x0100, 5, kEngineName, 1, 1, {}, 1));
    EXPECT_TRUE(dlg.StatusLine.startsWith(QStringLiteral("Please wait until write-in is completed...>")));
    rig.drive.injectOnce(emu::Fault::of(emu::FaultKind::None, 1400));
    EXPECT_FALSE(rig.link->Write_Data(rig.setup(), 0x0100, 5, kEngineName, 0, 1, {}, 0));
    StatusDlg = nullptr;
    EXPECT_EQ(script.count(kCommErrorQuestionKind), 0);
}

TEST(EngineTcp, DroppedConnectionClosesTheLink)
{
    LinkRig rig(RigMedium::Tcp);
    ASSERT_TRUE(rig.start());
    EXPECT_EQ(rig.link->ListStatus.last(), QStringLiteral("Connected"));
    rig.drive.registers.define(0x0100, 4);
    uint16_t v = 0;
    ASSERT_TRUE(rig.link->Read_Data(rig.setup(), 0x0100, v, kEngineName, 1, true));
    rig.tcpServer()->dropConnections();
    // Processes events for up to two seconds until the link notices the drop by itself, with no
    // request to prompt it. The wait may also run out, so the state is checked again afterwards.
    rig.link->waiter().waitUntil([&] { return !rig.link->COMM_OPEN(); }, 2000);
    EXPECT_FALSE(rig.link->COMM_OPEN());
    EXPECT_FALSE(rig.link->Communication_Setup.Online_Active);
    EXPECT_EQ(rig.link->Error_code, 3);
    modal::ScriptedAnswers script;
    EXPECT_FALSE(rig.link->Read_Data(rig.setup(), 0x0100, v, kEngineName, 1, true));
    // The one request is the read made before the drop. The later read fails without reaching the
    // drive.
    EXPECT_EQ(rig.drive.requestsSeen(), 1);
}

TEST(EngineSerial, EchoIsSkippedByTheLengthOfTheRequestSent)
{
    LinkRig rig(RigMedium::Rtu);
    QString why;
    if (!rig.start(&why))
        GTEST_SKIP() << why.toStdString();
    rig.drive.registers.define(0x0100, 4);
    rig.drive.echo = true;
    // Set in the rig's own record before it is copied below, so the requests see it.
    rig.setup().Echo_back_suppression = true;
    const comm_setup_record s = rig.setup();
    // A 10h write of one register is 11 bytes: station, function, two each for address and count,
    // a byte count, two of data and two of CRC. The read further down is 8. Skipping a fixed 8
    // bytes of echo would leave 3 in front of the write's reply, so the skip must follow the
    // length sent.
    ASSERT_TRUE(rig.link->Write_Data(s, 0x0101, 0x0A0B, kEngineName, 1, 0, {}, 0)); // an 11-byte request
    EXPECT_EQ(rig.drive.registers.value(0x0101), 0x0A0B);
    std::vector<uint16_t> words(2);
    ASSERT_TRUE(rig.link->Read_Data_Multiple(s, 0x0100, 2, words, kEngineName, 1, true));
    EXPECT_EQ(words[1], 0x0A0B);
}

TEST(EngineSerial, DirectLinkAcceptsAnotherStation)
{
    LinkRig rig(RigMedium::Rtu);
    QString why;
    if (!rig.start(&why))
        GTEST_SKIP() << why.toStdString();
    rig.drive.registers.define(0x0100, 4);
    rig.drive.registers.set(0x0100, 77);
    rig.drive.injectAlways(emu::Fault::of(emu::FaultKind::WrongStation));
    // With connection type 0 a reply from another station is accepted, whereas the rig's usual
    // settings report it as a station error, as the test of mismatched replies shows.
    rig.setup().Serial_Connection_Type = 0;
    uint16_t v = 0;
    EXPECT_TRUE(rig.link->Read_Data(rig.setup(), 0x0100, v, kEngineName, 1, true));
    EXPECT_EQ(v, 77);
}

} // namespace
