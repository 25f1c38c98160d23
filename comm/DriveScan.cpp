/*
 * Finds the catalogue entries that fit the connected drive: series, software version, model,
 * control method and initialization mode, in that order. identityMatches tests one series; the
 * find functions then read further registers and look the values up in that series' records.
 * ScanDriveSerialSetup opens the link from the dialog's settings and moves the selection lists,
 * while projectScan uses a drive record that is already online and fills a DriveIdentity. A stop
 * travels up as Lookup, Step and SeriesEnd to the one place that ends the loop. The abort and
 * message flags are members, so one object runs one scan at a time.
 */
#include "DriveScan.h"
#include "model/CatalogueLookups.h"

#include "DatabaseStatusAccess.h"
#include "DriveLink.h"
#include "DriveLinkTexts.h"
#include "DriveSelectionSide.h"
#include "DriveSelectionLists.h"
#include "platform/Messages.h"
#include "model/Catalogue.h"
#include "model/DriveRecords.h"
#include "model/DrvDatabase.h"
#include "model/ParameterLookup.h"

#include <QCoreApplication>
#include <QScopeGuard>

namespace
{

// Versions count from 1. Null comes back for an index outside the series' total or the array's
// bounds, and an empty slot within them can be null too, so callers test the pointer.
Inverter_Flash_Version_Rec* versionAt(const Drive_Series_Rec& s, int32_t v)
{
    if (v < 1 || v > s.Flash_Version_Total || !decltype(s.Flash_Series)::inBounds(v))
        return nullptr;
    return s.Flash_Series[v];
}

} // namespace

TDriveScan::TDriveScan(TDriveLink& link) : link_(link), texts_(DriveLinkFormTexts())
{
}

// Chooses how a series is recognised from the addresses its record has: 0 reads one register, 1 a
// RAM address, 2 to 4 use two registers, and -1 means it cannot be recognised. The order of the
// tests decides: a series with a RAM address and two scan addresses gets 1, but with a single scan
// address it gets 0.
int32_t TDriveScan::Select_Scan_Method(int32_t s)
{
    const Drive_Series_Rec* series = CatalogueSeries(s);
    if (!series)
        return -1;
    const Drive_Series_Rec& r = *series;
    if (r.Inv_Scan_Adr > 0 && r.Inv_Scan_Adr2 == 0)
        return 0;
    if (r.Inv_Ram_Adr > 0)
        return 1;
    if (r.Inv_Scan_Adr > 0 && r.Inv_Scan_Adr2 > 0 && r.Inv_Scan_Adr_Data2 > 0)
        return r.DriveSeriesDLLBased ? 4 : 2;
    // No expected value for the second register: identityMatches then wants that register to give
    // no answer.
    if (r.Inv_Scan_Adr > 0 && r.Inv_Scan_Adr2 > 0 && r.Inv_Scan_Adr_Data2 == 0)
        return 3;
    return -1;
}

// Turns the outcome of a request into a Lookup. Callers get Found with the value, Stopped, or
// Unreadable for any other failure.
TDriveScan::Lookup TDriveScan::read(const Reads& how, uint32_t address, uint16_t& value)
{
    // A register address has 16 bits; a larger one is refused here, since the cast below would
    // read a different register.
    if (address > 0xFFFF)
        return Lookup::Unreadable;
    const RequestOutcome o =
        link_.readData(*how.setup, static_cast<uint16_t>(address), value, how.driveName, how.retries, false);
    if (o.Succeeded())
        return Lookup::Found;
    // A failure after a stop was asked for counts as Stopped, so that the user who aborted is not
    // told that the drive cannot be read.
    return o.result == RequestResult::Stopped || stopRequested() ? Lookup::Stopped : Lookup::Unreadable;
}

// The RAM counterpart of read: the address keeps its 32 bits, and the request has no drive name
// and no retries.
TDriveScan::Lookup TDriveScan::readRam(const comm_setup_record& setup, uint32_t address, uint32_t& value)
{
    const RequestOutcome o = link_.readRamData(setup, address, value, QString(), 0, false);
    if (o.Succeeded())
        return Lookup::Found;
    return o.result == RequestResult::Stopped || stopRequested() ? Lookup::Stopped : Lookup::Unreadable;
}

