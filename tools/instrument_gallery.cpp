// Shows every instrument of controls/ animated, to judge and polish their look.
//   instrument_gallery                 opens the gallery window
//   instrument_gallery --png FILE [--width W --height H]
//                                      renders one frame to FILE and exits
//   --crop X,Y,W,H                     keeps only that part of the frame (window pixels)

#include "controls/AnalogDisplay.h"
#include "controls/AnimationClock.h"
#include "controls/DialGauge.h"
#include "controls/GradientShape.h"
#include "controls/InstrumentSlider.h"
#include "controls/Knob.h"
#include "controls/Led.h"
#include "controls/LedBar.h"
#include "controls/Motor.h"
#include "controls/Pipe.h"
#include "controls/Pump.h"
#include "controls/SevenSegmentDisplay.h"
#include "controls/StripChart.h"
#include "controls/SwitchLed.h"
#include "controls/SwitchSlider.h"
#include "controls/Tank.h"
#include "controls/Valve.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

using namespace controls;

namespace
{

// Builds one window of instrument widgets in titled group boxes and moves most of them from a
// single simulated time. main creates the widgets and keeps plain pointers to them, buildScene
// supplies the pump picture, and the step lambda advances the time and works out new values from
// sine waves. With --png, 600 steps run at once, the animation clock is advanced by hand, and the
// window is grabbed, cropped if asked, and saved. Otherwise a timer calls step until the program
// ends. Each widget ends up owned by the window through its layouts, so step may run only while
// the window exists.
QGroupBox* group(const QString& title, QLayout* layout)
{
    auto* box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}

// Stacks a bold, centred label above the widget. The holder has no parent until the caller adds it
// to a layout; from then on the window's widget tree owns it, along with the label and the
// instrument.
QWidget* captioned(const QString& caption, QWidget* widget)
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* label = new QLabel(caption);
    label->setAlignment(Qt::AlignCenter);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    layout->addWidget(label);
    // The stretch of 1 gives spare height to the instrument, since the label has a stretch of 0.
    layout->addWidget(widget, 1);
    return holder;
}

// A small pump system: a sump, the pump with its motor, the discharge header
// with a tee to the pressure tank and its bladder, and the valve.
struct PumpScene {
    // All the other pointers refer to children of this widget, so they stay valid only as long as
    // it does. The struct itself owns and deletes nothing.
    QWidget* widget = nullptr;
    Motor* motor = nullptr;
    Pump* pump = nullptr;
    // Filled by the pipe lambda in buildScene. These pipes share one flow state, which step sets
    // on all of them together.
    QList<Pipe*> mainPipes;
    // Kept out of mainPipes because its flow also depends on whether the tank level is rising.
    Pipe* branch = nullptr;
    Valve* valve = nullptr;
    Tank* tank = nullptr;
    GradientShape* bladder = nullptr;
    Tank* sump = nullptr;
};

