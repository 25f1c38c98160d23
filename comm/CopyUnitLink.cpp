/*
 * Carries a whole parameter image between the program and the copy unit over the drive link's
 * serial port. A read fetches the image block by block, checks it as a file image and looks its
 * drive up in the catalogue. A write needs a loaded template first, then the drive's values in it,
 * then the blocks, a commit and a short read-back. Both directions borrow the link: the settings
 * are saved, the port is switched and opened, the heartbeat is locked out, and scope guards undo
 * this on the way out. Blocks are retried singly, and a stop by the user ends the retries.
 */
#include "CopyUnitLink.h"

#include "CommSetupDialog.h"
#include "CopyUnitProject.h"
#include "DatabaseStatusAccess.h"
#include "DriveLink.h"
#include "DriveLinkTexts.h"
#include "DriveSelectionSide.h"
#include "TransferRunner.h"
#include "files/ModbusCrc.h"
#include "model/CatalogueLookups.h"
#include "model/DriveRecords.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "model/SetupOptions.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

namespace
{

constexpr uint8_t kCopyUnitFunction = 0x66;
constexpr uint16_t kReadBlock = 0x007A;
constexpr uint16_t kWriteBlock = 0x0079;
// Five fixed bytes, compared in WriteZendraBlock, and a two-byte CRC.
constexpr int kWriteReplyLength = 7;
// Five words are the first ten bytes of the image, which WriteZendra compares after the commit.
constexpr int kCheckWords = 5;
// How long after the commit the unit may take to store the image and answer again.
constexpr int kCommitSettleMs = 500;

const QString kWriteStopped =
    QStringLiteral("Writing to the Zendra stopped after %1 of its %2 steps. The Zendra may hold a partly written "
                   "image: write the project to it again before you copy it into a drive.");
const QString kWriteStoppedByUser = QStringLiteral(
    " after %1 of its %2 steps. The Zendra may hold a partly written image: write the project to it again before you "
    "copy it into a drive.");
const QString kReadStoppedByUser =
    QStringLiteral(" after %1 of its %2 blocks. The Zendra still holds what it held; nothing was taken from it.");

// The copy unit answers one exchange at a time: the heartbeat stays out while it runs.
class CopyUnitBusy
{
public:
    // The earlier value is kept rather than assuming false, so a lockout that was already set
    // survives this guard. The flag is held by reference and must outlive the object.
    explicit CopyUnitBusy(bool& lockout) : lockout_(lockout), before_(lockout) { lockout_ = true; }
    ~CopyUnitBusy() { lockout_ = before_; }

private:
    bool& lockout_;
    bool before_;
};

// The drive link's own setup (medium, port, stations) while the copy unit
// borrows the link on its serial port; it comes back when the copy unit is done.
class KeepDriveLinkSetup
{
public:
    // The copy of the fields is taken here, so the guard has to be created before SetZendraComport
    // changes the port, baud rate and medium.
    KeepDriveLinkSetup(TCommSetupDialog& setup, std::function<void()> transfer)
        : setup_(setup), transfer_(std::move(transfer)), kept_(setup.Fields)
    {
    }
    ~KeepDriveLinkSetup()
    {
        // The fields go back first, because the page change and the transfer that follow are meant
        // to work on the restored values.
        setup_.Fields = kept_;
        setup_.CommunicationPageChange();
        transfer_();
    }
    KeepDriveLinkSetup(const KeepDriveLinkSetup&) = delete;
    KeepDriveLinkSetup& operator=(const KeepDriveLinkSetup&) = delete;

private:
    TCommSetupDialog& setup_;
    std::function<void()> transfer_;
    const CommSetupFields kept_;
};

// Builds the seven bytes that start a read or write request, without the CRC, so that a read can
// compare them with the reply and a write can add its data. Reading block 2 gives 00 66 00 7A 00
// 10 10: word offset 16, length 16.
QByteArray blockRequest(uint16_t subFunction, uint16_t offset, uint8_t length)
{
    QByteArray frame;
    AppendByte(frame, 0x00);
    AppendByte(frame, kCopyUnitFunction);
    AppendWordBe(frame, subFunction);
    AppendWordBe(frame, offset);
    AppendByte(frame, length);
    return frame;
}

// Blocks count from 1. With 38 blocks of 16 words and a last one of 13, the image has 621 words,
// or 1242 bytes; block 39 starts at word 608.
int blockWords(int block)
{
    return block == TCopyUnitLink::kBlockCount ? TCopyUnitLink::kLastBlockWords : TCopyUnitLink::kBlockWords;
}

} // namespace