namespace
{
// A step whose read did not come: stopped, or unreadable.
template <typename Step, typename Lookup> Step notRead(Lookup read)
{
    return {read == Lookup::Stopped ? Lookup::Stopped : Lookup::Unreadable, 0};
}
} // namespace

// Tests whether the drive is of series s. A failed read gives NotFound and not Unreadable, because
// registers that do not answer are normal while the wrong series is tried. identityRead tells the
// caller whether the drive gave the answers the method needs, which later separates an unsupported
// drive from a silent one.
TDriveScan::Lookup TDriveScan::identityMatches(int32_t s, const comm_setup_record& setup, bool& identityRead)
{
    identityRead = false;
    const Drive_Series_Rec* series = CatalogueSeries(s);
    if (!series || (series->Inv_Scan_Adr == 0 && series->Inv_Ram_Adr == 0))
        return Lookup::NotFound;
    const Drive_Series_Rec& r = *series;
    const Reads single{&setup, QString(), 0};
    bool stopped = false;
    // Reduces a read to yes or no but remembers a stop. Method 3 needs this: it takes a failed
    // second read as a good sign, and without the note a stop would look like a match.
    const auto answers = [&](Lookup read) {
        stopped = stopped || read == Lookup::Stopped;
        return read == Lookup::Found;
    };
    const int32_t method = Select_Scan_Method(s);
    uint16_t v1 = 0, v2 = 0;
    uint32_t ram = 0;
    bool passed = false;
    switch (method) {
    case 0:
        passed = identityRead = answers(read(single, r.Inv_Scan_Adr, v1));
        break;
    case 1:
        passed = identityRead = answers(readRam(setup, r.Inv_Ram_Adr, ram));
        break;
    case 2:
        passed = identityRead =
            answers(read(single, r.Inv_Scan_Adr, v1)) && answers(read(single, r.Inv_Scan_Adr2, v2));
        if (passed)
            v1 = static_cast<uint16_t>(r.Inv_Scan_Adr_Data2 & 0xFFFF);
        break;
    case 3:
        identityRead = answers(read(single, r.Inv_Scan_Adr, v1));
        // The second register has to stay unanswered; a drive that does answer it belongs to
        // another series.
        passed = identityRead && !answers(read(single, r.Inv_Scan_Adr2, v2));
        break;
    case 4:
        passed = identityRead =
            answers(read(single, r.Inv_Scan_Adr, v1)) && answers(read(single, r.Inv_Scan_Adr2, v2));
        // This method compares both values here, so identityRead can be true while passed is
        // false.
        passed = passed && r.Inv_Scan_Adr_Data == v1 && r.Inv_Scan_Adr_Data2 == v2;
        break;
    default:
        return Lookup::NotFound;
    }
    // Tested before passed, so a stop wins over whatever the reads seemed to show.
    if (stopped)
        return Lookup::Stopped;
    if (!passed)
        return Lookup::NotFound;
    // A first register that differs from Inv_Scan_Adr_Data can still match through Check_cpu_id
    // and the series' Inv_CPUID.
    if (!r.DriveSeriesDLLBased && (method == 0 || method == 2 || method == 3) &&
        (r.Inv_Scan_Adr_Data == v1 || Check_cpu_id(v1, r.Inv_CPUID)))
        return Lookup::Found;
    if (method == 1 && r.Inv_Scan_Adr_Data == ram)
        return Lookup::Found;
    // Method 4 made its comparison in the switch, so getting this far is already a match.
    return r.DriveSeriesDLLBased && method == 4 ? Lookup::Found : Lookup::NotFound;
}

