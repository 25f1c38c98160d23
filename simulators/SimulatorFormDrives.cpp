// The parts of the simulator form that only the networked windows have: the
// lamp grid of the drives on the control panel, a column per drive with its
// readouts, lamps and times, the master's staging displays and the flow, and
// per drive a page of inputs and a page of faults and alarms with its chart.

#include "SimulatorForm.h"

#include "SimulatorFormParts.h"
#include "controls/AnalogDisplay.h"
#include "controls/InstrumentLook.h"
#include "controls/Led.h"
#include "controls/Motor.h"
#include "controls/PageTabKeys.h"
#include "controls/PageTabs.h"
#include "controls/Pipe.h"
#include "controls/Pump.h"
#include "controls/StripChart.h"
#include "controls/SwitchLed.h"

#include <QDateTime>
#include <QTabBar>
#include <QTabWidget>

using namespace controls;
using simform::Caption;
using simform::ToColor;

// Turns a drive-1 component name into the same component's name for another drive. The rules are
// tried from the top and the first match wins, so the exact names must stay ahead of the general
// patterns. Callers also pass the unchanged drive-1 name as the twin, so the copies on other
// drives open drive 1's parameter.
QString simform::DriveComponentName(const QString& Name, int Drive)
{
    if (Drive == 1)
        return Name;
    const QString n = QString::number(Drive);
    // The number sits inside this name; the last rule would insert a second one and give
    // PUMP12_RUN_LED for drive 2.
    if (Name == QLatin1String("PUMP1_RUN_LED"))
        return QStringLiteral("PUMP%1_RUN_LED").arg(n);
    // Differs from AUTO_RESTART_LED, which the last rule turns into AUTO2_RESTART_LED; here drive
    // 2 gives AUTO_RESTART_LED_2A.
    if (Name == QLatin1String("AUTO_RESTART_LED_1A"))
        return QStringLiteral("AUTO_RESTART_LED_%1A").arg(n);
    // These names keep all their characters and gain the number at the end: lblStartTimer becomes
    // lblStartTimer2, M1M2LED becomes M1M2LED2. This precedes the next rule so that a label ending
    // in 1 is extended, not altered.
    if (Name.startsWith(QLatin1String("lbl")) || Name.endsWith(QLatin1String("M2LED")) ||
        Name.endsWith(QLatin1String("M4LED")) || Name == QLatin1String("MDMEMFLED"))
        return Name + n;
    // A trailing 1 is the drive number and is replaced: dspStartTimer1 becomes dspStartTimer3 for
    // drive 3.
    if (Name.endsWith(u'1'))
        return Name.left(Name.size() - 1) + n;
    // LOW_FEEDBACK_ALARM_LED: the number after the first word.
    const qsizetype word = Name.indexOf(u'_');
    // SYSTEM_OK_LED becomes SYSTEM2_OK_LED; a name without an underscore just gets the number
    // appended.
    return word < 0 ? Name + n : Name.left(word) + n + Name.mid(word);
}

namespace
{

// A row of the lamp grid: its caption (a parameter link when it has a label
// name) and the drive-1 name of its lamps.
struct GridRow {
    // Null makes the caption plain text without a link.
    const char* label;
    const char* caption;
    const char* led;
    QColor colour;
};

} // namespace

// The answer depends on whether the tab strip is hidden at the moment of the call, so settle that
// before sizing pages by it. A control of 400 by 300 leaves 394 by 270 with the strip and 394 by
// 294 without.
QSize TSimulatorForm::pageRoom() const
{
    const bool tabs = !PageControl1->tabBar()->isHidden();
    return {PageControl1->width() - 6, PageControl1->height() - (tabs ? 30 : 6)};
}

// Copies the tabs once, as they stand, so it must run after the pages have been added and their
// visibility set; a page added later would get no tab here.
void TSimulatorForm::buildPageTabs(const QRect& row)
{
    PageTabs = new QTabBar(Sheet);
    name(PageTabs, QStringLiteral("PageTabs"));
    PageTabs->setGeometry(row);
    PageTabs->setExpanding(false);
    PageTabs->setDrawBase(false);
    for (int i = 0; i < PageControl1->count(); ++i) {
        PageTabs->addTab(PageControl1->tabText(i));
        // Hidden pages are copied as hidden tabs rather than skipped, so that an index means the
        // same page in both rows; the connections below pass bare indexes.
        PageTabs->setTabVisible(i, PageControl1->isTabVisible(i));
        PageTabs->setTabEnabled(i, PageControl1->isTabEnabled(i));
    }
    PageTabs->setCurrentIndex(PageControl1->currentIndex());
    // Connected only after the tabs are filled, since adding the first tab to an empty bar changes
    // its current index and would turn the page control to page 0. The two connections do not loop
    // endlessly: setting an index that is already current emits nothing.
    connect(PageTabs, &QTabBar::currentChanged, PageControl1, &QTabWidget::setCurrentIndex);
    connect(PageControl1, &QTabWidget::currentChanged, PageTabs, &QTabBar::setCurrentIndex);
    controls::AddPageTabKeys(*this, *PageTabs);
}