TCopyUnitLink::TCopyUnitLink(TDriveLink& link, TCommSetupDialog& setup)
    : link_(link), setup_(setup), texts_(DriveLinkFormTexts())
{
}

QString TCopyUnitLink::TemplateFileName(const QString& SeriesName, int32_t FlashVersion)
{
    // The name becomes part of a path, so one with a slash, a dot or a space gives an empty
    // result, which OpenZendraSetup reports like a missing template. Series "AB1" with version 3
    // gives AB1_3U.icf in the program folder.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (!plainName.match(SeriesName).hasMatch())
        return {};
    return QDir(Program_Folder).filePath(SeriesName + u'_' + QString::number(FlashVersion) + QStringLiteral("U.icf"));
}

void TCopyUnitLink::transferSettings()
{
    // The hook, when set, replaces the dialog's own transfer; the two do not both run.
    if (link_.View.transferSettingsToCommSetup)
        link_.View.transferSettingsToCommSetup();
    else
        setup_.transfer_settings_to_comm_setup();
}

// ---- the port choice

void TCopyUnitLink::SetZendraComport(int32_t Mode)
{
    // Without the option or a connected unit the port choice is left alone, and the read or write
    // then opens the link with the settings already made.
    if (!SetupOptions().ZENDRA_AUTO_COMM || !link_.ZENDRA_CONNECTED)
        return;
    choosePort(Mode, kUsbProductCopyUnit);
}

void TCopyUnitLink::SetQORComport(int32_t Mode)
{
    if (!link_.QOR_DRIVE_CONNECTED)
        return;
    choosePort(Mode, kUsbProductPlatformSerial);
}

void TCopyUnitLink::choosePort(int32_t Mode, uint16_t ProductId)
{
    // The port may change when the dialog's drive record lies beyond the drives of the network, or
    // when the link is not online. Otherwise a running connection would lose its port.
    const bool linkFree = setup_.Private_Drive_Record > Project_Network.Number_of_Drives_On_Network ||
                          !link_.Communication_Setup.Online_Active;
    if (!linkFree)
        return;
    try {
        CommSetupFields& f = setup_.Fields;
        // The device is known by its USB identifiers; with two, the one listed last.
        for (const SerialDeviceInfo& d : SerialDevices ? SerialDevices() : QList<SerialDeviceInfo>{}) {
            // Both identifiers must match. If no device does, the port stays as it was, but the
            // baud rate and medium below are still set.
            if (!d.hasUsbIds || d.vendorId != kDriveMakerUsbVendorId || d.productId != ProductId)
                continue;
            f.comportDevice = d.systemLocation;
        }
        if (Mode <= 0) {
            // Showing the dialog must not pull the user away from another medium, so mode 0 acts
            // when serial is already chosen.
            if (f.medium == 0) {
                f.baudrate = 2;
                transferSettings();
                setup_.MainPageChange(f.mainPage);
            }
        } else {
            f.baudrate = 2;
            setup_.SER1Click();
            link_.Communication_Setup.Serial_Medium = 0;
            transferSettings();
            setup_.MainPageChange(f.mainPage);
        }
        if (View.showSerialSummary)
            View.showSerialSummary(SerialSetupSummary(f.comportDevice, f.address, true, texts_));
    } catch (...) {
        // The port choice stays as far as it got.
    }
}

// ---- reading

bool TCopyUnitLink::ReadZendraBlock(uint16_t BlockOffset, uint8_t BlockLength, QByteArray& Block)
{
    // The count starts again for each block, so failures of one block do not use up the retries of
    // the next.
    link_.RETRY_TIMER = 0;
    for (;;) {
        if (readBlockOnce(BlockOffset, BlockLength, Block))
            return true;
        // The stop is tested first, so a stopped transfer does not go through the retry step
        // again.
        if (TransferRunner().Stopped() || !link_.IncRetryTimer(text(QStringLiteral("IDS_432"))))
            return false;
    }
}