// Reads the software version and returns its index in the series' version list. The series must
// exist, as its record is used without a test; both scans call this after identityMatches has
// found it.
TDriveScan::Step TDriveScan::findVersion(int32_t s, const Reads& how, bool twoRegisters)
{
    const Drive_Series_Rec& r = *CatalogueSeries(s);
    if (twoRegisters) {
        uint16_t low = 0, high = 0;
        if (const Lookup l = read(how, r.SW_Version_Adr, low); l != Lookup::Found)
            return notRead<Step>(l);
        if (const Lookup h = read(how, r.SW_Version_Adr2, high); h != Lookup::Found)
            return notRead<Step>(h);
        // Joins the two registers into one number: low 5 and high 2 give 5 + 2 * 65536 = 131077.
        // It is computed in 64 bits because a large high word would not fit in a signed 32-bit
        // value.
        const int64_t w = int64_t(low) + int64_t(high) * 65536;
        for (int32_t v = 1; v <= r.Flash_Version_Total; ++v) {
            const Inverter_Flash_Version_Rec* f = versionAt(r, v);
            // An entry matches in one of two ways. With low 5 and high 2, an entry whose
            // BetaVersionMode is 0 or less needs flash_version 131077, while another needs 2 in
            // both flash_version and BetaVersionMode, whatever the low word is.
            if (f && ((f->flash_version == w && f->BetaVersionMode <= 0) ||
                      (f->flash_version == high && f->BetaVersionMode == high)))
                return {Lookup::Found, v};
        }
        return {Lookup::NotFound, 0};
    }
    uint16_t value = 0;
    if (const Lookup l = read(how, r.SW_Version_Adr, value); l != Lookup::Found)
        return notRead<Step>(l);
    // The minor version is read without a name and without retries, whatever the caller chose for
    // the main read.
    const Reads single{how.setup, QString(), 0};
    int32_t found = 0;
    for (int32_t v = 1; v <= r.Flash_Version_Total; ++v) {
        const Inverter_Flash_Version_Rec* f = versionAt(r, v);
        if (!f || f->flash_version != value)
            continue;
        // Several entries can share a flash_version and differ in a minor number. Such an entry
        // wins at once when its minor number matches, even over a plain match noted earlier, and
        // is passed over when it does not match or cannot be read.
        if (f->boolUseMinorCheck) {
            uint16_t minor = 0;
            // A negative register number means there is none to read, so the entry counts as
            // unreadable and is skipped.
            const Lookup m = f->liMinorVersionRegister >= 0
                                 ? read(single, static_cast<uint32_t>(f->liMinorVersionRegister), minor)
                                 : Lookup::Unreadable;
            if (m == Lookup::Stopped)
                return {Lookup::Stopped, 0};
            if (m == Lookup::Found && minor == f->liMinorVersionData)
                return {Lookup::Found, v};
            continue;
        }
        // With plain entries 1 and 3 both matching, the result is 3.
        found = v; // a later plain match replaces an earlier one
    }
    return found > 0 ? Step{Lookup::Found, found} : Step{Lookup::NotFound, 0};
}

// Looks up the model by its KVA_Data within version v. Unreadable also covers a version without a
// record; NotFound means that the drive answered with a value the catalogue does not have.
TDriveScan::Step TDriveScan::findModel(int32_t s, int32_t v, const Reads& how)
{
    const Inverter_Flash_Version_Rec* f = versionAt(*CatalogueSeries(s), v);
    if (!f)
        return {Lookup::Unreadable, 0};
    uint16_t value = 0;
    if (const Lookup l = read(how, CatalogueSeries(s)->InvModel_Adr, value); l != Lookup::Found)
        return notRead<Step>(l);
    for (int32_t m = 1; m <= f->Inverter_Model_Total; ++m)
        if (f->Model_Series[m] && f->Model_Series[m]->KVA_Data == value)
            return {Lookup::Found, m};
    return {Lookup::NotFound, 0};
}

// A series without a control method register has its first method taken as found, with no request
// sent.
TDriveScan::Step TDriveScan::findControlMethod(int32_t s, int32_t v, const Reads& how)
{
    const Drive_Series_Rec& r = *CatalogueSeries(s);
    const Inverter_Flash_Version_Rec* f = versionAt(r, v);
    if (r.controlmethod_address == 0)
        return {Lookup::Found, 1};
    if (!f)
        return {Lookup::Unreadable, 0};
    uint16_t value = 0;
    if (const Lookup l = read(how, r.controlmethod_address, value); l != Lookup::Found)
        return notRead<Step>(l);
    for (int32_t c = 1; c <= f->ControlMethod_Total; ++c)
        if (f->ControlMethod_Series[c] && f->ControlMethod_Series[c]->control_method_data == value)
            return {Lookup::Found, c};
    return {Lookup::NotFound, 0};
}