void TSimulatorForm::buildStatusGrid(QWidget* page, const TSimulatorLayout& layout)
{
    const int row = layout.StatusRowHeight;
    const int width = pageRoom().width() - 2;
    const int drives = driveCount();
    // Lamp columns are counted back from the right edge, 42 pixels apart, so the last drive's
    // column stays put whatever the number of drives. With a width of 400 and three drives they
    // start at 274, 316 and 358, and the captions get the 250 pixels left of them.
    auto column = [&](int n) { return width - 14 - (drives - n) * 42 - 28; };
    int y = layout.StatusGridTop;
    auto* frame = new QFrame(page);
    name(frame, QStringLiteral("StatusGrid"));
    frame->setProperty("silverFrame", true);
    // The contents take 13 rows: the drive headings, eight lamps, the section title and three
    // outputs. The frame starts 6 pixels above them and ends one row below, so its height must
    // change with the row lists.
    frame->setGeometry(6, y - 6, width - 10, 14 * row + 6);
    // The frame is a sibling of the captions and lamps, not their parent, so it has to lie at the
    // bottom of the stack or it could cover what the page already holds.
    frame->lower();
    for (int n = 1; n <= drives; ++n)
        name(Caption(page, QStringLiteral("D%1").arg(n), QRect(column(n), y, 28, row), true, Qt::AlignCenter),
             QStringLiteral("lblD%1").arg(n));
    y += row;
    const QColor green = look::kLedGreen;
    // Moves the shared y down a row per entry, which lets the second list continue below the
    // section title.
    auto rows = [&](std::initializer_list<GridRow> list) {
        for (const GridRow& r : list) {
            if (r.label)
                statusLabel(page, QString::fromLatin1(r.label), QString::fromLatin1(r.caption))
                    ->setGeometry(16, y, column(1) - 24, row - 1);
            else
                Caption(page, QString::fromLatin1(r.caption), QRect(16, y, column(1) - 24, row - 1));
            // Each lamp has its own drive's name but the drive-1 name as twin, so a whole row
            // leads to one parameter.
            for (int n = 1; n <= drives; ++n)
                lamp(page, simform::DriveComponentName(QString::fromLatin1(r.led), n), r.colour,
                     QString::fromLatin1(r.led))
                    ->setGeometry(column(n) + 6, y + (row - 16) / 2, 16, 16);
            y += row;
        }
    };
    rows({{nullptr, "Drive OK", "SYSTEM_OK_LED", green},
          {nullptr, "Drive Fault", "DRIVE_FAULT_LED", look::kLedRed},
          {"lblAutoRestart", "Auto Restart", "AUTO_RESTART_LED", look::kLedYellow},
          {"lblStartTimer", "Start Timer", "START_LED", green},
          {"lblSleepTimer", "Sleep/Wait", "SLEEP_LED", green},
          {"lblSleepBoostTimer", "Sleep Boost", "SLEEP_BOOST_LED", green},
          {"lblThrustBearing", "Thrust", "THRUST_LED", green},
          {"lblPreCharge", "Pre-Charge", "PRECHARGE_LED", green}});
    QLabel* outputs = Caption(page, QStringLiteral("Digital Outputs"), QRect(16, y, width - 30, row));
    outputs->setProperty("sectionTitle", true);
    y += row;
    rows({{"lblM1M2", "M1-M2", "M1M2LED", green},
          {"lblM3M4", "M3-M4", "M3M4LED", green},
          {"lblMDMEMF", "MD-ME-MF", "MDMEMFLED", green}});
}