bool TCopyUnitLink::readBlockOnce(uint16_t BlockOffset, uint8_t BlockLength, QByteArray& Block)
{
    Block.clear();
    QByteArray request = blockRequest(kReadBlock, BlockOffset, BlockLength);
    // Copied before the CRC is added: the reply must begin with these same seven bytes. As they
    // include offset and length, a late reply for another block is rejected.
    const QByteArray header = request;
    AppendCrcBe(request);
    // Seven echoed bytes, the data and two CRC bytes: 41 for 16 words, 35 for the last block, 19
    // for the check read.
    const int n = 9 + 2 * BlockLength;
    // Late bytes of an earlier reply arrive now and are dropped with the buffer.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    link_.Clear_Receive_Buffer();
    if (!link_.Send_Frame(request))
        return false;
    // The line time covers request and reply together. At 9600 baud a full block is 9 + 41 = 50
    // bytes, 53 ms after rounding up, on top of 18 times the response delay.
    const int timeout = std::max(0, link_.Communication_Setup.Response_Delay) * 18 + lineMs(request.size() + n);
    link_.HandleSerialReceive(n, static_cast<uint32_t>(timeout), false);
    const uint8_t* reply = link_.BUFFER_REC();
    if (link_.BUFFER_POINTER != n ||
        QByteArray::fromRawData(reinterpret_cast<const char*>(reply), header.size()) != header ||
        !HasValidCrcBe(reply, n))
        return false;
    // This constructor copies the bytes, unlike fromRawData above, so the block does not depend on
    // the receive buffer, which the next request clears. After a failed attempt Block stays empty.
    Block = QByteArray(reinterpret_cast<const char*>(reply) + header.size(), 2 * BlockLength);
    return true;
}

int TCopyUnitLink::lineMs(int bytes) const
{
    const int baud = BaudRateOf(link_.Communication_Setup.Baudrate);
    // Adding baud - 1 rounds up, so a wait is not cut short by a fraction of a millisecond. A baud
    // rate that is not positive adds no line time.
    return baud > 0 ? (bytes * 10 * 1000 + baud - 1) / baud : 0;
}

void TCopyUnitLink::reportOpenFailure()
{
    // The medium picks the message: 1 gives error 7, 2 gives error 8, and serial or another value
    // gives 6.
    const int32_t medium = link_.Communication_Setup.Serial_Medium;
    link_.Error_code = medium == 1 ? 7 : medium == 2 ? 8 : 6;
    link_.show_active_error_message();
    link_.Enable_Setup_Buttons();
    link_.close_communications();
}

void TCopyUnitLink::selectFoundDrive(const CopyUnitDrive& found)
{
    if (!Selection)
        return;
    // The order matters: versions belong to a series, and models, control methods and modes to a
    // version. The loop stops at the first level not found, since the indexes after it would have
    // no list to refer to.
    const std::pair<bool, std::pair<DriveSelectionList, int32_t>> steps[] = {
        {found.seriesFound, {DriveSelectionList::Series, found.series}},
        {found.versionFound, {DriveSelectionList::SoftwareVersion, found.version}},
        {found.modelFound, {DriveSelectionList::Model, found.model}},
        {found.controlMethodFound, {DriveSelectionList::ControlMethod, found.controlMethod}},
        {found.initModeFound, {DriveSelectionList::InitMode, found.initMode}},
    };
    for (const auto& [isFound, step] : steps) {
        if (!isFound)
            break;
        // Catalogue indexes start at 1 and list items at 0, so series 3 selects item 2.
        Selection->setItemIndex(step.first, step.second - 1);
    }
}

void TCopyUnitLink::storedDriveMessage(const QString& key)
{
    AskMessageHV(strPROGRAM_ID_ZENDRA + text(QStringLiteral("IDS_444")), text(key), 0);
}

void TCopyUnitLink::plainMessage(const QString& key)
{
    MessageDlg(text(key), TMsgDlgType::mtCustom, mbOK);
}