// withoutRegister is the index to return when the series has no register for the mode: the dialog
// scan passes 1 to select the first list entry, the project scan passes 0.
TDriveScan::Step TDriveScan::findInitMode(int32_t s, int32_t v, const Reads& how, int32_t withoutRegister)
{
    const Drive_Series_Rec& r = *CatalogueSeries(s);
    const Inverter_Flash_Version_Rec* f = versionAt(r, v);
    if (r.initmode_address == 0)
        return {Lookup::Found, withoutRegister};
    if (!f)
        return {Lookup::Unreadable, 0};
    uint16_t value = 0;
    if (const Lookup l = read(how, r.initmode_address, value); l != Lookup::Found)
        return notRead<Step>(l);
    for (int32_t i = 1; i <= f->Initmode_Series_Total; ++i)
        if (f->Initmode_Series[i] && f->Initmode_Series[i]->init_mode_data == value)
            return {Lookup::Found, i};
    return {Lookup::NotFound, 0};
}

// Notes that the user has been told, so the closing part of a scan does not add a second message
// for the same failure.
void TDriveScan::showMessage(const QString& key)
{
    messageShown_ = true;
    AskMessageHV(texts_[QStringLiteral("IDS_368")], texts_[key], 0);
}

void TDriveScan::setTestBar(int32_t percent)
{
    if (View.setTestBar)
        View.setTestBar(percent);
}

void TDriveScan::setAbortScanVisible(bool visible)
{
    if (View.setAbortScanVisible)
        View.setAbortScanVisible(visible);
}

// The link's own abort flag stops the dialog scan only; a project scan listens to
// boolAbortRequested alone.
bool TDriveScan::stopRequested() const
{
    return boolAbortRequested || (!projectScan_ && link_.AbortAutoDriveScan);
}

// Resets what an abort sets, in this object and in the link. Without it the next dialog scan would
// stop at its first series.
void TDriveScan::clearStopScanState()
{
    link_.boolHardTerminateCommunication = false;
    setAbortScanVisible(false);
    boolAbortRequested = false;
    SetDatabaseAbortButton(false, false);
    link_.AbortAutoDriveScan = false;
}

// Recognises a bypass unit by bit 0 of one register: 3 counts as a bypass, 2 does not. It applies
// to one series, compared by name in any letter case, and shows its own message. If the register
// cannot be read, the scan goes on as for an ordinary drive.
bool TDriveScan::SorelCubeBypass(int32_t intDriveSeriesIndex, const comm_setup_record& Setup)
{
    const Drive_Series_Rec* s = CatalogueSeries(intDriveSeriesIndex);
    if (!s || s->SeriesName.compare(QLatin1String("Sorel"), Qt::CaseInsensitive) != 0)
        return false;
    uint16_t value = 0;
    if (read({&Setup, QString(), 0}, Bypass_Cube_Register, value) != Lookup::Found || (value & 1) == 0)
        return false;
    showMessage(QStringLiteral("IDS_382"));
    return true;
}

// ---- the dialog scan

