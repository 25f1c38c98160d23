/*
 * Turns plain snapshots of the program's condition into decisions for a caller to apply to timers
 * and widgets; the functions touch no widget and keep no changing state. A heartbeat tick takes
 * the old count and hands back the new one, which the caller must feed into the next tick. The
 * status bar result leaves a field empty where the shown value is to stay. Reminder dates are
 * written and read through one shared format function.
 */
#include "MainWindowLogic.h"

#include "model/DateTimePatterns.h"
#include "model/SharedHelpers.h"

#include <QFileInfo>
#include <cstdlib>

// The checks run in order of weight: closing stops the timer before any busy state is looked at,
// and a skipped tick keeps its count and falls back to the 1000 ms interval.
HeartbeatTick DecideHeartbeatTick(const HeartbeatInputs& in)
{
    HeartbeatTick tick;
    tick.interval = kHeartbeatInterval; // the design's longer first interval only delays the first tick
    tick.heartbeatCount = in.heartbeatCount;
    if (in.closeApplication) {
        tick.action = HeartbeatAction::StopTimer;
        return tick;
    }
    if (in.commSetupOpen || in.reportExportBusy || in.parameterTransferBusy || in.livePanelActive ||
        in.activeDrive < 1 || in.numberOfMonitors < 1) {
        tick.action = HeartbeatAction::Skip;
        return tick;
    }
    tick.action = HeartbeatAction::Run;
    // Offline, the monitor is still refreshed but no heartbeat is exchanged, and the count is
    // carried over unchanged.
    if (!in.online) {
        tick.refreshMonitor = true;
        return tick;
    }
    if (in.serialLockout)
        return tick;
    if (in.treeHasNodes && in.monitorNodeSelected) {
        tick.interval = in.mainFormActive ? kHeartbeatFastInterval : kHeartbeatInterval;
        tick.refreshMonitor = true;
        tick.heartbeatCount = in.heartbeatCount + 1;
        // A count of 49 becomes 50, which asks for the exchange and restarts at 0; at the 10 ms
        // interval that is nominally one exchange every half second.
        if (tick.heartbeatCount >= kHeartbeatTicksPerExchange) {
            tick.exchangeHeartbeat = true;
            tick.heartbeatCount = 0;
        }
    } else {
        // With no monitor to refresh, every such tick exchanges the heartbeat at the 1000 ms
        // interval, and the count starts afresh for the next monitor selection.
        tick.heartbeatCount = 0;
        tick.exchangeHeartbeat = true;
    }
    return tick;
}

StatusBarState ComputeStatusBarState(const StatusInputs& in)
{
    StatusBarState s;
    const bool projectActive = in.projectStatus == Project_Tabs_Type::Project_Active;
    // Lost counts as online here because the link is still open: strength and communication info
    // stay visible, and only the badges below demand LinkState::Online.
    const bool online = projectActive && in.link != LinkState::Offline;
    s.communicationStrengthVisible = online;
    s.communicationStrength = online ? in.linkStrength : 0;
    s.initializeCustomVisible = in.initAddressAppIndex2 >= 1;
    s.zendraEnabled = in.zendraConnected;

    if (!projectActive) {
        s.caption = in.programTitle;
        s.flashDriveEnabled = false;
        s.faultVisible = s.readyVisible = s.runVisible = s.factoryModeVisible = false;
        s.projectActiveVisible = false;
        s.communicationInfoVisible = false;
        s.modifiedVisible = false;
        s.driveInfoVisible = false;
        s.projectClosedVisible = true;
        s.onlineOfflineText = in.offlineText;
        s.projectCommandsEnabled = false;
        return s;
    }
    // An active project without a selected drive sets just the fields above; caption, badges and
    // the rest stay as they are on screen.
    if (in.activeDrive < 1)
        return s;

    s.addressColumnsVisible = in.showAddressInfo;
    s.caption = MainWindowCaption(in.projectStatus, in.activeDrive, in.programTitle, in.projectFileName);
    // The drive's badges show its status as last read: not while it is lost (its state is not known then).
    if (in.link == LinkState::Online && in.statusMonitorIndex >= 0) {
        // A status value of 0x4040 shows ready and fault but not run.
        s.readyVisible = (in.statusValue & kStatusBitReady) != 0;
        s.faultVisible = (in.statusValue & kStatusBitFault) != 0;
        s.runVisible = (in.statusValue & kStatusBitRun) != 0;
    } else {
        // False must be written: an empty field would leave the last badge standing.
        s.readyVisible = s.faultVisible = s.runVisible = false;
    }
    const bool factory = in.displayLevel == QStringLiteral("F") || in.displayLevel == QStringLiteral("f");
    s.flashDriveEnabled = factory;
    s.factoryModeVisible = factory;
    s.projectActiveVisible = true;
    s.projectClosedVisible = false;
    s.projectCommandsEnabled = true;
    s.modifiedVisible = in.modified;
    s.driveInfoText = in.driveInfo;
    s.driveInfoVisible = true;
    s.communicationText = in.connectionText;
    s.communicationHint = in.connectionHint;
    s.onlineOfflineText = LinkStateText(in.link, in.onlineText, in.offlineText);
    s.communicationInfoVisible = online;
    if (!online)
        s.readyVisible = s.faultVisible = s.runVisible = false;
    return s;
}

