/*
 * Moves the program's options between a plain struct and the settings store, driven by a table
 * that pairs a settings name with a field and a default. Loading and saving walk that table, then
 * treat the numbers, texts and the update notification flag separately. Loading brings numbers
 * into range and derives the region and terminal board codes from the stored selections; saving
 * writes the selections, not the codes. Product links go from an INI text into a global table. The
 * options in force sit behind a registered pointer that is borrowed, so it must be cleared before
 * its struct dies.
 */
#include "SetupOptions.h"

#include "model/ProgramGlobals.h"
#include "model/uReg.h"
#include "platform/AnsiCodec.h"
#include "platform/TrustedFilesReport.h"

#include <algorithm>

namespace
{

using O = TPSetupOptions;

std::function<void(bool)>& eventLogSwitch()
{
    // Built on first use, so it can be set whatever the order of static initialization. Until then
    // it is empty and tests false, which LoadSetupOptions checks.
    static std::function<void(bool)> apply;
    return apply;
}

// The selection when it is within 0..Highest, else 0.
int32_t selectionOrZero(int32_t Selection, int32_t Highest)
{
    // Unlike a clamp, a value past the end does not become the last entry: with Highest 8, both 9
    // and -1 give 0.
    return Selection >= 0 && Selection <= Highest ? Selection : 0;
}

} // namespace

const std::vector<TSetupBooleanOption>& SetupBooleanOptions()
{
    // Load and save reach the field through the member pointer, so a new flag needs only a row
    // here. Changing a name makes existing settings fall back to the default.
    static const std::vector<TSetupBooleanOption> table = {
        {"L1A", &O::DEFAULT_TO_LATEST_SOFTWARE, true},
        {"L2", &O::QCONFIRM, false},
        {"L20", &O::Q1CONFIRM, false},
        {"L21", &O::OPR_STOP_ON_CLOSE, false},
        {"L3", &O::AUTO_SCAN, false},
        {"L4", &O::START_WELCOME, true},
        {"L5", &O::AUTO_QUESTION, false},
        {"L6", &O::AUTO_VISUAL_SETUP, false},
        {"L7", &O::AUTO_OVERVIEW, true},
        {"L8", &O::SHOW_PROJECT_INFO, true},
        {"L22", &O::AUTO_IGNORE, false},
        {"L10", &O::LISTMENU, false},
        {"L11", &O::EVENTLOG, false},
        {"L12", &O::SHOWSCAN_DIALOG, true},
        {"L13", &O::AUTO_OVERVIEW2, true},
        {"L14", &O::HEARTBEAT_ENABLED, true},
        {"L15A", &O::FACTORY_ENABLED, false},
        {"L16", &O::RUN_ENABLED, false},
        {"L17", &O::STOP_ENABLED, false},
        {"L18", &O::RESET_ENABLED, false},
        {"L19", &O::REF_ENABLED, false},
        {"L23", &O::FWDREV_ENABLED, false},
        {"L24", &O::SHOW_STARTUP_WINDOW, true},
        {"L25", &O::READ_PRM_ON_STARTUP, true},
        {"L29", &O::READ_PRM_AFTER_INITIALIZATION, true},
        {"L26", &O::BACKUP_QUESTION, true},
        {"L27", &O::PRM_LIMITS, false},
        {"L30", &O::PRM_EDIT_BUTTONS, false},
        {"L31", &O::ZENDRA_AUTO_COMM, true},
        {"L32", &O::CTRLMETHOD_INITIALIZE, false},
        {"L33", &O::WARNING_FLASHID_DOES_NOT_MATCH, true},
        {"L41", &O::WARNING_KVA_DOES_NOT_MATCH, true},
        {"L42", &O::VIEW_PARAMETERS_INDEPENDENT_OF_ACCESS_LEVEL, false},
        {"L34", &O::ERROR_ON_UNKNOW_REGISTER_MATCH, false},
        {"L35", &O::ERROR_ON_OUT_OF_RANGE_MATCH, false},
        {"L36", &O::CHECK_DRIVE_SETUP, true},
        {"L37", &O::SHOW_ADDR_INFO, false},
        {"L38", &O::TREND_SIGNAL_STORE, true},
        {"L39", &O::MONITOR_SIGNAL_STORE, true},
        {"L40", &O::STATUS_SIGNAL_STORE, true},
        {"L28", &O::SHOW_WARNING, true},
        {"L60", &O::SHOWINFO_DIALOG, true},
        {"L61", &O::SHOWAPP_WINDOW, true},
        {"L43", &O::DefaultToLastDriveSeries, true},
    };
    return table;
}