// Places the parts at fixed pixel positions inside the scene widget, without a layout.
// Neighbouring parts share edges, so moving or resizing one means shifting those joined to it.
// Creation order matters too: a later child is drawn over an earlier one where they overlap.
PumpScene buildScene()
{
    PumpScene s;
    s.widget = new QWidget;
    // The parts reach x = 508 (the last pipe, 492 + 16) and y = 246 (the tank, 150 + 96), so this
    // minimum keeps all of them visible.
    s.widget->setMinimumSize(560, 250);
    // A plain child widget paints its palette's window colour only with this on; without it the
    // white set below would not show.
    s.widget->setAutoFillBackground(true);
    QPalette pal = s.widget->palette();
    pal.setColor(QPalette::Window, Qt::white);
    s.widget->setPalette(pal);

    const int t = 16; // pipe thickness: a fifth of the pump's 80 pixels
    // Creates a pipe and also records it in mainPipes, so a pipe made through this lambda follows
    // the common flow state. The branch is created directly for that reason.
    auto pipe = [&](Pipe::Shape shape, QRect geometry, bool reverse = false) {
        auto* p = new Pipe(shape, s.widget);
        p->setGeometry(geometry);
        p->setReverseFlow(reverse);
        s.mainPipes << p;
        return p;
    };
    s.sump = new Tank(s.widget);
    s.sump->setGeometry(10, 90, 90, 150);
    // Spans from the sump's right edge (10 + 90 = 100) to the pump's left edge at 130. Its centre
    // line, 192 + 8 = 200, is also the pump's middle, 160 + 40.
    pipe(Pipe::Shape::Horizontal, {100, 192, 30, t});
    s.pump = new Pump(s.widget);
    s.pump->setGeometry(130, 160, 80, 80);
    s.motor = new Motor(s.widget);
    s.motor->setGeometry(104, 108, 72, 46);
    pipe(Pipe::Shape::Vertical, {182, 100, t, 60}, true);
    pipe(Pipe::Shape::ElbowRightBottom, {182, 84, t, t}, true);
    // From here the header runs left to right with each part starting where the last one ends: 198
    // + 112 = 310 for the tee, 326 + 40 = 366 for the valve, 366 + 56 = 422 for the next pipe and
    // 422 + 70 = 492 for the elbow.
    pipe(Pipe::Shape::Horizontal, {198, 84, 112, t});
    pipe(Pipe::Shape::TeeDown, {310, 84, t, t});
    pipe(Pipe::Shape::Horizontal, {326, 84, 40, t});
    s.valve = new Valve(s.widget);
    s.valve->setGeometry(366, 40, 56, 64);
    pipe(Pipe::Shape::Horizontal, {422, 84, 70, t});
    pipe(Pipe::Shape::ElbowLeftBottom, {492, 84, t, t});
    pipe(Pipe::Shape::Vertical, {492, 100, t, 140});

    // Branch down to the pressure tank, its bladder laid over it.
    s.branch = new Pipe(Pipe::Shape::Vertical, s.widget);
    // Starts under the tee, which ends at y = 100, and runs to 156, six pixels past the tank's top
    // at 150. The tank is created later and so lies over that end.
    s.branch->setGeometry(310, 100, t, 56);
    s.branch->setReverseFlow(true);
    s.tank = new Tank(s.widget);
    s.tank->setTankStyle(Tank::Style::Pressure);
    s.tank->setGeometry(278, 150, 80, 96);
    s.tank->setShowLevelMarks(false);
    s.bladder = new GradientShape(s.widget);
    // The centre is (298 + 20, 170 + 23) = (318, 193). step resizes the bladder around exactly
    // this point, so a change here must be repeated there.
    s.bladder->setGeometry(298, 170, 40, 46);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption pngOption("png", "Render one frame to <file> and exit.", "file");
    QCommandLineOption widthOption("width", "Window width for --png.", "pixels", "1280");
    QCommandLineOption heightOption("height", "Window height for --png.", "pixels", "860");
    QCommandLineOption cropOption("crop", "Keep only this part of the frame.", "x,y,w,h");
    parser.addOptions({pngOption, widthOption, heightOption, cropOption});
    // Ends the program itself for --help or an unknown option, so the code below sees only options
    // that parsed.
    parser.process(app);

    // Lives on the stack after app, so it is destroyed first and takes all its child widgets with
    // it while the application object still exists.
    QWidget window;
    window.setWindowTitle("Instrument gallery");
    QFont font("Arial");
    font.setPixelSize(12);
    window.setFont(font);
    window.setAutoFillBackground(true);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, QColor(0xf4, 0xf6, 0xf8));
    window.setPalette(pal);
    // Five columns: the gauges take 0 and 1, the sliders 2 and 3, the lamps 4. The pump scene
    // spans 0 to 3 beside the readouts, and the chart spans all five.
    auto* grid = new QGridLayout(&window);

    // Gauges.
    auto* fout = new DialGauge;
    fout->setRange(0, 60);
    fout->setCaption("Hz");
    fout->setValueDecimals(2);
    fout->setValueIntegerDigits(3);
    fout->setMajorTickCount(7);
    fout->setSmoothNeedle(true);
    auto* rpm = new DialGauge;
    rpm->setRange(0, 1800);
    rpm->setCaption("RPM");
    rpm->setValueDecimals(0);
    rpm->setMajorTickCount(7);
    rpm->setSmoothNeedle(true);
    auto* feedback = new DialGauge;
    feedback->setRange(0, 150);
    feedback->setCaption("PSI");
    feedback->setShowValueText(false);
    feedback->setMajorTickCount(7);
    // The three sections cover 0 to 150 without a gap. step moves this value between 25 and 125,
    // so the needle visits each of them.
    feedback->setSections(
        {{0, 30, QColor(0xe5, 0x39, 0x35)}, {30, 110, QColor(0x43, 0xa0, 0x47)}, {110, 150, QColor(0xff, 0xb3, 0x00)}});
    auto* gaugeRow = new QHBoxLayout;
    gaugeRow->addWidget(captioned("Fout (Hz)", fout));
    gaugeRow->addWidget(captioned("Motor (RPM)", rpm));
    gaugeRow->addWidget(captioned("Feedback", feedback));
    grid->addWidget(group("Dial gauges", gaugeRow), 0, 0, 1, 2);

    // Sliders and knob.
    auto* setPoint = new InstrumentSlider(Qt::Vertical);
    setPoint->setRange(0, 150);
    setPoint->setPrecision(1);
    setPoint->setValue(60);
    setPoint->setBackgroundColor(QColor(216, 228, 248));
    auto* boosted = new InstrumentSlider(Qt::Vertical);
    boosted->setRange(0, 150);
    boosted->setValue(95);
    boosted->setBackgroundColor(QColor(255, 255, 0));
    // Stays at 95 and disabled, since step never touches it; it shows how a slider looks when it
    // can't be used.
    boosted->setEnabled(false);
    auto* current = new InstrumentSlider(Qt::Vertical);
    current->setRange(0, 24);
    current->setPrecision(1);
    current->setValue(12);
    current->setBackgroundColor(QColor(255, 255, 210));
    auto* valveSlider = new InstrumentSlider(Qt::Horizontal);
    valveSlider->setRange(0, 100);
    valveSlider->setValue(100);
    valveSlider->setSmallStep(0.1);
    valveSlider->setPageStep(1);
    auto* knob = new Knob;
    knob->setRange(0, 60);
    knob->setValue(22);
    auto* sliderRow = new QGridLayout;
    sliderRow->addWidget(captioned("Set-point", setPoint), 0, 0, 2, 1);
    sliderRow->addWidget(captioned("Boost", boosted), 0, 1, 2, 1);
    sliderRow->addWidget(captioned("Motor (A)", current), 0, 2, 2, 1);
    sliderRow->addWidget(captioned("Hand pot", knob), 0, 3);
    sliderRow->addWidget(captioned("Valve (%)", valveSlider), 1, 3);
    grid->addWidget(group("Sliders and knob", sliderRow), 0, 2, 1, 2);

    // Lamps and switches.
    auto* lampGrid = new QGridLayout;
    // The order matters twice: the index gives the lamp's grid row and also its blink phase in
    // step.
    const QList<QPair<QString, QColor>> lamps = {{"System OK", QColor(0x2e, 0xd8, 0x4a)},
                                                 {"Drive Fault", QColor(0xf0, 0x3a, 0x32)},
                                                 {"Sleep / Wait", QColor(0xff, 0xd5, 0x2e)},
                                                 {"Auto Restart", QColor(0xff, 0x80, 0x00)},
                                                 {"Pre-Charge", QColor(0x29, 0x8d, 0xff)}};
    QList<Led*> leds;
    for (int i = 0; i < lamps.size(); ++i) {
        auto* led = new Led;
        led->setOnColor(lamps[i].second);
        led->setCaption(lamps[i].first);
        led->setFixedHeight(20);
        leds << led;
        lampGrid->addWidget(led, i, 0);
    }
    auto* run = new SwitchLed;
    run->setCaption("RUN");
    run->setOn(true);
    run->setOnColor(QColor(0, 255, 0));
    run->setFixedSize(52, 44);
    auto* s2 = new SwitchLed;
    s2->setCaption("S2");
    s2->setOnColor(QColor(255, 255, 0));
    s2->setFixedSize(52, 44);
    auto* selector = new SwitchSlider;
    selector->setPositionLabels({"Submersible", "Ultrasonic"});
    selector->setIndicatorSize(8);
    auto* switches = new QHBoxLayout;
    switches->addWidget(run);
    switches->addWidget(s2);
    // The switches span lamp rows 0 and 1 and the selector rows 2 to 4, which matches the five
    // lamps beside them.
    lampGrid->addLayout(switches, 0, 1, 2, 1);
    lampGrid->addWidget(selector, 2, 1, 3, 1);
    grid->addWidget(group("Lamps and switches", lampGrid), 0, 4);

    // Readouts.
    auto* idle = new AnalogDisplay;
    idle->setValue(30);
    idle->setUnitsText(" s");
    idle->setBackgroundColor(QColor(0, 128, 0));
    auto* counting = new AnalogDisplay;
    counting->setUnitsText(" s");
    counting->setPrecision(1);
    counting->setBackgroundColor(QColor(255, 128, 0));
    auto* tankLevel = new AnalogDisplay;
    tankLevel->setPrecision(2);
    tankLevel->setBackgroundColor(QColor(0, 128, 192));
    auto* flow = new AnalogDisplay;
    flow->setUnitsText(" GPM ");
    auto* seven = new SevenSegmentDisplay;
    seven->setDigitCount(5);
    seven->setDecimals(2);
    auto* bar = new LedBar;
    bar->setOrientation(Qt::Horizontal);
    bar->setRange(0, 60);
    auto* readouts = new QGridLayout;
    readouts->addWidget(new QLabel("Timer (idle)"), 0, 0);
    readouts->addWidget(idle, 0, 1);
    readouts->addWidget(new QLabel("Timer (counting)"), 1, 0);
    readouts->addWidget(counting, 1, 1);
    readouts->addWidget(new QLabel("Tank level"), 2, 0);
    readouts->addWidget(tankLevel, 2, 1);
    readouts->addWidget(new QLabel("Flow"), 3, 0);
    readouts->addWidget(flow, 3, 1);
    readouts->addWidget(new QLabel("Fout (Hz)"), 4, 0);
    readouts->addWidget(seven, 4, 1);
    readouts->addWidget(new QLabel("Fout bar"), 5, 0);
    readouts->addWidget(bar, 5, 1);
    for (int r = 0; r < 6; ++r)
        readouts->setRowMinimumHeight(r, 28);
    grid->addWidget(group("Readouts", readouts), 1, 4);

    // The pump system.
    PumpScene scene = buildScene();
    auto* sceneBox = new QVBoxLayout;
    sceneBox->addWidget(scene.widget);
    grid->addWidget(group("Pipes, valve, motor and tanks", sceneBox), 1, 0, 1, 4);

    // Strip chart.
    auto* chart = new StripChart;
    // The returned channel numbers are kept because addPoint needs them to tell the two curves
    // apart.
    const int pi = chart->addChannel("PI Output", Qt::red);
    const int freq = chart->addChannel("Output Freq.", Qt::blue);
    chart->setXAxisTitle("Time (sec.)");
    chart->setYAxisTitle("(%)");
    // Base for the chart's time stamps. Points are stamped with start plus simulated time, not the
    // clock, so 30 seconds of history can be produced in an instant.
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    chart->setTimeWindow(start);
    auto* chartBox = new QVBoxLayout;
    chartBox->addWidget(chart);
    grid->addWidget(group("Strip chart", chartBox), 2, 0, 1, 5);
    // Gives extra window height to the chart row alone.
    grid->setRowStretch(2, 1);

    // One simulated second of motion per call.
    double t = 0.0;
    // Takes dt in simulated seconds; both callers pass 0.05. It captures the widgets and t by
    // reference, so t carries on from one call to the next.
    auto step = [&](double dt) {
        t += dt;
        // Swings between 5 and 95, a percentage from which the gauges take their values: at 50 the
        // frequency is 50 * 0.6 = 30 and the motor turns at 50 * 18 = 900.
        const double speed = 50 + 45 * std::sin(t * 0.35);
        const double valve = 60 + 40 * std::sin(t * 0.2);
        fout->setValue(speed * 0.6);
        rpm->setValue(speed * 18);
        feedback->setValue(75 + 50 * std::sin(t * 0.5));
        // Rounds to one decimal: a speed of 50 gives round(120) / 10 = 12.0. The top value, 22.8,
        // stays inside the slider's range of 24.
        current->setValue(std::round(speed * 2.4) / 10);
        valveSlider->setValue(std::round(valve));
        knob->setValue(30 + 25 * std::sin(t * 0.3));
        // Each lamp goes through three half-second slots and is dark in one of them. The 1.7
        // offset spreads the phases: at t = 0 the terms are 0, 1, 3, 5 and 6, so only the second
        // and fourth lamps are lit.
        for (int i = 0; i < leds.size(); ++i)
            leds[i]->setActive(static_cast<int>(t * 2 + i * 1.7) % 3 != 0);
        // Counts down 3 per simulated second and starts again at 60 every 20 seconds.
        counting->setValue(60 - std::fmod(t * 3, 60));
        tankLevel->setValue(6 + 3 * std::sin(t * 0.4));
        flow->setValue(std::round(valve * speed / 100 * 12));
        seven->setValue(speed * 0.6);
        bar->setValue(speed * 0.6);
        // Speed falls as low as 5, so the motor, pump and pipes are also seen standing still for
        // part of each cycle.
        scene.motor->setRunning(speed > 8);
        scene.motor->setSpeed(speed);
        scene.pump->setRunning(speed > 8);
        scene.pump->setSpeed(speed);
        for (Pipe* p : scene.mainPipes) {
            p->setFlowing(speed > 8 && valve > 0);
            // More flow gives a shorter interval: valve 60 and speed 50 give 100 - 30 + 1 = 71.
            // With the ranges above it stays between 6 and 100, so it never reaches zero.
            p->setFlowInterval(static_cast<int>(std::lround(100 - valve / 100 * speed + 1)));
        }
        // The cosine is the slope of the sine that sets the tank level below, so it is positive
        // exactly while that level rises. Both must keep the same 0.25 factor.
        scene.branch->setFlowing(speed > 8 && std::cos(t * 0.25) > 0); // while the tank fills
        scene.valve->setOpening(valve);
        scene.valve->setOpen(valve >= 100);
        scene.tank->setLevel(45 + 20 * std::sin(t * 0.25));
        scene.sump->setLevel(60 - 20 * std::sin(t * 0.15));
        // A percentage of the bladder's resting size. The negative half of the sine is cut off, so
        // it grows to at most 125 and otherwise rests at 100.
        const double size = 100 + 25 * std::max(0.0, std::sin(t * 0.25));
        // At rest both colours are the same blue, which makes a flat fill; above 101 the first one
        // turns orange.
        scene.bladder->setGradient(size > 101 ? QColor(255, 128, 64) : QColor(0, 102, 255), QColor(0, 102, 255));
        const int w = static_cast<int>(std::lround(40 * size / 100)),
                  h = static_cast<int>(std::lround(46 * size / 100));
        // Keeps the centre at (318, 193) while the size changes. At 125 percent the bladder is 50
        // by 58 and its corner moves to (293, 164).
        scene.bladder->setGeometry(318 - w / 2, 193 - h / 2, w, h);
        const qint64 now = start + static_cast<qint64>(t * 1000);
        // Brackets both points of one moment as a single chart update; each begin needs its
        // matching end.
        chart->beginUpdate();
        chart->addPoint(pi, now, 50 + 30 * std::sin(t * 0.7) + 8 * std::sin(t * 2.3));
        chart->addPoint(freq, now, speed);
        chart->endUpdate();
    };

    if (parser.isSet(pngOption)) {
        // Text that isn't a number converts to 0.
        window.resize(parser.value(widthOption).toInt(), parser.value(heightOption).toInt());
        window.show();
        for (int i = 0; i < 600; ++i) // 30 s of history at the chart rate
            step(0.05);
        // Advances the animation clock without waiting for real time, after the last values are
        // set, so motion driven by it can progress before the grab. Pending events are handled
        // after each tick.
        for (int i = 0; i < 20; ++i) {
            AnimationClock::instance().advance(AnimationClock::kIntervalMs);
            QCoreApplication::processEvents();
        }
        const QString file = parser.value(pngOption);
        QPixmap frame = window.grab();
        // Without --crop the value is empty and splits into a single part, so the whole frame is
        // kept. So does any value that doesn't have four parts.
        const QStringList crop = parser.value(cropOption).split(u',');
        if (crop.size() == 4) {
            // The grabbed pixmap is measured in device pixels while the option counts window
            // pixels. At a ratio of 2, "10,20,300,200" cuts out 20,40,600,400.
            const double dpr = frame.devicePixelRatio();
            frame = frame.copy(QRectF(crop[0].toDouble() * dpr, crop[1].toDouble() * dpr, crop[2].toDouble() * dpr,
                                      crop[3].toDouble() * dpr)
                                   .toRect());
        }
        // The image format follows from the file name's suffix. A failed write ends with exit code
        // 1, so a calling script can notice.
        if (!frame.save(file)) {
            qWarning("Could not write %s", qPrintable(file));
            return 1;
        }
        return 0;
    }

    QTimer timer;
    // Each tick adds a fixed 0.05 seconds to match the 50 ms period, so a late tick slows the
    // motion instead of making it jump. The timer is declared after the window and is destroyed
    // before it, so no tick can reach deleted widgets.
    QObject::connect(&timer, &QTimer::timeout, [&] { step(0.05); });
    timer.start(50);
    window.resize(1280, 860);
    window.show();
    return app.exec();
}