QString LinkStateText(LinkState State, const QString& OnlineText, const QString& OfflineText)
{
    switch (State) {
    case LinkState::Online:
        return OnlineText;
    case LinkState::Lost:
        return QStringLiteral("LOST");
    case LinkState::Offline:
    default:
        return OfflineText;
    }
}

QString MainWindowCaption(Project_Tabs_Type status, int32_t activeDrive, const QString& title,
                          const QString& projectFileName)
{
    if (status == Project_Tabs_Type::Project_Active && activeDrive >= 1)
        return title + QStringLiteral(" - ") + projectFileName;
    return title;
}

QString ActiveProjectFileName(const QString& savedFileName, const QString& projectName, const QString& defaultName)
{
    if (!savedFileName.isEmpty()) {
        QString name = savedFileName;
        // A dot starts an extension only when it follows the last separator: C:/a.b/pump and
        // C:/a/pump.x both give pump. With neither dot nor separator both positions are -1, so
        // nothing is cut and mid starts at 0.
        const qsizetype dot = name.lastIndexOf(u'.');
        const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
        if (dot > slash)
            name.truncate(dot);
        return name.mid(slash + 1);
    }
    if (!projectName.isEmpty()) {
        QString name = projectName;
        MakeValidFileName(name);
        return name;
    }
    return defaultName;
}

// The folder is kept, unlike in ActiveProjectFileName: C:/a/pump.x with the conversion text _to_
// and the series S gives C:/a/pump_to_S.KTVSIMProj.
QString ConvertedProjectFileName(const QString& SavedFileName, const QString& SeriesDisplayName,
                                 const QString& ConversionText)
{
    if (SavedFileName.isEmpty())
        return SeriesDisplayName + QStringLiteral(" Project");
    QString base = SavedFileName;
    const qsizetype dot = base.lastIndexOf(u'.');
    const qsizetype slash = std::max(base.lastIndexOf(u'/'), base.lastIndexOf(u'\\'));
    if (dot > slash)
        base.truncate(dot);
    return base + ConversionText + SeriesDisplayName + u'.' + QStringLiteral("KTVSIMProj");
}

bool ProgramCanWork(bool dataBaseOpen, int32_t libraryCount)
{
    return dataBaseOpen || libraryCount > 0;
}

namespace {
// Both control lists below append these names, so a hot spot added here is switched in both cases;
// HotSpotPlaces repeats the names and needs its own entry.
const QStringList& hotSpotNames()
{
    static const QStringList names = {
        QStringLiteral("HotSpot_NewProject"),          QStringLiteral("HotSpot_OpenProject"),
        QStringLiteral("HotSpot_StartupTools"),        QStringLiteral("HotSpot_Wizard"),
        QStringLiteral("HotSpot_ParameterOperations"), QStringLiteral("HotSpot_SearchParameters"),
        QStringLiteral("HotSpot_HelpOverview"),        QStringLiteral("HotSpot_Maintenance")};
    return names;
}
} // namespace

QStringList MenuFunctionControlNames()
{
    QStringList names = {QStringLiteral("ButtonNewProject"), QStringLiteral("ButtonFindParameters")};
    names += hotSpotNames();
    names += {QStringLiteral("stProjectClosed"),      QStringLiteral("PRMGRID"),
              QStringLiteral("ParameterGroupTree"),   QStringLiteral("RibbonMenu"),
              QStringLiteral("SearchPanel"),          QStringLiteral("ParameterOverviewParentPanel"),
              QStringLiteral("MainProgramPanel"),     QStringLiteral("StatusBar")};
    return names;
}