// The number of columns comes from the layout, and n counts from 1 as the component names do,
// hence the n - 1 when indexing.
void TSimulatorForm::buildPumpColumns(const TSimulatorLayout& layout)
{
    const int row = 24;
    for (int n = 1; n <= static_cast<int>(layout.PumpColumns.size()); ++n) {
        const TPumpColumnLayout& column = layout.PumpColumns[static_cast<std::size_t>(n - 1)];
        buildReadouts(layout, column.Drive, n);
        const int x = column.Status.x();
        int y = column.Status.y();
        const auto drive = [n](const char* name) { return simform::DriveComponentName(QString::fromLatin1(name), n); };
        lamp(Sheet, drive("PUMP1_RUN_LED"), look::kLedGreen, kNoLink)->setGeometry(x, y + 3, 18, 18);
        name(Caption(Sheet, QStringLiteral("Pump #%1").arg(n), QRect(x + 24, y, 108, row), true),
             drive("lblPumpTitle"));
        y += row;
        // The start and sleep times of each drive; the labels set the levels.
        const std::pair<const char*, const char*> times[] = {{"Start:", "Start"}, {"Sleep:", "Sleep"}};
        for (const auto& [caption, which] : times) {
            const bool start = QLatin1String(which) == QLatin1String("Start");
            // Gives names such as lblStartTime1 and lblSleepTime3, while the twin is the control
            // panel's label for the same time, so both open the same parameter.
            statusLabel(Sheet, QStringLiteral("lbl%1Time%2").arg(QLatin1String(which)).arg(n),
                        QString::fromLatin1(caption),
                        start ? QStringLiteral("lblStartTimer") : QStringLiteral("lblSleepTimer"))
                ->setGeometry(x, y, 70, row - 2);
            const char* display = start ? "dspStartTimer1" : "dspSleepTimer1";
            timerDisplay(Sheet, drive(display), QStringLiteral(" s"), 0, QString::fromLatin1(display))
                ->setGeometry(x + 74, y + 1, 58, row - 4);
            y += row;
        }
        // The lag speed delay of the drives that run at a lag speed, under their
        // pumps (the duplex shows the master's beside the staging displays).
        if (n <= Traits().LagDelayDisplays && Traits().LagDelayDisplays > 1) {
            name(Caption(Sheet, QStringLiteral("Lag Fixed Spd Delay"), QRect(x, y, 132, row - 4)),
                 drive("lblLagFixedDelay"));
            y += row - 6;
            timerDisplay(Sheet, drive("dspLagFixedTimer1"), QStringLiteral(" s"), 0,
                         QStringLiteral("dspLagFixedTimer1"))
                ->setGeometry(x + 74, y + 1, 58, row - 4);
        }
    }
}

void TSimulatorForm::buildStagingAndFlow(const TSimulatorLayout& layout)
{
    const int row = 30;
    const QRect& box = layout.StagingBox;
    auto* frame = new QFrame(Sheet);
    name(frame, QStringLiteral("StagingBox"));
    frame->setProperty("silverFrame", true);
    frame->setGeometry(box);
    int y = 8;
    // A caption beside its display, or above it in a narrow box.
    const bool stacked = box.width() < 200;
    // Places one caption and display and moves y on. In a box 180 wide the caption lies at y 8,
    // its display at 30 and the next caption at 58; in one 260 wide the display starts at x 176 on
    // the caption's line and the next line is at 38.
    auto line = [&](const QString& caption, const char* display) {
        Caption(frame, caption, QRect(12, y, box.width() - (stacked ? 24 : 100), row - 6));
        AnalogDisplay* d = timerDisplay(frame, QString::fromLatin1(display), QStringLiteral(" s"), 0);
        if (stacked) {
            d->setGeometry(12, y + row - 8, box.width() - 24, row - 6);
            y += 2 * row - 10;
        } else {
            d->setGeometry(box.width() - 84, y, 72, row - 6);
            y += row;
        }
    };
    line(QStringLiteral("Staging"), "dspStagingTimer1");
    line(QStringLiteral("De-staging"), "dspDestagingTimer1");
    if (Traits().LagDelayDisplays == 1)
        line(QStringLiteral("Lag Fixed Speed Delay"), "dspLagFixedTimer1");

    // Displays the model writes that the window does not show.
    auto hidden = [this](const QString& objectName) {
        // They are created so that they exist under their names, then hidden explicitly, because
        // Qt shows a child along with its parent unless it has been hidden.
        timerDisplay(Sheet, objectName, QStringLiteral(" s"), 0, kNoLink)->hide();
    };
    for (int n = 1; n <= driveCount(); ++n) {
        const auto drive = [n](const char* name) { return simform::DriveComponentName(QString::fromLatin1(name), n); };
        // Drive 1's two displays are already in the staging box; creating them again would give
        // two widgets the same name.
        if (n > 1) {
            hidden(drive("dspStagingTimer1"));
            hidden(drive("dspDestagingTimer1"));
        }
        // Completes the split of the lag delay displays. With a count of 1, drive 1's is in the
        // staging box and the others are hidden; with 3, each is under its pump; with 0, all are
        // hidden here.
        if (n > Traits().LagDelayDisplays)
            hidden(drive("dspLagFixedTimer1"));
        hidden(drive("dspSleepBoost1"));
        hidden(drive("dspPrecharge1"));
    }

    if (Traits().FlowDisplay)
        buildFlowDisplay(layout.FlowBox, QStringLiteral("lblFlowScaling"));
}

