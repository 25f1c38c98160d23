#include "SimulatorLayout.h"

using Shape = controls::Pipe::Shape;

const TSimulatorLayout& SimplexWindowLayout()
{
    static const TSimulatorLayout layout = [] {
        TSimulatorLayout l;
        l.PageControl = QRect(8, 8, 320, 684);
        l.StatusPanel = QRect(742, 8, 240, 684);
        l.Drive = QRect(344, 16, 150, 250);
        l.FoutGauge = QRect(506, 16, 110, 110);
        l.RPMGauge = QRect(622, 16, 110, 110);
        l.ValveSlider = QRect(632, 158, 102, 56);
        l.Valve = QRect(638, 262, 56, 56);
        l.Tank = QRect(329, 520, 90, 170);
        l.Pump = QRect(520, 360, 90, 90);
        l.Motor = QRect(612, 368, 120, 74);
        l.MotorMirrored = true;
        l.FeedbackGauge = QRect(594, 480, 140, 140);
        l.PumpLabel = QRect(520, 452, 90, 18); // under the pump, clear of its riser
        l.Link = QRect(560, 660, 170, 22);
        // Discharge up from the pump to the header; the header feeds the tank
        // on the left and the valve on the right. Suction comes from below.
        l.Pipes = {
            {QStringLiteral("Pump1_Pipe01"), Shape::Vertical, QRect(578, 308, 18, 52)},
            {QStringLiteral("PipeTee"), Shape::TeeDown, QRect(569, 272, 36, 36)},
            {QStringLiteral("Pump1_Pipe02"), Shape::Horizontal, QRect(605, 281, 34, 18)},
            {QStringLiteral("Pump1_Pipe03"), Shape::Horizontal, QRect(693, 281, 42, 18)},
            {QStringLiteral("PipeHeader"), Shape::Horizontal, QRect(392, 281, 177, 18)},
            {QStringLiteral("PipeTankElbow"), Shape::ElbowRightBottom, QRect(356, 272, 36, 36)},
            {QStringLiteral("PipeTank"), Shape::Vertical, QRect(365, 308, 18, 216)},
            {QStringLiteral("PipeSuction"), Shape::Horizontal, QRect(461, 396, 59, 18)},
            {QStringLiteral("PipeSuctionElbow"), Shape::ElbowRightBottom, QRect(425, 387, 36, 36)},
            {QStringLiteral("PipeSupply"), Shape::Vertical, QRect(434, 423, 18, 267)},
        };
        l.Cable = {QPoint(494, 140), QPoint(618, 140), QPoint(618, 372)};
        return l;
    }();
    return layout;
}

const TSimulatorLayout& SubmersibleWindowLayout()
{
    static const TSimulatorLayout layout = [] {
        TSimulatorLayout l;
        l.PageControl = QRect(8, 8, 320, 684);
        l.StatusPanel = QRect(752, 8, 240, 684);
        l.Drive = QRect(344, 16, 150, 250);
        l.FoutGauge = QRect(510, 16, 110, 110);
        l.RPMGauge = QRect(630, 16, 110, 110);
        l.Tank = QRect(505, 186, 90, 170);
        l.ValveSlider = QRect(608, 196, 134, 56);
        l.Valve = QRect(674, 352, 56, 56);
        l.Well = QRect(590, 420, 120, 272);
        l.Pump = QRect(605, 500, 90, 90);
        l.PumpMirrored = true;
        l.Motor = QRect(606, 596, 88, 58);
        l.FeedbackGauge = QRect(380, 470, 150, 150);
        l.PumpLabel = QRect(640, 328, 110, 18); // above the header and its valve
        l.Link = QRect(360, 660, 220, 22);
        // The riser from the pump in the well up to the header above ground;
        // the header feeds the tank's bottom on the left and the valve on the right.
        l.Pipes = {
            {QStringLiteral("Pump1_Pipe01"), Shape::Vertical, QRect(619, 398, 18, 102)},
            {QStringLiteral("PipeTee"), Shape::TeeDown, QRect(610, 362, 36, 36)},
            {QStringLiteral("Pump1_Pipe02"), Shape::Horizontal, QRect(646, 371, 29, 18)},
            {QStringLiteral("Pump1_Pipe03"), Shape::Horizontal, QRect(729, 371, 16, 18)},
            {QStringLiteral("PipeHeader"), Shape::Horizontal, QRect(568, 371, 42, 18)},
            {QStringLiteral("PipeTankElbow"), Shape::ElbowRightTop, QRect(532, 362, 36, 36)},
            {QStringLiteral("PipeTank"), Shape::Vertical, QRect(541, 340, 18, 22)},
        };
        l.Cable = {QPoint(440, 266), QPoint(440, 410), QPoint(582, 410), QPoint(582, 625), QPoint(606, 625)};
        return l;
    }();
    return layout;
}

