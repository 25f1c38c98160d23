/*
 * Checks the main window's decisions without a window: what a heartbeat tick does, what the status
 * bar shows, captions and file names, hot spot places and the update reminder. The heartbeat and
 * status bar tests start from a helper's ordinary input, change a few fields and compare the
 * returned decision. The heartbeat decision keeps no count of its own, so the caller has to carry
 * heartbeatCount from each tick into the next input. Many status items are optionals, where an
 * empty one means the item on screen is left as it is.
 */
#include "model/MainWindowLogic.h"

#include <gtest/gtest.h>

namespace {

// The starting point is a drive on which a tick runs and exchanges. Tests change single fields of
// it, so a different decision can be traced to that change.
HeartbeatInputs onlineDrive()
{
    HeartbeatInputs in;
    in.activeDrive = 1;
    in.numberOfMonitors = 40;
    in.online = true;
    in.treeHasNodes = true;
    return in;
}

TEST(Heartbeat, FirstTickAfterTheDesignIntervalThenEverySecond)
{
    EXPECT_EQ(kHeartbeatFirstInterval, 2500);
    HeartbeatInputs in = onlineDrive();
    in.online = false;
    const HeartbeatTick tick = DecideHeartbeatTick(in);
    // The longer first interval is a constant for starting the timer; the decision itself already
    // asks for 1000 on the first call.
    EXPECT_EQ(tick.interval, 1000);
    EXPECT_EQ(tick.action, HeartbeatAction::Run);
    EXPECT_TRUE(tick.refreshMonitor);     // offline: the overview's next monitor
    EXPECT_FALSE(tick.exchangeHeartbeat); // and no drive exchange
}

// Each condition is enough alone to hold back both the monitor refresh and the exchange. The
// interval is 1000 even where the timer is to stop.
TEST(Heartbeat, SkipsOrStopsWithoutTouchingTheDrive)
{
    struct Case {
        const char* label;
        // A plain function pointer is enough because the lambdas capture nothing; a capturing
        // lambda would not convert to it.
        void (*change)(HeartbeatInputs&);
        HeartbeatAction action;
    };
    const Case cases[] = {
        {"closing", [](HeartbeatInputs& i) { i.closeApplication = true; }, HeartbeatAction::StopTimer},
        {"drive link dialog open", [](HeartbeatInputs& i) { i.commSetupOpen = true; }, HeartbeatAction::Skip},
        {"report export", [](HeartbeatInputs& i) { i.reportExportBusy = true; }, HeartbeatAction::Skip},
        {"parameter transfer", [](HeartbeatInputs& i) { i.parameterTransferBusy = true; }, HeartbeatAction::Skip},
        {"monitor panel or drive control window live", [](HeartbeatInputs& i) { i.livePanelActive = true; },
         HeartbeatAction::Skip},
        {"no active drive", [](HeartbeatInputs& i) { i.activeDrive = 0; }, HeartbeatAction::Skip},
        {"no monitors", [](HeartbeatInputs& i) { i.numberOfMonitors = 0; }, HeartbeatAction::Skip},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so the blocking conditions never add up.
        HeartbeatInputs in = onlineDrive();
        c.change(in);
        const HeartbeatTick tick = DecideHeartbeatTick(in);
        EXPECT_EQ(tick.action, c.action) << c.label;
        EXPECT_EQ(tick.interval, 1000) << c.label;
        EXPECT_FALSE(tick.refreshMonitor || tick.exchangeHeartbeat) << c.label;
    }
}

// The refresh runs on each tick at interval 10, the exchange on one tick in 50. In 100 ticks that
// is i = 49 and i = 99, hence two exchanges.
TEST(Heartbeat, MonitorNodeOnlineRefreshesFastAndExchangesEveryFiftiethTick)
{
    HeartbeatInputs in = onlineDrive();
    in.monitorNodeSelected = true;
    in.mainFormActive = true;
    int exchanges = 0;
    for (int i = 0; i < 100; ++i) {
        const HeartbeatTick tick = DecideHeartbeatTick(in);
        EXPECT_EQ(tick.interval, 10);
        EXPECT_TRUE(tick.refreshMonitor);
        // The bool adds 0 or 1.
        exchanges += tick.exchangeHeartbeat;
        if (tick.exchangeHeartbeat) {
            EXPECT_EQ(i % 50, 49);
        }
        // Without this hand-over the count would stay at its first value and the fiftieth tick
        // would not be reached.
        in.heartbeatCount = tick.heartbeatCount;
    }
    EXPECT_EQ(exchanges, 2);

    in.mainFormActive = false; // a modal window of the main window is open
    EXPECT_EQ(DecideHeartbeatTick(in).interval, 1000);
}

TEST(Heartbeat, ParameterGroupOnlineExchangesEveryTick)
{
    HeartbeatInputs in = onlineDrive();
    // 17 lies in the middle of a cycle of 50. The exchange happens all the same and the count
    // returns to 0, so the wait applies to the monitor node and not here.
    in.heartbeatCount = 17;
    const HeartbeatTick tick = DecideHeartbeatTick(in);
    EXPECT_TRUE(tick.exchangeHeartbeat);
    EXPECT_FALSE(tick.refreshMonitor);
    EXPECT_EQ(tick.heartbeatCount, 0);

    // A lockout differs from Skip: the action is still Run, but the tick neither exchanges nor
    // refreshes.
    in.serialLockout = true; // another exchange runs
    const HeartbeatTick locked = DecideHeartbeatTick(in);
    EXPECT_EQ(locked.action, HeartbeatAction::Run);
    EXPECT_FALSE(locked.exchangeHeartbeat || locked.refreshMonitor);
}

// A project with a valid drive and a status monitor. The link is not set here, and the tests below
// rely on that default being shown as offline.
StatusInputs activeProject()
{
    StatusInputs in;
    in.projectStatus = Project_Tabs_Type::Project_Active;
    in.activeDrive = 1;
    in.programTitle = QStringLiteral("Sim");
    in.projectFileName = QStringLiteral("North");
    in.onlineText = QStringLiteral("ONLINE");
    in.offlineText = QStringLiteral("OFFLINE");
    in.statusMonitorIndex = 3;
    return in;
}

TEST(StatusBar, DriveStatusBitsShowWhileOnline)
{
    StatusInputs in = activeProject();
    in.link = LinkState::Online;
    in.linkStrength = 85;
    // 0x4041 is 0x4000 + 0x0040 + 0x0001. The later value 0x0040 shows ready alone, so the fault
    // and run items depend on the other two bits.
    in.statusValue = 0x4041;
    StatusBarState s = ComputeStatusBarState(in);
    // These items are optionals, and reading an empty one is undefined. The dereference is valid
    // because an active project with a valid drive fills them.
    EXPECT_TRUE(*s.readyVisible && *s.faultVisible && *s.runVisible);
    EXPECT_TRUE(s.communicationStrengthVisible);
    EXPECT_EQ(s.communicationStrength, 85);
    EXPECT_EQ(*s.onlineOfflineText, QStringLiteral("ONLINE"));
    EXPECT_TRUE(*s.communicationInfoVisible);

    in.statusValue = 0x0040;
    s = ComputeStatusBarState(in);
    EXPECT_TRUE(*s.readyVisible);
    EXPECT_FALSE(*s.faultVisible || *s.runVisible);

    // Lost: the status word is the last one read, the drive's state unknown; the link still shows.
    in.statusValue = 0x4041;
    in.link = LinkState::Lost;
    s = ComputeStatusBarState(in);
    EXPECT_FALSE(*s.readyVisible || *s.faultVisible || *s.runVisible);
    // This text is not among the inputs, unlike those for online and offline.
    EXPECT_EQ(*s.onlineOfflineText, QStringLiteral("LOST"));
    EXPECT_TRUE(*s.communicationInfoVisible);
    // The link goes back to online so that the missing status monitor is the one reason left for
    // hiding the items.
    in.link = LinkState::Online;

    in.statusMonitorIndex = -1; // no status monitor
    s = ComputeStatusBarState(in);
    EXPECT_FALSE(*s.readyVisible || *s.faultVisible || *s.runVisible);

    in = activeProject();
    in.statusValue = 0x4041; // offline: nothing of the drive's state is shown
    s = ComputeStatusBarState(in);
    EXPECT_FALSE(*s.readyVisible || *s.faultVisible || *s.runVisible || *s.communicationInfoVisible);
    EXPECT_FALSE(s.communicationStrengthVisible);
    EXPECT_EQ(s.communicationStrength, 0);
    EXPECT_EQ(*s.onlineOfflineText, QStringLiteral("OFFLINE"));
}

TEST(StatusBar, ProjectStateSwitchesCaptionItemsAndCommands)
{
    StatusInputs in = activeProject();
    in.modified = true;
    // Display level "f" is what turns on the factory mode item and the flash drive command.
    in.displayLevel = QStringLiteral("f");
    in.driveInfo = QStringLiteral("Tivera Max 4A0018");
    StatusBarState s = ComputeStatusBarState(in);
    EXPECT_EQ(*s.caption, QStringLiteral("Sim - North"));
    EXPECT_TRUE(*s.projectCommandsEnabled);
    EXPECT_TRUE(*s.projectActiveVisible);
    EXPECT_FALSE(*s.projectClosedVisible);
    EXPECT_TRUE(*s.modifiedVisible);
    EXPECT_TRUE(*s.factoryModeVisible && *s.flashDriveEnabled);
    EXPECT_EQ(*s.driveInfoText, QStringLiteral("Tivera Max 4A0018"));

    // The modified flag, display level and drive information stay set from above, so the hidden
    // items show that a closed project overrides them.
    in.projectStatus = Project_Tabs_Type::Project_Closed;
    s = ComputeStatusBarState(in);
    EXPECT_EQ(*s.caption, QStringLiteral("Sim"));
    EXPECT_FALSE(*s.projectCommandsEnabled);
    EXPECT_TRUE(*s.projectClosedVisible);
    EXPECT_FALSE(*s.projectActiveVisible || *s.modifiedVisible || *s.driveInfoVisible || *s.factoryModeVisible);
    EXPECT_EQ(*s.onlineOfflineText, QStringLiteral("OFFLINE"));
    EXPECT_FALSE(s.addressColumnsVisible.has_value()); // left as it is

    // An active project without a valid drive changes nothing but the first items.
    in = activeProject();
    in.activeDrive = 0;
    // This input alone makes the custom initialise item visible, even with no valid drive.
    in.initAddressAppIndex2 = 4;
    s = ComputeStatusBarState(in);
    // This asks whether the optionals hold a value, not what the value is: one holding false would
    // fail the check too.
    EXPECT_FALSE(s.caption || s.projectCommandsEnabled || s.projectActiveVisible);
    EXPECT_TRUE(s.initializeCustomVisible);
}

TEST(MainWindowRules, CaptionAndProjectFileName)
{
    EXPECT_EQ(MainWindowCaption(Project_Tabs_Type::Project_Active, 1, QStringLiteral("T"), QStringLiteral("a.b")),
              QStringLiteral("T - a.b"));
    EXPECT_EQ(MainWindowCaption(Project_Tabs_Type::Project_Closed, 1, QStringLiteral("T"), QStringLiteral("x")),
              QStringLiteral("T"));
    const QString def = QStringLiteral("Tivera Simulator Project");
    // Just the last extension goes, so "a.b.KTVSIMProj" keeps "a.b", and a dot in a folder name
    // such as "u.v" is not taken for one. Without a path the project name serves, with '/' turned
    // into '_' because it would split the file name; without either, the default does.
    EXPECT_EQ(ActiveProjectFileName(QStringLiteral("C:\\P\\a.b.KTVSIMProj"), {}, def), QStringLiteral("a.b"));
    EXPECT_EQ(ActiveProjectFileName(QStringLiteral("/home/u/plant.KTVSIMProj"), {}, def), QStringLiteral("plant"));
    EXPECT_EQ(ActiveProjectFileName(QStringLiteral("/home/u.v/plant"), {}, def), QStringLiteral("plant"));
    EXPECT_EQ(ActiveProjectFileName({}, QStringLiteral("Pump 1/2"), def), QStringLiteral("Pump 1_2"));
    EXPECT_EQ(ActiveProjectFileName({}, {}, def), def);
}

TEST(MainWindowRules, AConvertedProjectIsOfferedUnderTheNameOfItsNewSeries)
{
    const QString to = QStringLiteral(" Conversion to ");
    struct Case {
        const char* saved;
        const char* expected;
    };
    // The addition goes between the base name and the extension. The dot in "v1.2" belongs to a
    // folder, so "North" gets it at its end. An unsaved project has no base name and is named
    // after the series alone.
    const Case cases[] = {
        {"D:\\P\\Line.KTVSIMProj", "D:\\P\\Line Conversion to Tivera Max.KTVSIMProj"},
        {"/plant/v1.2/North", "/plant/v1.2/North Conversion to Tivera Max.KTVSIMProj"},
        {"", "Tivera Max Project"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertedProjectFileName(QString::fromLatin1(c.saved), QStringLiteral("Tivera Max"), to),
                  QString::fromLatin1(c.expected));
}

// The scope must restore the value it found rather than set true, or the end of an inner command
// would make the window active while the outer one still runs.
TEST(MainWindowRules, LongCommandsLeaveTheWindowActiveOnEveryWayOut)
{
    bool active = true;
    try {
        const LongCommandScope outer(active);
        {
            const LongCommandScope inner(active);
            EXPECT_FALSE(active);
        }
        EXPECT_FALSE(active); // still inside the outer command
        // Leaves by exception, so that the flag is restored by the scope's destructor during
        // unwinding.
        throw 1;
    } catch (int) {
    }
    EXPECT_TRUE(active);
}

TEST(MainWindowRules, TheProgramWorksWithADatabaseOrALibrary)
{
    EXPECT_FALSE(ProgramCanWork(false, 0));
    EXPECT_TRUE(ProgramCanWork(true, 0));
    EXPECT_TRUE(ProgramCanWork(false, 3));
}

TEST(MainWindowRules, HotSpotsAreCentredWithThePicture)
{
    // The hot spot moves by half the extra width: (1200 - 1000) / 2 = 100, so x goes from 183 to
    // 283. The height equals the picture's 416, so y stays.
    EXPECT_EQ(HotSpotTopLeft(QSize(1200, 416), QPoint(183, 128)), QPoint(283, 128));
    EXPECT_EQ(HotSpotTopLeft(QSize(1000, 416), QPoint(875, 371)), QPoint(875, 371));
    // Half pixels round away from zero, also left of the centre.
    EXPECT_EQ(HotSpotTopLeft(QSize(1001, 417), QPoint(0, 0)), QPoint(1, 1));
    EXPECT_EQ(HotSpotTopLeft(QSize(999, 415), QPoint(0, 0)), QPoint(-1, -1));
    EXPECT_EQ(HotSpotPlaces().size(), 8u);
}

TEST(UpdateReminder, WritesTodayAndRunsTheCheckWhenDue)
{
    const QDate today(2024, 3, 20);
    const QString format = QStringLiteral("dd/MM/yyyy");
    // Returns both flags as a pair, so one comparison covers the whole decision.
    auto decide = [&](bool autoUpdate, int days, std::optional<QString> stored) {
        const ReminderDecision d = DecideUpdateReminder(autoUpdate, days, stored, today, format);
        return std::pair(d.writeToday, d.runUpdate);
    };
    // Automatic update, or an interval of 0 days, records today but runs no check.
    EXPECT_EQ(decide(true, 7, QStringLiteral("01/01/2024")), std::pair(true, false));
    EXPECT_EQ(decide(false, 0, QStringLiteral("01/01/2024")), std::pair(true, false));
    // 13 March is exactly 7 days before 20 March and is already due; 14 March is 6 days before and
    // is not.
    EXPECT_EQ(decide(false, 7, QStringLiteral("13/03/2024")), std::pair(true, true));
    EXPECT_EQ(decide(false, 7, QStringLiteral("14/03/2024")), std::pair(false, false));
    // No stored date leads to nothing, while an unreadable one is replaced by today's date without
    // a check.
    EXPECT_EQ(decide(false, 7, std::nullopt), std::pair(false, false));
    EXPECT_EQ(decide(false, 7, QStringLiteral("no date")), std::pair(true, false));
}

TEST(UpdateReminder, AStoredDateReadsBackAsTheSameDay)
{
    // A two-digit year would read back a century off and fire the reminder every start.
    const QString shortFormat = QStringLiteral("M/d/yy");
    const QDate day(2024, 3, 20);
    const QString stored = FormatReminderDate(day, shortFormat);
    // Three days have passed out of seven, so nothing is due. Were the year read back as 1924, the
    // gap would be about a hundred years and the check would run.
    const ReminderDecision d = DecideUpdateReminder(false, 7, stored, day.addDays(3), shortFormat);
    EXPECT_FALSE(d.runUpdate);
    EXPECT_FALSE(d.writeToday);
}

} // namespace