QStringList NoDatabaseDisabledControlNames()
{
    QStringList names = {QStringLiteral("ButtonNewProject"), QStringLiteral("ButtonFindParameters")};
    names += hotSpotNames();
    names += {QStringLiteral("stProjectClosed"), QStringLiteral("PRMGRID"), QStringLiteral("ParameterGroupTree"),
              QStringLiteral("ParameterOverviewParentPanel"), QStringLiteral("MainProgramPanel"),
              QStringLiteral("StatusBar")};
    return names;
}

QStringList NoDatabaseHiddenTabNames()
{
    return {QStringLiteral("TabFile"), QStringLiteral("TabEdit"), QStringLiteral("TabStartup"),
            QStringLiteral("TabTools")};
}

QStringList NoDatabaseHiddenCommandNames()
{
    return {QStringLiteral("dxBarButtonOpen"),   QStringLiteral("SaveButton"),
            QStringLiteral("SaveAsButton"),      QStringLiteral("SaveButtonSmall"),
            QStringLiteral("SaveAsButtonSmall"), QStringLiteral("dxbtnCloseProject"),
            QStringLiteral("dxbtnPrint"),        QStringLiteral("PrintButton"),
            QStringLiteral("projectInformationButton"), QStringLiteral("CloseProjectButton"),
            QStringLiteral("ToolsButton"),       QStringLiteral("bvtsSaveAs"),
            QStringLiteral("bvtsSave")};
}

const std::vector<HotSpotPlace>& HotSpotPlaces()
{
    static const std::vector<HotSpotPlace> places = {
        {QStringLiteral("HotSpot_NewProject"), {183, 128}},
        {QStringLiteral("HotSpot_OpenProject"), {439, 153}},
        {QStringLiteral("HotSpot_StartupTools"), {441, 144}},
        {QStringLiteral("HotSpot_Wizard"), {831, 125}},
        {QStringLiteral("HotSpot_ParameterOperations"), {711, 157}},
        {QStringLiteral("HotSpot_SearchParameters"), {821, 313}},
        {QStringLiteral("HotSpot_HelpOverview"), {488, 352}},
        {QStringLiteral("HotSpot_Maintenance"), {875, 371}},
    };
    return places;
}

QPoint HotSpotTopLeft(QSize picture, QPoint designPosition)
{
    // Half the size difference is the margin around the centred drawing: a 1200 x 500 picture puts
    // design position 183, 128 at 283, 170. Dividing by 2.0L keeps the half pixel of an odd
    // difference for the rounding; a picture smaller than the drawing gives a negative margin.
    const long double left = (picture.width() - kStartPictureWidth) / 2.0L + designPosition.x();
    const long double top = (picture.height() - kStartPictureHeight) / 2.0L + designPosition.y();
    return {RoundHalfAway(left), RoundHalfAway(top)};
}

ReminderDecision DecideUpdateReminder(bool autoUpdate, int32_t reminderDays, const std::optional<QString>& stored,
                                      const QDate& today, const QString& dateFormat)
{
    ReminderDecision d;
    // Writing today without running keeps the stored date current, so a reminder switched on later
    // counts from the last such call.
    if (autoUpdate || reminderDays < 1) {
        d.writeToday = true;
        return d;
    }
    if (!stored)
        return d; // the default is today: no whole day has passed
    const QDate last = QLocale::system().toDate(*stored, ReminderDateFormat(dateFormat));
    // Text that does not read as a date in this format is replaced by today, which restarts the
    // count instead of running the update.
    if (!last.isValid()) {
        d.writeToday = true;
        return d;
    }
    // With 30 reminder days, a distance of 29 does nothing and 30 runs the update. The sign is
    // dropped, so a stored date equally far ahead of today, as after the clock was set back,
    // triggers it too.
    if (std::abs(last.daysTo(today)) >= reminderDays) {
        d.writeToday = true;
        d.runUpdate = true;
    }
    return d;
}

QString ReminderDateFormat(const QString& shortDateFormat)
{
    QString format = QtDateTimeFormat(shortDateFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy") : shortDateFormat);
    // The check keeps a four-digit year from being replaced: yyyy holds yy twice and would grow to
    // eight letters.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QString FormatReminderDate(const QDate& date, const QString& shortDateFormat)
{
    // Uses the same locale and format that DecideUpdateReminder reads with; changing one side
    // alone could make stored dates unreadable.
    return QLocale::system().toString(date, ReminderDateFormat(shortDateFormat));
}