const TSimulatorLayout& PumpDownLevelWindowLayout()
{
    static const TSimulatorLayout layout = [] {
        TSimulatorLayout l;
        // The controls along the top: the control panel, the framed pump
        // control block, the alarms and faults, and the motor on the right.
        l.PageControl = QRect(8, 8, 232, 344);
        l.Panel.SliderHeight = 150;
        l.Panel.EditTop = 200;
        l.Panel.ButtonTop = 234;
        l.Panel.ButtonWidth = 64;
        l.Panel.ButtonHeight = 58;
        l.Panel.IconSize = 34;
        l.Panel.RunLedTop = 292;
        l.Panel.MotorCurrent = false;
        l.Panel.DriveLamps = false;
        l.StatusRowHeight = 22;
        l.PumpControlBlock = QRect(248, 8, 244, 344);
        l.StatusPanel = QRect(500, 8, 264, 344);
        l.MotorCurrent = QRect(772, 8, 104, 300);
        l.RpmReadout = QRect(884, 26, 108, 42);
        l.CurrentReadout = QRect(884, 80, 108, 42);
        l.FoutGauge = QRect(888, 136, 100, 100);
        l.RPMGauge = QRect(888, 242, 100, 100);

        // The drawing: the drive at the left fed from above, the tank that
        // the pump under its motor empties to the outlet on the right.
        l.Drive = QRect(24, 420, 150, 250);
        l.LevelTank = QRect(440, 392, 200, 290);
        l.LevelCaption = QRect(648, 470, 60, 18);
        l.LevelBox = QRect(276, 430, 140, 74);
        l.LevelReadout = QRect(288, 456, 116, 38);
        l.LevelSelector = QRect(282, 576, 150, 54);
        l.TransducerWireEnd = QPoint(300, 560);
        l.Wires = {
            {{QPoint(62, 364), QPoint(62, 420)}, QStringLiteral("L1 L2 L3"), QPoint(150, 390), false},
            {{QPoint(99, 364), QPoint(99, 420)}, QString(), QPoint(), false},
            {{QPoint(136, 364), QPoint(136, 420)}, QString(), QPoint(), false},
            {{QPoint(174, 440), QPoint(232, 440), QPoint(232, 414), QPoint(452, 414), QPoint(452, 436)},
             QStringLiteral("HIGH WATER LEVEL"),
             QPoint(238, 408),
             true},
            {{QPoint(174, 560), QPoint(300, 560)}, QStringLiteral("LEVEL TRANSDUCER"), QPoint(184, 553), false},
            {{QPoint(174, 646), QPoint(452, 646)}, QStringLiteral("LOW WATER LEVEL"), QPoint(184, 639), true},
        };
        l.Cable = {QPoint(100, 670), QPoint(100, 692), QPoint(827, 692), QPoint(827, 668)};
        l.Pump = QRect(680, 590, 90, 90);
        l.Motor = QRect(772, 600, 110, 68);
        l.MotorMirrored = true;
        l.Valve = QRect(845, 492, 56, 56);
        l.ValveSlider = QRect(830, 398, 150, 56);
        l.Link = QRect(190, 664, 230, 22);
        l.Pipes = {
            {QStringLiteral("PipeSuction"), Shape::Horizontal, QRect(638, 626, 42, 18)},
            {QStringLiteral("Pump1_Pipe01"), Shape::Vertical, QRect(738, 538, 18, 52)},
            {QStringLiteral("PipeElbow"), Shape::ElbowRightBottom, QRect(729, 502, 36, 36)},
            {QStringLiteral("Pump1_Pipe02"), Shape::Horizontal, QRect(765, 511, 81, 18)},
            {QStringLiteral("Pump1_Pipe03"), Shape::Horizontal, QRect(901, 511, 99, 18)},
        };
        return l;
    }();
    return layout;
}

