#pragma once
// Writing parameter values of a project drive record into the connected
// drive. One value goes with the drive's non-volatile store; a list goes
// after the drive is identified as the project's series, software version
// and size (or the user agreed to leave out the size-dependent parameters),
// with the rules for a running drive and for a drive of another control
// method, the drive's automatic dependency setting held off meanwhile, a
// second pass for the values the drive refused at first and the
// non-volatile store at the end. Progress and Abort go through the "Data
// Transfer" progress (files/TransferProgress.h); every message through the modal
// seam.
//
// Use:
//
//     TParameterWrite write(link, scan);
//     if (!write.Write_Project_Parameters_To_Drive(d, list))
//         ... write.Report().written holds what the drive took ...

#include "CommErrorLog.h"
#include "DriveScan.h"
#include "RequestOutcome.h"
#include "model/ParameterWriteList.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class TDriveLink;

// What the last write did on the drive.
struct ParameterWriteReport {
    // The parameters whose value the drive confirmed, each once, in the order written.
    std::vector<int32_t> written;
    // The parameters whose write went out but got no reply that said whether
    // the drive took it (none, an unreadable one, one of another transaction);
    // none of them is in written.
    std::vector<int32_t> uncertain;
    // The parameters the write set out to send once its checks and questions
    // were passed (empty while nothing was to go to the drive yet).
    std::vector<int32_t> toWrite;
    bool aborted = false; // the user pressed Abort
    bool sentAll = false; // every value went out (or was left out by the rules)
    bool stored = false;  // the drive confirmed its non-volatile store at the end
    DriveIdentity drive;  // the drive written to, once identified (series 0 before)
    // The parameters left out because they may not change while the drive runs.
    std::vector<int32_t> skippedWhileRunning;
    // The parameters the drive refused (not available, out of range...) and
    // never took, with its exception codes, from the link's error log; then
    // those left out while it runs (CommErrorLog::kNotWrittenWhileRunning).
    CommErrorLog refused;
    // The drive's automatic dependency setting, held at the transfer's value,
    // that could not be given back when the write stopped.
    struct SettingLeft {
        QString number;   // the parameter that holds the setting
        int32_t held = 0; // the value it may still have
        int32_t own = -1; // the drive's own value before; -1 when not known
    };
    std::optional<SettingLeft> settingLeft;

    // The write got under way and did not reach its end.
    bool Unfinished() const { return !toWrite.empty() && !sentAll; }
    // What it set out to send and the drive surely did not take, in order.
    std::vector<int32_t> NotWritten() const;
};

// What a list write that failed left on the drive, for a message: why it
// stopped, which parameters reached the drive and which did not, whether
// those that did are stored.
QString UnfinishedWriteText(int32_t Drive_Record, const ParameterWriteReport& Report);

class TParameterWrite
{
public:
    TParameterWrite(TDriveLink& link, TDriveScan& scan);

    // Writes Value to one parameter and stores it in the drive's non-volatile memory.
    bool Write_One_Parameter_To_Drive(int32_t Drive_Record, int32_t Parameter_Index, uint16_t Value,
                                      bool SkipModelCheck, int32_t Number_of_retries);
    // Writes the listed parameters' working values; true when every value was
    // taken (or left out by the rules) and stored.
    bool Write_Project_Parameters_To_Drive(int32_t Drive_Record, std::span<const write_prm_array> List);

    const ParameterWriteReport& Report() const { return report_; }

    // The parameters whose first write the drive answered with an exception
    // reply: written again after the others.
    std::vector<int32_t> Dependency_Retry_List;

    // The waits while the drive takes a control method or initializes (tests shorten them).
    std::function<void(int32_t Milliseconds)> Pause;

    // Software versions a (drive) and b (project) of one series that take the same parameters.
    static bool SoftwareVersionsCompatible(int32_t a, int32_t b);

private:
    struct Run;
    // The drive's automatic dependency setting while this program may have
    // left it at the transfer's value: the drive's own value from before,
    // kept until it is given back (a later write must not take the held value as the drive's).
    struct HeldSetting {
        int32_t d = 0;
        int32_t series = 0; // as the drive was identified
        uint16_t reg = 0;
        uint16_t own = 0;
        bool ownKnown = false; // the drive itself answered the read of it
    };
    // A write that stopped gives the held setting back when the link still answers.
    void giveBackHeldSetting(Run& run);
    // The setting is the drive's own again.
    void releaseHeldSetting(Run& run);

    void keepRefused();

    bool writeOne(int32_t d, int32_t i, uint16_t value, bool skipModelCheck, int32_t retries);
    bool identify(int32_t d, DriveIdentity& id);
    int32_t runStatus(int32_t d);
    bool changeControlMethod(Run& run);
    bool writeControlMethod(Run& run);
    // Writes a comma-separated list of parameter numbers, ignoring what fails; false when aborted.
    bool Write_Parameter_List(Run& run, const QString& ParameterNumbers, bool SkipSizeFilter);
    // Every writable parameter of the run's drive record, in index order.
    std::vector<int32_t> everyWritable(const Run& run) const;
    bool writeEveryParameter(Run& run);
    bool writeList(Run& run, std::span<const write_prm_array> list);
    bool prepareAutoDependency(Run& run, int32_t count, const QString& statusText);
    bool finish(Run& run);
    void initializationWait();

    // One value; a confirmed write is noted in the report and the parameter's Drive_Value.
    RequestOutcome writeValue(int32_t d, int32_t i, uint16_t value, int32_t retries, bool tolerateExceptions);
    RequestOutcome writeWorkingValue(int32_t d, int32_t i, int32_t retries, bool tolerateExceptions);
    bool store(int32_t d, bool nonVolatile, int32_t retries);
    bool advance(Run& run);
    void noteWritten(int32_t d, int32_t i, bool workingValue);
    void noteUncertain(int32_t i);

    TDriveLink& link_;
    TDriveScan& scan_;
    ParameterWriteReport report_;
    std::optional<HeldSetting> held_;
};

// The writable parameters of a drive record in index order, as a list that
// writes the project's settings to its drive: role parameters that the
// drive takes into its memory at once carry the volatile store; the drive's
// initialization commands are left out.
std::vector<write_prm_array> ProjectSettingsWriteList(int32_t Drive_Record);

// The numbers of the listed parameters of a drive record, "A1-01, b1-02"; past
// Shown numbers "and n more".
QString ParameterNumbersText(int32_t Drive_Record, const std::vector<int32_t>& Indexes, int32_t Shown = 12);