// Only stores the switch; it is called by the next load, so it has to be installed before that
// load.
void SetEventLogSwitch(std::function<void(bool)> apply)
{
    eventLogSwitch() = std::move(apply);
}

int32_t UpdateReminderPosition(int32_t Days)
{
    if (Days <= 0)
        return 0;
    return Days >= 30 ? 2 : 1;
}

int32_t UpdateReminderDays(int32_t Position)
{
    // A position outside the list, such as -1, counts as 0 days.
    switch (Position) {
    case 1:
        return 7;
    case 2:
        return 30;
    default:
        return 0;
    }
}

// Fields without a stored value, such as intDatabaseOrgSelected, keep what they held before the
// call.
void LoadSetupOptions(TPSetupOptions& Options, TCustomRegistry& Reg)
{
    const QString& S = kSetupSection;
    Reg.Open();
    for (const TSetupBooleanOption& option : SetupBooleanOptions()) {
        const QString name = QString::fromLatin1(option.value);
        // The stored value is not even read, so a True left there has no effect in this run, and
        // the write clears it for the next.
        if (option.field == &O::FACTORY_ENABLED) {
            Reg.WriteBoolean(S, name, false);
            Options.FACTORY_ENABLED = false;
            continue;
        }
        Options.*option.field = Reg.ReadBoolean(S, name, option.defaultValue);
        // The switch is tested first because calling an empty std::function throws.
        if (option.field == &O::EVENTLOG && eventLogSwitch())
            eventLogSwitch()(Options.EVENTLOG);
    }
    // Must follow the loop, which has just read the stored "L42" into this field.
    Options.VIEW_PARAMETERS_INDEPENDENT_OF_ACCESS_LEVEL = false;
    Options.AUTO_UPDATE = Reg.ReadBoolean(kUpdateNotificationSection, kUpdateNotificationValue, true);

    // Days outside the range move to the nearest bound: 45 becomes 30 and -3 becomes 0.
    Options.AUTO_UPDATE_REMINDER = std::clamp(Reg.ReadInteger(S, QStringLiteral("UpdateReminder"), 7), 0, 30);
    Options.ProjectFolderDefault = Reg.ReadString(S, QStringLiteral("ProjectFolder"), QString());
    Options.NODE_SCAN_MAX = std::clamp(Reg.ReadInteger(S, QStringLiteral("NSC"), 16), 1, 254);
    Options.intDefRegionSelectionBase = selectionOrZero(Reg.ReadInteger(S, QStringLiteral("Region"), 0), 8);
    // Derived from the checked selection, so the line above has to run first; the terminal board
    // below follows the same order.
    Options.intDefRegionSelection = RegionCodeFromSelection(Options.intDefRegionSelectionBase);
    Options.intDefTerminalBoardSelectionBase =
        selectionOrZero(Reg.ReadInteger(S, QStringLiteral("TerminalBoard"), 0), 3);
    Options.intDefTerminalBoardSelection = TerminalBoardFromSelection(Options.intDefTerminalBoardSelectionBase);
    Options.LastDriveSeriesName =
        Reg.ReadString(S, QStringLiteral("LastDriveSeries_CMTivera"), QStringLiteral("Tivera Max"));
    Options.Active_DB_Name = Reg.ReadString(S, QStringLiteral("ACTIVE_DB"), kDefaultDatabaseName);
    Reg.Close();
}