void TSimulatorForm::buildFlowDisplay(const QRect& flow, const QString& captionName)
{
    name(Caption(Sheet, QStringLiteral("P6-01"), QRect(flow.left(), flow.top(), flow.width(), 18), true,
                 Qt::AlignCenter),
         captionName);
    FLOW_DISPLAY = new AnalogDisplay(Sheet);
    name(FLOW_DISPLAY, QStringLiteral("FLOW_DISPLAY"));
    FLOW_DISPLAY->setGeometry(flow.left(), flow.top() + 20, flow.width(), flow.height() - 20);
    FLOW_DISPLAY->setPrecision(0);
    // Only a starting text: syncNetworked replaces the units along with the value.
    FLOW_DISPLAY->setUnitsText(QStringLiteral(" GPM "));
    FLOW_DISPLAY->setBackgroundColor(look::kDisplayBackground);
    FLOW_DISPLAY->setTextColor(QColor(0x7c, 0xff, 0x9a));
    // No twin is passed, so the link goes by the display's own name, which therefore has to be
    // given first.
    bindLink(FLOW_DISPLAY);
}

// Drive must be 1 to 3, as it indexes the page names without a check. The page and its switches
// are built even when the tab is not shown, so they can still be found by name.
void TSimulatorForm::buildDriveInputs(int drive)
{
    // Drive 1's inputs, the other drives' switches; a page that shows (the
    // duplex's, the triplex hides them) switches its drive's inputs.
    static const char* const pages[] = {"TabSheet2", "TabSheet3", "TabSheet6"};
    auto* page = new QWidget(PageControl1);
    name(page, QString::fromLatin1(pages[drive - 1]));
    page->setAutoFillBackground(true);
    controls::ShowPageTab(*PageControl1,
                          PageControl1->addTab(page, QStringLiteral("Drive %1: Digital Inputs").arg(drive)),
                          Traits().DriveInputPages);
    for (int k = 2; k <= 8; ++k) {
        QString switchName = QStringLiteral("S%1").arg(k);
        QString labelName = switchName + QStringLiteral("Label");
        // Input 5 is S5 on drive 1, iSwitchLed4 on drive 2 of a two-drive window and S5_3 on drive
        // 3 of a larger one. The iSwitchLed switches have no separate label and carry the caption
        // themselves.
        if (drive > 1 && driveCount() == 2) {
            switchName = QStringLiteral("iSwitchLed%1").arg(k - 1);
            labelName.clear();
        } else if (drive > 1) {
            switchName = QStringLiteral("S%1_%2").arg(k).arg(drive);
            labelName = switchName + QStringLiteral("Label");
        }
        auto* s = new SwitchLed(page);
        name(s, switchName);
        s->setGeometry(16, 12 + (k - 2) * 40, 28, 28);
        bindInputSwitch(s, drive, k, Traits().DriveInputPages);
        if (drive > 1 && labelName.isEmpty())
            s->setCaption(QStringLiteral("S%1").arg(k));
        if (!labelName.isEmpty())
            name(Caption(page, drive == 1 ? QString() : QStringLiteral("S%1").arg(k),
                         QRect(54, 12 + (k - 2) * 40, 240, 28)),
                 labelName);
    }
}