bool TDriveScan::ScanDriveSerialSetup(bool SHOW_STATUS_WINDOW)
{
    // Reopens the link with the dialog's settings and tries the series one after another until one
    // ends the scan. True means that all five parts were found and selected in the lists. On a
    // failure after the link was opened or on a stop, the lists go back to their earlier entries,
    // except for a bypass unit. The scan itself does not close the link at its end, whatever the
    // result.
    link_.Disable_Setup_Buttons();
    if (View.transferSettings)
        View.transferSettings();
    link_.close_communications();
    if (View.transferSettings)
        View.transferSettings();
    messageShown_ = false;
    setTestBar(0);

    if (!link_.open_communications()) {
        const int32_t medium = link_.Communication_Setup.Serial_Medium;
        // Replaces the error code of the failed open with the scan's own: 7 for TCP, 8 for USB, 6
        // otherwise. It has to happen before show_active_error_message, which reads the code.
        link_.Error_code = medium == 1 ? 7 : medium == 2 ? 8 : 6;
        clearStopScanState();
        link_.show_active_error_message();
        link_.Enable_Setup_Buttons();
        return false;
    }

    TDriveSelectionSide* side = Selection;
    const auto select = [side](DriveSelectionList list, int32_t index) {
        // Catalogue indexes count from 1 and list items from 0, so index 1 selects item 0.
        if (side)
            side->setItemIndex(list, index - 1);
    };
    int32_t remembered[5] = {-1, -1, -1, -1, -1};
    const DriveSelectionList lists[5] = {DriveSelectionList::Series, DriveSelectionList::SoftwareVersion,
                                         DriveSelectionList::Model, DriveSelectionList::ControlMethod,
                                         DriveSelectionList::InitMode};
    if (side)
        for (int i = 0; i < 5; ++i)
            remembered[i] = side->itemIndex(lists[i]);
    if (SHOW_STATUS_WINDOW)
        ShowDatabaseStatus(Product_Series_Count, texts_[QStringLiteral("IDS_367")]);
    setAbortScanVisible(true);

    const comm_setup_record& setup = link_.Communication_Setup;
    // No drive name and no retries, so a series that does not answer costs one attempt per
    // register.
    const Reads single{&setup, QString(), 0};
    bool found[5] = {false, false, false, false, false};
    bool anyMatched = false;
    bool lastIdentityRead = false;
    const auto allFound = [&found] { return found[0] && found[1] && found[2] && found[3] && found[4]; };

    // A step that found nothing says why; an unreadable drive also frees the setup buttons.
    const auto reportMissing = [&](const Step& step, const QString& unreadable, const QString& missing) {
        showMessage(step.result == Lookup::Unreadable ? unreadable : missing);
        if (step.result == Lookup::Unreadable)
            link_.Enable_Setup_Buttons();
    };
    // A stop ends the scan with False and no message; the lists show again what they showed before it.
    const auto stopped = [&] {
        if (side)
            for (int i = 0; i < 5; ++i)
                side->setItemIndex(lists[i], remembered[i]);
        clearStopScanState();
        if (SHOW_STATUS_WINDOW)
            HideDatabaseStatus();
        link_.Enable_Setup_Buttons();
        setTestBar(0);
        return false;
    };
    // The steps of series s; the first series that matches ends the scan.
    const auto trySeries = [&](int32_t s) {
        // Results of the previous series must not count for this one. anyMatched is left alone on
        // purpose, because the closing messages need it.
        std::fill(std::begin(found), std::end(found), false);
        // Lets a click on the abort button be handled before the test that follows.
        QCoreApplication::processEvents();
        if (stopRequested())
            return SeriesEnd::Stopped;
        if (SHOW_STATUS_WINDOW)
            SetDatabaseStatusPosition(s);
        // The share of the series tried: none has been when the scan starts.
        setTestBar((s - 1) * 100 / Product_Series_Count);
        // The bar moves before and after this step: for series 3 of 4 it shows 50, then 75.
        const Lookup identity = identityMatches(s, setup, lastIdentityRead);
        setTestBar(s * 100 / Product_Series_Count);
        if (identity == Lookup::Stopped)
            return SeriesEnd::Stopped;
        if (identity != Lookup::Found)
            return SeriesEnd::NextSeries;
        found[0] = anyMatched = true;
        select(DriveSelectionList::Series, s);
        // Asked before the version, because a bypass unit ends the scan whatever its version is.
        if (SorelCubeBypass(s, setup))
            return SeriesEnd::Bypass;
        const Step version = findVersion(s, single, Select_Scan_Method(s) == 2);
        if (version.result == Lookup::Stopped)
            return SeriesEnd::Stopped;
        if (version.result == Lookup::Unreadable) {
            showMessage(QStringLiteral("IDS_369"));
            link_.Enable_Setup_Buttons();
            return SeriesEnd::Ended;
        }
        // Another series with the same identity may still know this version, so the search goes
        // on. An unreadable version, by contrast, ends the scan above.
        if (version.result == Lookup::NotFound)
            return SeriesEnd::NextSeries;
        found[1] = true;
        select(DriveSelectionList::SoftwareVersion, version.index);
        const Step model = findModel(s, version.index, single);
        if (model.result == Lookup::Stopped)
            return SeriesEnd::Stopped;
        if (model.result != Lookup::Found) {
            reportMissing(model, QStringLiteral("IDS_373"), QStringLiteral("IDS_377"));
            return SeriesEnd::Ended;
        }
        found[2] = true;
        select(DriveSelectionList::Model, model.index);
        const Step method = findControlMethod(s, version.index, single);
        if (method.result == Lookup::Stopped)
            return SeriesEnd::Stopped;
        if (method.result != Lookup::Found) {
            reportMissing(method, QStringLiteral("IDS_379"), QStringLiteral("IDS_381"));
            return SeriesEnd::Ended;
        }
        found[3] = true;
        select(DriveSelectionList::ControlMethod, method.index);
        const Step mode = findInitMode(s, version.index, single, 1);
        if (mode.result == Lookup::Stopped)
            return SeriesEnd::Stopped;
        // A mode that cannot be read shows nothing here, but the closing part below then shows the
        // same IDS_385.
        if (mode.result == Lookup::NotFound)
            showMessage(QStringLiteral("IDS_385"));
        if (mode.result != Lookup::Found)
            return SeriesEnd::Ended;
        found[4] = true;
        select(DriveSelectionList::InitMode, mode.index);
        return SeriesEnd::Ended;
    };
    SeriesEnd end = SeriesEnd::NextSeries;
    // Runs until a series gives something other than NextSeries, or the catalogue ends.
    for (int32_t s = 1; s <= Product_Series_Count && end == SeriesEnd::NextSeries; ++s)
        end = trySeries(s);

    // The one place a stop ends the scan (also a stop during the last series' reads).
    if (end == SeriesEnd::Stopped || (!allFound() && stopRequested()))
        return stopped();
    if (end == SeriesEnd::Bypass) {
        if (SHOW_STATUS_WINDOW)
            HideDatabaseStatus();
        clearStopScanState();
        link_.Enable_Setup_Buttons();
        return false;
    }
    if (SHOW_STATUS_WINDOW)
        HideDatabaseStatus();
    setTestBar(0);
    const bool success = allFound();
    if (!success && side)
        for (int i = 0; i < 5; ++i)
            side->setItemIndex(lists[i], remembered[i]);
    // Chooses the text when no step has shown one. If series 2 matched but its version was
    // unknown, and series 3 did not match, found[0] is false and anyMatched is true, so the
    // software version is named as unsupported. With no match at all, lastIdentityRead decides
    // between an unsupported series and a drive that did not answer.
    if (!success && !messageShown_) {
        if (!found[0])
            showMessage(anyMatched         ? QStringLiteral("IDS_391")
                        : lastIdentityRead ? QStringLiteral("IDS_387")
                                           : QStringLiteral("IDS_389"));
        else if (!found[1])
            showMessage(QStringLiteral("IDS_391"));
        else if (!found[2])
            showMessage(QStringLiteral("IDS_377"));
        else if (!found[3])
            showMessage(QStringLiteral("IDS_381"));
        else
            showMessage(QStringLiteral("IDS_385"));
    }
    clearStopScanState();
    if (success)
        link_.Communication_Status = 1;
    link_.Enable_Setup_Buttons();
    return success;
}