bool TCopyUnitLink::ScanAndReadZendraSetup(QByteArray& ZendraData, bool SHOW_STATUS_WINDOW)
{
    // Cleared at the start and filled at the very end, so a false result leaves the caller with no
    // partial image.
    ZendraData.clear();
    transferSettings();
    // Declared before the lockout and the run, so it is destroyed after them: the drive link's
    // settings return once the copy unit's exchange is over.
    const KeepDriveLinkSetup ownSetup(setup_, [this] { transferSettings(); });
    // The link may still be open on the drive's port; it is closed before the port changes.
    link_.close_communications();
    SetZendraComport(1);
    if (!link_.open_communications()) {
        reportOpenFailure();
        return false;
    }
    const CopyUnitBusy busy(link_.SerialLockout);
    const TTransferRunner::Run run(TransferKind::CopyUnitRead);
    const auto finish = [&](bool result) {
        if (SHOW_STATUS_WINDOW)
            HideDatabaseStatus();
        link_.close_communications();
        return result;
    };
    if (SHOW_STATUS_WINDOW) {
        ShowDatabaseStatus(kBlockCount, text(QStringLiteral("IDS_439")));
        SetDatabaseAbortButton(false, false);
    }
    QByteArray image;
    for (int i = 1; i <= kBlockCount; ++i) {
        QByteArray block;
        if (!ReadZendraBlock(static_cast<uint16_t>((i - 1) * kBlockWords), static_cast<uint8_t>(blockWords(i)),
                             block)) {
            // The link is closed and the status window hidden before the message box waits for the
            // user. Of the read failures, a stop alone gets a message here, with i - 1 as the
            // number of blocks finished.
            finish(false);
            if (run.Stopped())
                MessageDlg(TransferStoppedText(QStringLiteral("Reading from the Zendra")) +
                               kReadStoppedByUser.arg(i - 1).arg(kBlockCount),
                           TMsgDlgType::mtWarning, mbOK);
            return false;
        }
        image += block;
        if (SHOW_STATUS_WINDOW)
            SetDatabaseStatusPosition(i);
        QCoreApplication::processEvents();
    }

    // Each block passed its own CRC, but the assembled image must also load as a whole before its
    // identity is used.
    TIcfFile scratch;
    if (!scratch.LoadBuffer(image, true)) {
        if (SHOW_STATUS_WINDOW)
            HideDatabaseStatus();
        plainMessage(QStringLiteral("IDS_440"));
        return finish(false);
    }
    if (SHOW_STATUS_WINDOW)
        HideDatabaseStatus();
    const CopyUnitDrive found = FindCopyUnitDrive(scratch);
    // The selection comes before the refusals, so the lists show the levels that were found even
    // when the drive as a whole is refused.
    selectFoundDrive(found);

    // The checks below run from series to initialization mode, so the message names the first
    // level that failed.
    const auto refuse = [&](const QString& key) {
        link_.close_communications();
        storedDriveMessage(key);
        return false;
    };
    if (!found.seriesFound)
        return refuse(QStringLiteral("IDS_445"));
    if (!found.versionFound)
        return refuse(QStringLiteral("IDS_447"));
    if (!found.modelFound)
        return refuse(QStringLiteral("IDS_449"));
    if (!found.controlMethodFound)
        return refuse(QStringLiteral("IDS_451"));
    if (!found.initModeFound)
        return refuse(QStringLiteral("IDS_453"));
    link_.Communication_Status = 1;
    link_.Enable_Setup_Buttons();
    ZendraData = image;
    link_.close_communications();
    return true;
}

// ---- writing

bool TCopyUnitLink::OpenZendraSetup(int32_t Drive_Record, QByteArray&, bool)
{
    QString file;
    // An invalid drive number, or a drive without an active series or version, leaves the file
    // name empty and ends in the same message as a missing template.
    if (IsValidDriveNumber(Drive_Record)) {
        const Drive_Prm_Array& d = DriveRecord(Drive_Record);
        const Drive_Series_Rec* series = ActiveSeriesOf(d);
        const Inverter_Flash_Version_Rec* version = ActiveVersionOf(d);
        if (series && version)
            file = TemplateFileName(series->SeriesName, version->flash_version);
    }
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        plainMessage(QStringLiteral("IDS_437"));
        return false;
    }
    if (!icfLoad.Load(file, false)) {
        plainMessage(QStringLiteral("IDS_438"));
        return false;
    }
    return true;
}

