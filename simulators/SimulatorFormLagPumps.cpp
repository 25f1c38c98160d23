// The parts of the simulator form that only the lag pump window has: the
// number of lag pumps, the staging times and the set-point boost on the
// control panel, and the lag pumps beside the drive's own pump with their
// lamps, contactors and pipes.

#include "SimulatorForm.h"

#include "ContactorPicture.h"
#include "SimulatorFormParts.h"
#include "SimulatorPicture.h"
#include "controls/AnalogDisplay.h"
#include "controls/InstrumentLook.h"
#include "controls/Led.h"
#include "controls/Motor.h"
#include "controls/Pipe.h"
#include "controls/Pump.h"

#include <QComboBox>
#include <QFrame>

using namespace controls;
using simform::Caption;

void TSimulatorForm::buildLagPumpBox(QWidget* page, const TSimulatorLayout& layout)
{
    const QRect& box = layout.LagPumpBox;
    auto* frame = new QFrame(page);
    name(frame, QStringLiteral("LagPumpBox"));
    frame->setProperty("silverFrame", true);
    frame->setGeometry(box);
    const int row = 27;
    const int w = box.width();
    int y = 8;
    name(Caption(frame, QStringLiteral("Number of Lag Pumps:"), QRect(12, y, w - 100, row - 4)),
         QStringLiteral("Label76"));
    LagPumps = new QComboBox(frame);
    name(LagPumps, QStringLiteral("LagPumps"));
    LagPumps->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    LagPumps->setGeometry(w - 84, y, 72, row - 4);
    LagPumps->setEnabled(false);
    connect(LagPumps, &QComboBox::activated, this, [this](int index) {
        controller_->LagPumpsChange(index);
        SyncControls();
    });
    y += row + 2;
    for (const auto& [caption, display] :
         {std::pair{"Staging", "dspStagingTimer1"}, std::pair{"De-staging", "dspDestagingTimer1"}}) {
        Caption(frame, QString::fromLatin1(caption), QRect(34, y, w - 130, row - 4));
        timerDisplay(frame, QString::fromLatin1(display), QStringLiteral(" s"), 0)->setGeometry(w - 84, y, 72, row - 5);
        y += row;
    }
    lamp(frame, QStringLiteral("SETPOINT_BOOST_LED"), look::kLedGreen)->setGeometry(12, y + 4, 16, 16);
    statusLabel(frame, QStringLiteral("lblSetpointboost"), QStringLiteral("Setpoint Boost"))
        ->setGeometry(34, y, w - 130, row - 4);
    timerDisplay(frame, QStringLiteral("dspSetpointBoost1"), QStringLiteral(" s"), 0)
        ->setGeometry(w - 84, y, 72, row - 5);
}

void TSimulatorForm::buildLagPumps(const TSimulatorLayout& layout)
{
    buildFlowDisplay(layout.FlowBox, QStringLiteral("Label86"));
    // The running lamps and captions of the four pumps; the contactor
    // pictures of the three lag pumps, closed and open in one place.
    lamp(Sheet, QStringLiteral("PUMP1_MODE1"), look::kLedGreen, kNoLink)->setGeometry(layout.Pump1Led);
    name(Caption(Sheet, QStringLiteral("Pump 1"), layout.Pump1Caption), QStringLiteral("lblPump1"));
    for (int k = 2; k <= 1 + static_cast<int>(layout.LagPumps.size()); ++k) {
        const TLagPumpLayout& lag = layout.LagPumps[static_cast<std::size_t>(k - 2)];
        lamp(Sheet, QStringLiteral("PUMP%1_MODE1").arg(k), look::kLedGreen, kNoLink)->setGeometry(lag.Led);
        name(Caption(Sheet, QStringLiteral("Pump %1").arg(k), lag.Caption), QStringLiteral("lblPump%1").arg(k));
        for (bool closed : {false, true}) {
            auto* picture = new TContactorPicture(closed, QStringLiteral("K%1").arg(k - 1), Sheet);
            name(picture, TSimulatorController::ContactorImageName(k - 1, closed));
            picture->setGeometry(lag.Contactor);
            picture->setVisible(false);
            contactors_.push_back(picture);
        }
    }
    name(Caption(Sheet, QStringLiteral("L1 L2 L3"), layout.SupplyCaption), QStringLiteral("lblSupply"));
}

void TSimulatorForm::syncLagPumps()
{
    const TSimulatorControls& c = controller_->Controls;
    if (LagPumps->currentIndex() != c.LagPumpsItemIndex)
        LagPumps->setCurrentIndex(c.LagPumpsItemIndex);
    LagPumps->setEnabled(c.LagPumpsEnabled);

    // The pump system picture: the one visible picture, with as many pumps
    // as it shows; a drive of another series hides none, and its picture has
    // the pumps of the number of lag pumps chosen.
    int pictured = 0;
    int visible = 0;
    for (const OneBased<bool, 3>* set : {&c.ImgPump, &c.ImgPumpTvOmni})
        for (int k = 1; k <= 3; ++k)
            if ((*set)[k]) {
                pictured = k + 1;
                ++visible;
            }
    Picture->SetPumpCount(visible == 1 ? pictured : c.LagPumpsItemIndex + 2);

    for (auto it = c.Shown.constBegin(); it != c.Shown.constEnd(); ++it)
        if (QWidget* w = Control(it.key()); w && w->isVisibleTo(this) != it.value())
            w->setVisible(it.value());
    for (TContactorPicture* picture : contactors_)
        if (picture->size() != c.ContactorImageSize)
            picture->resize(c.ContactorImageSize);

    for (int k = 1; k <= 4; ++k) {
        const TSimLagPump& pump = c.LagPump[k];
        if (auto* led = qobject_cast<Led*>(Control(QStringLiteral("PUMP%1_MODE1").arg(k))))
            led->setActive(pump.Running);
        if (k > 1 && k <= static_cast<int>(motors_.size())) {
            // A lag pump runs at full speed.
            motors_[k - 1]->setRunning(pump.MotorTurning);
            motors_[k - 1]->setSpeed(100);
            pumps_[k - 1]->setRunning(pump.MotorTurning);
            pumps_[k - 1]->setSpeed(100);
        }
    }
    for (const auto& [pipe, pump] : pumpPipes_) {
        if (pump < 2 || pump > 4)
            continue;
        pipe->setFlowing(c.LagPump[pump].PipesFlowing);
        pipe->setFlowInterval(c.LagPump[pump].PipeFlowInterval);
    }
    FLOW_DISPLAY->setValue(c.FLOW_DISPLAY.Value);
    FLOW_DISPLAY->setUnitsText(c.FlowUnits);
}