// ---- the project scans

bool TDriveScan::projectScan(int32_t Drive_Record, DriveIdentity& out, bool SHOW_STATUS_WINDOW, bool ownSeriesOnly)
{
    // Scans over the link of a drive record that is already online, and neither opens nor closes
    // it. ownSeriesOnly limits the search to the record's own series and keeps most messages back.
    // True needs a series, version and model; the control method is needed too in a full scan,
    // while the initialization mode may be missing.
    out = DriveIdentity{};
    projectScan_ = true;
    // Runs on each way out, so the link's abort flag counts again for the next dialog scan.
    const auto dialogScanAgain = qScopeGuard([this] { projectScan_ = false; });
    messageShown_ = false;
    setAbortScanVisible(false);
    if (ownSeriesOnly)
        boolAbortRequested = false;
    // Holds back the texts sent through message. The bypass text and the offline error below do
    // not pass through it and still appear.
    const bool silent = ownSeriesOnly;
    const auto message = [this, silent](const QString& key) {
        if (!silent)
            showMessage(key);
    };

    bool found[5] = {false, false, false, false, false};
    bool anyMatched = false;
    bool lastIdentityRead = false;
    bool result = false;
    bool statusShown = false;

    // The common way out for results and failures. It also sets Communication_Status to 1 when the
    // scan found nothing.
    const auto finish = [&] {
        if (statusShown)
            HideDatabaseStatus();
        if (!messageShown_ && !silent) {
            if (!result) {
                if (!found[0])
                    message(anyMatched         ? QStringLiteral("IDS_391")
                            : lastIdentityRead ? QStringLiteral("IDS_387")
                                               : QStringLiteral("IDS_389"));
                else if (!found[1])
                    message(QStringLiteral("IDS_391"));
                else if (!found[2])
                    message(QStringLiteral("IDS_377"));
                else if (!found[3])
                    message(QStringLiteral("IDS_381"));
                else if (!found[4])
                    message(QStringLiteral("IDS_385"));
            } else if (out.initMode == -1) {
                message(QStringLiteral("IDS_385"));
            }
        }
        setAbortScanVisible(false);
        link_.Communication_Status = 1;
        return result;
    };

    if (!IsValidDriveNumber(Drive_Record))
        return false;
    // A copy, since takeDrivesOffline changes the record when the link closes in the middle of the
    // scan.
    const comm_setup_record setup = DriveRecord(Drive_Record).Comm_setup;
    if (!setup.Online_Active) {
        link_.Error_code = 0;
        link_.show_active_error_message();
        return finish();
    }

    int32_t first = 1, last = Product_Series_Count;
    if (ownSeriesOnly) {
        // First and last are equal, so the loop below runs once.
        first = last = DriveRecord(Drive_Record).Active_Drive_Series_Index;
        if (!CatalogueSeries(first))
            return finish();
    }
    if (SHOW_STATUS_WINDOW) {
        ShowDatabaseStatus(ownSeriesOnly ? 1 : Product_Series_Count, texts_[QStringLiteral("IDS_367")]);
        statusShown = true;
    }

    // The status window's Abort ends the scan with False and no message.
    const auto stopped = [&] {
        link_.boolHardTerminateCommunication = false;
        SetDatabaseStatusPosition(0);
        boolAbortRequested = false;
        SetDatabaseAbortButton(false, false);
        link_.AbortAutoDriveScan = false;
        if (statusShown)
            HideDatabaseStatus();
        link_.Enable_Setup_Buttons();
        setTestBar(0);
        return false;
    };
    // The steps of series s; the first series whose version is known ends the scan.
    const auto trySeries = [&](int32_t s) {
        std::fill(std::begin(found), std::end(found), false);
        if (statusShown)
            SetDatabaseStatusPosition(s);
        QCoreApplication::processEvents();
        if (stopRequested())
            return SeriesEnd::Stopped;
        // out.series is not reset: after a scan that found a series but no known version, it holds
        // the last series whose identity matched, with version 0.
        out.version = out.model = out.controlMethod = 0;
        out.initMode = -1;
        const Lookup identity = identityMatches(s, setup, lastIdentityRead);
        if (identity == Lookup::Stopped)
            return SeriesEnd::Stopped;
        if (identity != Lookup::Found)
            return SeriesEnd::NextSeries;
        out.series = s;
        found[0] = anyMatched = true;
        if (SorelCubeBypass(s, setup))
            return SeriesEnd::Bypass;
        const Drive_Series_Rec& series = *CatalogueSeries(s);
        // The series is known by now, so requests carry its name and get two retries, unlike the
        // identity reads.
        const Reads named{&setup, series.display_name, 2};
        // A series recognised by two registers keeps its version in two registers, also for the own-series scan.
        const Step version = findVersion(s, named, Select_Scan_Method(s) == 2);
        if (version.result == Lookup::Stopped)
            return SeriesEnd::Stopped;
        // Unlike the dialog scan, this one also goes on to the next series when the version cannot
        // be read.
        if (version.result != Lookup::Found)
            return SeriesEnd::NextSeries;
        found[1] = true;
        out.version = version.index;
        const Step model = findModel(s, version.index, named);
        if (model.result == Lookup::Stopped)
            return SeriesEnd::Stopped;
        if (model.result != Lookup::Found) {
            message(QStringLiteral("IDS_377"));
            return SeriesEnd::Ended;
        }
        found[2] = true;
        out.model = model.index;
        const Step method = findControlMethod(s, version.index, named);
        if (method.result == Lookup::Stopped)
            return SeriesEnd::Stopped;
        if (method.result == Lookup::Found) {
            found[3] = true;
            out.controlMethod = method.index;
        } else {
            message(QStringLiteral("IDS_381"));
            // The scan of the own series goes on with controlMethod 0 and can still succeed; a
            // full scan ends here.
            if (!ownSeriesOnly)
                return SeriesEnd::Ended;
        }
        // Keeps two cases apart in out.initMode: 0 when the series has no such register, -1 when
        // the mode could not be read or is not in the catalogue.
        const Step mode = findInitMode(s, version.index, named, 0);
        if (mode.result == Lookup::Stopped)
            return SeriesEnd::Stopped;
        if (mode.result == Lookup::Found) {
            found[4] = true;
            out.initMode = mode.index;
        }
        result = true;
        return SeriesEnd::Ended;
    };
    SeriesEnd end = SeriesEnd::NextSeries;
    for (int32_t s = first; s <= last && end == SeriesEnd::NextSeries; ++s)
        end = trySeries(s);

    // The one place the Abort ends the scan (also an Abort during the last series' reads).
    if (end == SeriesEnd::Stopped || (!result && stopRequested()))
        return stopped();
    // Leaves without finish, so Communication_Status stays as it was and no second message
    // appears.
    if (end == SeriesEnd::Bypass) {
        if (statusShown)
            HideDatabaseStatus();
        link_.Enable_Setup_Buttons();
        return false;
    }
    return finish();
}