bool TCopyUnitLink::WriteZendraSetup(int32_t Drive_Record, QByteArray&, bool)
{
    // The template must already be in icfLoad from OpenZendraSetup. The filling also checks the
    // drive number, so DriveRecord is not reached with an invalid one, and nothing is sent if the
    // filling fails.
    return FillZendraSetup(Drive_Record) && WriteZendra(DriveRecord(Drive_Record).Comm_setup, icfLoad.GetImageData());
}

bool TCopyUnitLink::FillZendraSetup(int32_t Drive_Record)
{
    if (!IsValidDriveNumber(Drive_Record) || !icfLoad.Loaded())
        return false;
    const Drive_Prm_Array& d = DriveRecord(Drive_Record);
    // Without a matching control method the template's own value stays in the image; the same
    // holds for the model below when its index is out of range.
    if (const Inverter_Control_Method_Rec* method = ControlMethodOfVersion(d, d.Active_Control_Method_Index))
        icfLoad.SetCtrlModeNo(static_cast<uint16_t>(method->control_method_data));
    const Inverter_Flash_Version_Rec* version = ActiveVersionOf(d);
    const int32_t m = d.Active_Model_Series_Index;
    if (version && m >= 1 && m <= version->Inverter_Model_Total && version->Model_Series[m])
        icfLoad.SetKVAID(static_cast<uint16_t>(version->Model_Series[m]->KVA_Data));

    int32_t entries = 0;
    const int32_t total = std::min(d.Number_of_Parameters, kMaxParameters);
    for (int32_t i = 1; i <= total; ++i) {
        // A parameter that passes is assigned and has an address from 1 to FFFFh, which the
        // dereference and the 16-bit cast below rely on.
        if (!CopyUnitParameterQualifies(Drive_Record, i))
            continue;
        // Tested after a parameter qualifies, so exactly 106 entries still fit and the 107th makes
        // the filling fail.
        if (entries == kMaxEntries) {
            plainMessage(QStringLiteral("IDS_435"));
            return false;
        }
        const PRM_Rec& p = *d.Parameters[i];
        const auto address = static_cast<uint16_t>(p.ADDRESS);
        // The image stores 16-bit values, so a negative one goes in as its low word: -1 becomes
        // FFFFh.
        const auto value = static_cast<uint16_t>(p.Actual_Value.Value() & 0xFFFF);
        if (!(entries == 0 ? icfLoad.SetFirstEntry(address, value) : icfLoad.SetNextEntry(address, value)))
            return false;
        ++entries;
    }
    // Comes after the last change to the image; WriteZendra loads the result as a check before it
    // sends anything.
    icfLoad.SetBCC();
    return true;
}

bool TCopyUnitLink::WriteZendraBlock(const comm_setup_record& Communication_Setup, const QByteArray& Data,
                                     uint16_t BlockOffset, uint8_t BlockLength)
{
    // Offset and length count words, the data bytes. Block 39 covers bytes 1216 to 1241, so an
    // image under 1242 bytes fails here, before its last block is sent. A length of 0 takes no
    // data and leaves a bare request, used for the commit.
    const qsizetype first = 2 * qsizetype(BlockOffset), size = 2 * qsizetype(BlockLength);
    if (Data.size() < first + size)
        return false;
    QByteArray request = blockRequest(kWriteBlock, BlockOffset, BlockLength);
    request += Data.mid(first, size);
    AppendCrcBe(request);
    static const QByteArray expected = QByteArrayLiteral("\x00\x66\x00\x79\x00");
    link_.RETRY_TIMER = 0;
    for (;;) {
        // The acknowledgement is compared with the same five bytes whatever the block, so one left
        // over from an earlier block would pass for this one.
        link_.Clear_Receive_Buffer();
        // A failed send ends the block at once, while a missing or wrong reply goes on to the
        // retry test below.
        if (!link_.Send_Frame(request))
            return false;
        link_.Reset_Watchdog_Timer();
        const int timeout = std::max(0, Communication_Setup.Response_Delay) * 5 +
                            lineMs(static_cast<int>(request.size()) + kWriteReplyLength);
        link_.HandleSerialReceive(kWriteReplyLength, static_cast<uint32_t>(timeout), false);
        // An acknowledgement that comes after the wait still says the unit stored the block (at the
        // commit, the image): it is waited for once more before the write goes out again and the
        // unit carries it out a second time.
        if (link_.BUFFER_POINTER < kWriteReplyLength)
            link_.HandleSerialReceive(kWriteReplyLength, static_cast<uint32_t>(timeout), false);
        link_.Reset_Watchdog_Timer();
        const uint8_t* reply = link_.BUFFER_REC();
        if (link_.BUFFER_POINTER == kWriteReplyLength &&
            QByteArray::fromRawData(reinterpret_cast<const char*>(reply), expected.size()) == expected &&
            HasValidCrcBe(reply, kWriteReplyLength))
            return true;
        if (TransferRunner().Stopped() || !link_.IncRetryTimer(text(QStringLiteral("IDS_432"))))
            return false;
    }
}