void TSimulatorForm::buildDriveFaults(int drive)
{
    static const char* const pages[] = {"TabSheet4", "TabSheet5", "TabSheet7"};
    auto* page = new QWidget(PageControl1);
    name(page, QString::fromLatin1(pages[drive - 1]));
    page->setAutoFillBackground(true);
    PageControl1->addTab(page, QStringLiteral("Drive %1: Faults && Alarms").arg(drive));
    // The tab widget sizes a page only when it is laid out, but the positions below are worked out
    // from the page's width and height now.
    page->resize(pageRoom());

    TStatusRows rows(*this, page, 21, drive);
    buildAlarmsAndFaults(rows, page);
    // The restart: a copy of the drive's auto-restart lamp and the interval.
    const int w = page->width();
    // Read after the alarm and fault rows are built, since the restart line and the chart go
    // beneath them.
    const int y = rows.Top();
    // syncNetworked finds this lamp by its name and sets it from AutoRestartCopy, separately from
    // the AUTO_RESTART_LED of the control panel's grid.
    lamp(page, rows.Name("AUTO_RESTART_LED_1A"), look::kLedYellow, kNoLink)->setGeometry(10, y + 2, 16, 16);
    statusLabel(page, rows.Name("lblAutoRestartA"), QStringLiteral("Auto Restart"), QStringLiteral("lblAutoRestart"))
        ->setGeometry(30, y, w - 90, 19);
    timerDisplay(page, rows.Name("dspAutoRestart1"), QStringLiteral(" s"), 0,
                 Traits().AutoRestartIntervalLink ? QStringLiteral("dspAutoRestart1") : kNoLink)
        ->setGeometry(w - 58, y + 1, 50, 17);

    auto* chart = new StripChart(page);
    name(chart, rows.Name("PumpChart1"));
    // The chart takes what is left of the page: with y at 300 on a page 500 high it starts at 330
    // and is 164 high, ending 6 pixels above the bottom.
    chart->setGeometry(4, y + 30, w - 8, page->height() - y - 36);
    // The order of the channels matters: addChartPoint writes the PI output to channel 0 and the
    // speed to channel 1.
    chart->addChannel(QStringLiteral("PI Output"), Qt::red);
    chart->addChannel(QStringLiteral("Output Freq."), Qt::blue);
    chart->setXAxisTitle(QStringLiteral("Time (sec.)"));
    chart->setYAxisTitle(QStringLiteral("(%)"));
    chart->setTimeFormat(QStringLiteral("hh:mm:ss"));
    chart->setTimeSpan(20);
    chart->setYRange(0, 100);
    // addChartPoint finds a chart by drive - 1, so these pages must be built once each and in
    // drive order.
    PumpCharts.push_back(chart);
}

void TSimulatorForm::syncNetworked()
{
    const TSimulatorControls& c = controller_->Controls;
    for (const auto& [pipe, drive] : pumpPipes_) {
        // Pipes tagged with a drive this window does not have are left as they are, and Pump is
        // not indexed out of range.
        if (drive < 1 || drive > driveCount())
            continue;
        pipe->setFlowing(c.Pump[drive].PipesFlowing);
        pipe->setFlowInterval(c.Pump[drive].PipeFlowInterval);
    }
    for (Pipe* pipe : headerPipes_) {
        pipe->setFlowing(c.HeaderFlowing);
        pipe->setFlowInterval(c.HeaderFlowInterval);
    }
    for (int n = 1; n <= driveCount(); ++n)
        if (auto* copy =
                qobject_cast<Led*>(Control(simform::DriveComponentName(QStringLiteral("AUTO_RESTART_LED_1A"), n))))
            copy->setActive(c.Pump[n].AutoRestartCopy);
    // Null in a window without the flow readout.
    if (FLOW_DISPLAY) {
        FLOW_DISPLAY->setValue(c.FLOW_DISPLAY.Value);
        FLOW_DISPLAY->setUnitsText(c.FlowUnits);
    }
}

void TSimulatorForm::addChartPoint(int drive, double piOutput, double speed)
{
    if (drive < 1 || drive > static_cast<int>(PumpCharts.size()))
        return;
    // The chart's clock is the window's: real time live, simulated time in a test.
    const qint64 at = chartOrigin_ + controller_->Now() / kNanosecondsPerMillisecond;
    StripChart* chart = PumpCharts[static_cast<std::size_t>(drive - 1)];
    // Both points go in as one update, with the same time stamp.
    chart->beginUpdate();
    chart->addPoint(0, at, piOutput);
    chart->addPoint(1, at, speed);
    chart->endUpdate();
}

void TSimulatorForm::clearCharts()
{
    // Subtracts the controller's present time so that the origin plus that time equals the clock
    // now, even when the controller has been running for a while. Without a controller its time
    // counts as 0.
    chartOrigin_ =
        QDateTime::currentMSecsSinceEpoch() - (controller_ ? controller_->Now() / kNanosecondsPerMillisecond : 0);
    for (StripChart* chart : PumpCharts) {
        chart->beginUpdate();
        chart->clearData();
        // The emptied chart's window starts at the present moment, where the next points will
        // fall.
        chart->setTimeWindow(chartOrigin_ + (controller_ ? controller_->Now() / kNanosecondsPerMillisecond : 0));
        chart->endUpdate();
    }
}