// Tries the whole catalogue and shows messages. The five outputs are written even when the scan
// fails or is stopped, so values the caller wants to keep must not be passed in directly.
bool TDriveScan::Scan_Drive_Setup(int32_t Drive_Record, int32_t& intDriveSeries, int32_t& intFlashSeries,
                                  int32_t& intModelSeries, int32_t& intControlModeSeries, int32_t& intInitModeSeries,
                                  bool SHOW_STATUS_WINDOW)
{
    DriveIdentity id;
    const bool ok = projectScan(Drive_Record, id, SHOW_STATUS_WINDOW, false);
    intDriveSeries = id.series;
    intFlashSeries = id.version;
    intModelSeries = id.model;
    intControlModeSeries = id.controlMethod;
    intInitModeSeries = id.initMode;
    return ok;
}

// Checks the drive against the series its record already names, with silent set. As above, the
// outputs are overwritten on failure too.
bool TDriveScan::Scan_Drive_Setup_Connected(int32_t Drive_Record, int32_t& intDriveSeries, int32_t& intFlashSeries,
                                            int32_t& intModelSeries, int32_t& intControlModeSeries,
                                            int32_t& intInitModeSeries, bool SHOW_STATUS_WINDOW)
{
    DriveIdentity id;
    const bool ok = projectScan(Drive_Record, id, SHOW_STATUS_WINDOW, true);
    intDriveSeries = id.series;
    intFlashSeries = id.version;
    intModelSeries = id.model;
    intControlModeSeries = id.controlMethod;
    intInitModeSeries = id.initMode;
    return ok;
}