void SaveSetupOptions(const TPSetupOptions& Options, TCustomRegistry& Reg)
{
    const QString& S = kSetupSection;
    // Held by name so that it lasts until the function returns, after Reg.Close(); an unnamed
    // result would end on this line.
    const platform::SettingsBatch batch = Reg.WriteBatch();
    Reg.Open();
    for (const TSetupBooleanOption& option : SetupBooleanOptions()) {
        // Loading forced this field to False, so writing it would wipe the stored check box state.
        if (option.field == &O::VIEW_PARAMETERS_INDEPENDENT_OF_ACCESS_LEVEL)
            continue;
        Reg.WriteBoolean(S, QString::fromLatin1(option.value), Options.*option.field);
    }
    Reg.WriteBoolean(kUpdateNotificationSection, kUpdateNotificationValue, Options.AUTO_UPDATE);
    Reg.WriteBoolean(S, QStringLiteral("L50"), Options.AUTO_UPDATE);
    Reg.WriteString(S, QStringLiteral("ProjectFolder"), Options.ProjectFolderDefault);
    // Goes through the list position so that only 0, 7 or 30 is stored: 14 days is position 1 and
    // is written as 7.
    Reg.WriteInteger(S, QStringLiteral("UpdateReminder"),
                     UpdateReminderDays(UpdateReminderPosition(Options.AUTO_UPDATE_REMINDER)));
    Reg.WriteString(S, QStringLiteral("ACTIVE_DB"), Options.Active_DB_Name);
    Reg.WriteInteger(S, QStringLiteral("NSC"), Options.NODE_SCAN_MAX);
    Reg.WriteInteger(S, QStringLiteral("Region"), Options.intDefRegionSelectionBase);
    Reg.WriteInteger(S, QStringLiteral("TerminalBoard"), Options.intDefTerminalBoardSelectionBase);
    Reg.Close();
}

namespace
{

// "ProductURL" of each numbered section of a Windows INI text; names match
// without regard to case, the first line of a name counts, blanks and
// surrounding quotes are dropped.
void readProductUrls(const QByteArray& bytes)
{
    // -1 stands for being outside sections 1 to 8, where lines are ignored. The array below has
    // nine entries so that the section number indexes it directly.
    int32_t section = -1;
    bool seen[9] = {};
    for (const QString& raw : platform::ansiLines(bytes)) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            // Reset before the search, so that a header such as [9] ends the previous section
            // instead of adding to it.
            section = -1;
            for (int32_t n = 1; n <= 8; ++n)
                if (name == QString::number(n))
                    section = n;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // The section test comes first because -1 must not index seen. Only the first "=" splits
        // the line, so a value may hold more of them.
        if (section < 0 || seen[section] || eq < 0 ||
            line.left(eq).trimmed().compare(u"ProductURL", Qt::CaseInsensitive) != 0)
            continue;
        seen[section] = true; // the first line of a name counts
        QString value = line.mid(eq + 1).trimmed();
        // The length test keeps a single quote mark from counting as both the opening and the
        // closing one.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        Product_Link_Table[section] = value;
    }
}

} // namespace

// The most the product link list may hold.
constexpr qint64 kMaxProductLinkBytes = 1024 * 1024;

void LoadProductLinks(const QString& Folder)
{
    // Emptied before the read, so a missing or refused file leaves no links of an earlier folder
    // behind.
    Product_Link_Table.fill(QString());
    // Read as every data file of the program: links others could change are named and not taken.
    const QString path = Folder + QStringLiteral("/product.ucm");
    const std::optional<QByteArray> read =
        platform::ReadTrustedDataFile(path, platform::DataFileFolderLabel(path, Folder), QStringLiteral("link list"),
                                      kMaxProductLinkBytes)
            .Content;
    if (!read)
        return;
    readProductUrls(*read);
    // Runs after the sections are read, since it copies one of their entries. With an index out of
    // bounds entry 0 stays empty.
    if (Product_Link_Table.inBounds(Locale_Url_Index))
        Product_Link_Table[0] = Product_Link_Table[Locale_Url_Index];
}

namespace
{
TPSetupOptions* registeredOptions = nullptr;
}

const TPSetupOptions& SetupOptions()
{
    static const TPSetupOptions defaults;
    // A reference taken before registration goes on naming the defaults, so callers should ask
    // again rather than keep it.
    return registeredOptions ? *registeredOptions : defaults;
}

TPSetupOptions* MutableSetupOptions()
{
    return registeredOptions;
}

void RegisterSetupOptions(TPSetupOptions* Options)
{
    // Null brings SetupOptions back to the defaults.
    registeredOptions = Options;
}