const TSimulatorLayout& LagPumpWindowLayout()
{
    static const TSimulatorLayout layout = [] {
        TSimulatorLayout l;
        l.PageControl = QRect(8, 8, 320, 684);
        l.Panel.SliderHeight = 236;
        l.Panel.EditTop = 288;
        l.Panel.ButtonTop = 326;
        l.Panel.ButtonHeight = 72;
        l.Panel.IconSize = 42;
        l.Panel.RunLedTop = 404;
        l.LagPumpBox = QRect(6, 526, 302, 120);
        l.StatusPanel = QRect(752, 8, 240, 684);
        l.Drive = QRect(344, 16, 150, 250);
        l.DriveFaceReadouts = 1;
        l.FlowBox = QRect(510, 24, 92, 64);
        l.FeedbackGauge = QRect(614, 12, 132, 132);
        l.ValveSlider = QRect(604, 180, 140, 56);
        l.Link = QRect(450, 660, 290, 22); // right of the supply's caption

        // The drive's own pump and the three lag pumps side by side below the
        // discharge header, which runs from pump 1 to the valve on the right.
        // Each pump's riser joins the header; each lag pump's motor is fed from
        // the supply below through its contactor.
        constexpr int header = 318; // the header's centre line
        constexpr int pipe = 10;    // a fifth of the pumps' height
        constexpr int pumpTop = 420;
        constexpr int supply = 640;
        const int valveLeft = 676;
        auto column = [](int k) { return 340 + 90 * (k - 1); };
        auto joint = [&](int k) { return QRect(column(k) + 28, header - pipe, 2 * pipe, 2 * pipe); };
        auto run = [&](int from, int to) { return QRect(from, header - pipe / 2, to - from, pipe); };
        auto riser = [&](int k) { return QRect(column(k) + 33, header + pipe, pipe, pumpTop - header - pipe); };
        l.Pump = QRect(column(1), pumpTop, 50, 50);
        l.Motor = QRect(column(1) + 50, pumpTop + 8, 38, 34);
        l.MotorMirrored = true;
        // A pump's lamp and caption below it, clear of its motor's wire.
        auto led = [&](int k) { return QRect(column(k) - 6, 482, 14, 14); };
        auto caption = [&](int k) { return QRect(column(k) + 10, 479, 54, 20); };
        l.Pump1Led = led(1);
        l.Pump1Caption = caption(1);
        for (int k = 2; k <= 4; ++k) {
            const int x = column(k);
            l.LagPumps.push_back({QRect(x, pumpTop, 50, 50), QRect(x + 50, pumpTop + 8, 38, 34), led(k), caption(k),
                                  QRect(x + 46, 508, 44, 60)});
            // Motor to contactor, and contactor to the supply.
            const int wire = x + 68;
            l.Cables.push_back({QPoint(wire, pumpTop + 42), QPoint(wire, 508)});
            l.Cables.push_back({QPoint(wire, 568), QPoint(wire, supply), QPoint(column(1), supply)});
            l.CablePumps.push_back(k);
            l.CablePumps.push_back(k);
        }
        l.SupplyCaption = QRect(column(1), supply + 4, 90, 16);
        // The motor cable from the drive above, between pump 1's riser and pump 2's.
        l.Cable = {QPoint(column(1) + 69, l.Drive.bottom()), QPoint(column(1) + 69, pumpTop + 8)};
        l.Valve = QRect(valveLeft, header - 24, 48, 48);
        const int end = l.StatusPanel.left();
        l.Pipes = {
            {QStringLiteral("Pump1_Pipe01"), Shape::Vertical, riser(1)},
            {QStringLiteral("Pump1_Pipe02"), Shape::ElbowRightBottom, joint(1)},
            {QStringLiteral("Pump1_Pipe03"), Shape::Horizontal, run(joint(1).right() + 1, joint(2).left())},
            {QStringLiteral("Pump2_Pipe01"), Shape::Vertical, riser(2)},
            {QStringLiteral("Pump2_Pipe02"), Shape::TeeDown, joint(2)},
            {QStringLiteral("Pump2_Pipe03"), Shape::Horizontal, run(joint(2).right() + 1, joint(3).left())},
            {QStringLiteral("Pump2_Pipe04"), Shape::Horizontal, run(joint(2).right() + 1, valveLeft)},
            {QStringLiteral("Pump3_Pipe01"), Shape::Vertical, riser(3)},
            {QStringLiteral("Pump3_Pipe02"), Shape::TeeDown, joint(3)},
            {QStringLiteral("Pump3_Pipe03"), Shape::Horizontal, run(joint(3).right() + 1, joint(4).left())},
            {QStringLiteral("Pump3_pipe04"), Shape::Horizontal, run(joint(3).right() + 1, valveLeft)},
            {QStringLiteral("Pump4_Pipe01"), Shape::Vertical, riser(4)},
            {QStringLiteral("Pump4_Pipe02"), Shape::TeeDown, joint(4)},
            {QStringLiteral("Pump4_Pipe03"), Shape::Horizontal, run(joint(4).right() + 1, valveLeft)},
            {QStringLiteral("EndPipe"), Shape::Horizontal, run(valveLeft + 48, end)},
        };
        return l;
    }();
    return layout;
}