bool TCopyUnitLink::readCommittedCheck(QByteArray& check)
{
    // The unit may store the image before it answers again: while it settles,
    // a check read it leaves unanswered is sent again and not counted.
    QElapsedTimer settling;
    settling.start();
    // These attempts bypass the retry counter. The time is tested before an attempt, so the last
    // one may run past the 500 ms; after that the normal counted read takes over.
    while (link_.COMM_OPEN() && !TransferRunner().Stopped() && settling.elapsed() < kCommitSettleMs)
        if (readBlockOnce(0, kCheckWords, check))
            return true;
    return ReadZendraBlock(0, kCheckWords, check);
}

bool TCopyUnitLink::WriteZendra(const comm_setup_record&, const QByteArray& Data)
{
    // Nothing goes to the copy unit unless the whole image holds together.
    {
        // A separate object does the loading, so icfLoad keeps its contents.
        TIcfFile check;
        if (!check.LoadBuffer(Data, false)) {
            plainMessage(QStringLiteral("IDS_440"));
            return false;
        }
    }
    transferSettings();
    const KeepDriveLinkSetup ownSetup(setup_, [this] { transferSettings(); });
    link_.close_communications();
    SetZendraComport(1);
    if (!link_.open_communications()) {
        reportOpenFailure();
        return false;
    }
    const CopyUnitBusy busy(link_.SerialLockout);
    const TTransferRunner::Run run(TransferKind::CopyUnitWrite);
    // The two extra steps are the commit and the check read, 41 in total.
    ShowDatabaseStatus(kBlockCount + 2, text(QStringLiteral("IDS_433")));
    SetDatabaseAbortButton(false, false);
    const comm_setup_record& setup = link_.Communication_Setup;
    const auto finish = [&](bool result) {
        link_.close_communications();
        HideDatabaseStatus();
        return result;
    };
    int32_t progress = 0;
    // Once blocks go out, a write that stops says how far it got.
    const auto stopped = [&] {
        // Progress counts finished steps: a failure in block 5 reports 4 of 41, a failed commit 39
        // and a failed check read 40.
        finish(false);
        MessageDlg(run.Stopped() ? TransferStoppedText(QStringLiteral("Writing to the Zendra")) +
                                       kWriteStoppedByUser.arg(progress).arg(kBlockCount + 2)
                                 : kWriteStopped.arg(progress).arg(kBlockCount + 2),
                   TMsgDlgType::mtWarning, mbOK);
        return false;
    };
    for (int i = 1; i <= kBlockCount; ++i) {
        if (!WriteZendraBlock(setup, Data, static_cast<uint16_t>((i - 1) * kBlockWords),
                              static_cast<uint8_t>(blockWords(i))))
            return stopped();
        SetDatabaseStatusPosition(++progress);
        QCoreApplication::processEvents();
    }
    // A write of no words at offset 0 is the commit. It must follow the last block, as it tells
    // the unit to store the image it has received.
    if (!WriteZendraBlock(setup, Data, 0, 0))
        return stopped();
    SetDatabaseStatusPosition(++progress);
    QByteArray check;
    if (!readCommittedCheck(check))
        return stopped();
    SetDatabaseStatusPosition(++progress);
    // The unit must hold what was written: its identity read back is the image's.
    if (check != Data.left(2 * kCheckWords)) {
        // Here the unit did answer, but with other bytes than were sent, so the general error is
        // shown instead of the message about a stopped write.
        HideDatabaseStatus();
        ShowErrorMessage(text(QStringLiteral("IDS_432")));
        return finish(false);
    }
    return finish(true);
}