namespace
{

// The networked windows, 1000 x 700: the page tabs in a row across the top;
// below them on the left the control panel with the sliders, buttons and the
// lamp grid of the drives; the drives side by side along the top, their
// pumps along the bottom, joined by the header that runs to the valve on the
// right.
constexpr int kWidth = 1000;
constexpr int kFirstColumn = 344;
constexpr int kColumnWidth = 172;
constexpr int kHeaderY = 440; // the header's centre line
constexpr int kPumpTop = 532;
constexpr int kDriveBottom = 254;

int columnLeft(int n) // n from 0
{
    return kFirstColumn + n * kColumnWidth;
}

TSimulatorLayout NetworkedLayout(int drives, int valveLeft)
{
    TSimulatorLayout l;
    // The tabs of five pages would not fit along the control panel.
    l.PageTabs = QRect(8, 8, kWidth - 16, 27);
    l.PageControl = QRect(8, 35, 320, 657);
    l.Panel.SliderHeight = 176;
    l.Panel.EditTop = 228;
    l.Panel.ButtonTop = 264;
    l.Panel.ButtonHeight = 62;
    l.Panel.IconSize = 34;
    l.Panel.RunLedTop = 332;
    l.Panel.DriveLamps = false;
    l.StatusGridTop = 364;
    l.StatusRowHeight = 20;
    l.MotorMirrored = true;
    for (int n = 0; n < drives; ++n) {
        const int x = columnLeft(n);
        TPumpColumnLayout c;
        c.Drive = QRect(x, 44, 150, kDriveBottom - 44);
        c.Status = QPoint(x, 262);
        c.Pump = QRect(x, kPumpTop, 90, 90);
        c.Motor = QRect(x + 92, kPumpTop + 12, 82, 54);
        l.PumpColumns.push_back(c);
        // From the drive down to its motor.
        l.Cables.push_back({QPoint(x + 142, kDriveBottom), QPoint(x + 142, kPumpTop + 14)});
        // The pump's riser and its joint on the header.
        const QString pump = QStringLiteral("Pump%1_Pipe").arg(n + 1);
        l.Pipes.push_back(
            {pump + QStringLiteral("01"), Shape::Vertical, QRect(x + 58, kHeaderY + 18, 18, kPumpTop - kHeaderY - 18)});
        l.Pipes.push_back({pump + QStringLiteral("02"), n == 0 ? Shape::ElbowRightBottom : Shape::TeeDown,
                           QRect(x + 49, kHeaderY - 18, 36, 36)});
    }
    // The header behind the valve, to the window's edge; the valve's slider
    // above it, right of the last drive's cable.
    l.Valve = QRect(valveLeft, kHeaderY - 28, 56, 56);
    l.ValveSlider = QRect(848, 350, 142, 56);
    l.Link = QRect(kWidth - 190, 670, 170, 22);
    return l;
}

// The header pipe from the right of a joint (or of the valve) to a left edge.
TPipePlacement header(const QString& name, int from, int to)
{
    return {name, Shape::Horizontal, QRect(from, kHeaderY - 9, to - from, 18)};
}

} // namespace

const TSimulatorLayout& DuplexWindowLayout()
{
    static const TSimulatorLayout layout = [] {
        const int valve = 890;
        TSimulatorLayout l = NetworkedLayout(2, valve);
        const int first = columnLeft(0) + 85; // right of pump 1's joint
        const int second = columnLeft(1) + 49;
        l.Pipes.push_back(header(QStringLiteral("Pump_1_2_Pipe01"), first, second));
        l.Pipes.push_back(header(QStringLiteral("Pump_1_2_Pipe02"), second + 36, valve));
        l.Pipes.push_back(header(QStringLiteral("Pump_1_2_Pipe03"), valve + 56, kWidth - 8));
        l.FeedbackGauge = QRect(840, 40, 150, 150);
        l.StagingBox = QRect(700, 200, 290, 96);
        l.FlowBox = QRect(696, 344, 146, 64);
        return l;
    }();
    return layout;
}

const TSimulatorLayout& TriplexWindowLayout()
{
    static const TSimulatorLayout layout = [] {
        const int valve = 900;
        TSimulatorLayout l = NetworkedLayout(3, valve);
        // One header from pump 1 to the valve; the other pumps' joints lie on it.
        l.Pipes.insert(l.Pipes.begin(), header(QStringLiteral("Pump_1_2_3_Pipe01"), columnLeft(0) + 85, valve));
        l.Pipes.push_back(header(QStringLiteral("Pump_1_2_3_Pipe02"), valve + 56, kWidth - 8));
        // Right of the last drive: its times under their captions.
        l.StagingBox = QRect(852, 44, 140, 108);
        return l;
    }();
    return layout;
}
