/*
 * Owns the drive instances of one simulator unit and passes data between them. In a networked unit
 * TransferNetworkRecords reads the first drive as master, hands its run commands and pump count to
 * the followers and brings their speeds back. When the master has dropped out, the followers only
 * receive a fresh count of running pumps. The slider ranges are worked out from the drives'
 * current values and go to the window, if one is set.
 */
#include "SimulatorUnit.h"

#include "ModelNumbers.h"

#include "SimulatorView.h"
#include "model/SharedHelpers.h"

#include <stdexcept>

TSimulatorUnit::TSimulatorUnit(TSimulatorKind Kind) : variant_(&SimulatorVariantOf(Kind))
{
    for (int32_t n = 0; n < variant_->DriveCount; ++n) {
        drives_[static_cast<std::size_t>(n)] = std::make_unique<TTvMaxDrive>();
        // Each drive keeps a pointer back to its unit, so the unit must stay at its address; its
        // deleted copy operations ensure that.
        drives_[static_cast<std::size_t>(n)]->Unit = this;
    }
}

TTvMaxDrive& TSimulatorUnit::SimDrive(int32_t N)
{
    // Checked against the variant's count and not the array size, because the slots beyond the
    // count hold null pointers.
    if (N < 1 || N > variant_->DriveCount)
        throw std::out_of_range("no such simulated drive");
    return *drives_[static_cast<std::size_t>(N - 1)];
}

const TTvMaxDrive& TSimulatorUnit::SimDrive(int32_t N) const
{
    if (N < 1 || N > variant_->DriveCount)
        throw std::out_of_range("no such simulated drive");
    return *drives_[static_cast<std::size_t>(N - 1)];
}

void TSimulatorUnit::TransferNetworkRecords()
{
    // The single-drive units exchange nothing.
    if (!variant_->Networked)
        return;
    const int32_t count = DriveCount();
    bool running = false;
    bool faultOrZeroSpeed = false;
    for (int32_t n = 1; n <= count; ++n) {
        const uint16_t status = SimDrive(n).inv_sts_case;
        running = running || is_bit_on(status, inv::Running);
        faultOrZeroSpeed = faultOrZeroSpeed || is_bit_on(status, inv::DriveFault) || is_bit_on(status, inv::ZeroSpeed);
    }
    if (window_) {
        window_->SetDriveRunning(running);
        // While one of the drives reports a fault or zero speed, the run LED is left as it was.
        if (!faultOrZeroSpeed)
            window_->SetRunLed(running);
    }

    TTvMaxDrive& master = SimDrive(1);
    if (!master.boolMasterDrive) {
        // The master has dropped out: the followers keep their run commands and
        // carry the demand, counting the pumps that still run.
        uint16_t pumps = 0;
        for (int32_t n = 1; n <= count; ++n)
            if (is_bit_on(SimDrive(n).inv_sts_case, inv::Running))
                ++pumps;
        for (int32_t n = 2; n <= count; ++n)
            SimDrive(n).pumps_running = pumps;
        return;
    }
    // The master's run commands go to drives 2 and 3, their speeds come back.
    struct Follower {
        // One row per follower, drive 2 first, so drive n uses row n - 2. The member pointers name
        // the master's fields that receive the follower's speeds.
        uint16_t runMask;
        double TTvMaxDrive::*frequency;
        double TTvMaxDrive::*offFrequency;
    };
    static const Follower followers[] = {
        {mux::Pump2, &TTvMaxDrive::output_frequency_U2_Pump2, &TTvMaxDrive::pump_2_off_freq},
        {mux::Pump3, &TTvMaxDrive::output_frequency_U2_Pump3, &TTvMaxDrive::pump_3_off_freq},
    };
    for (int32_t n = 2; n <= count; ++n) {
        const Follower& f = followers[n - 2];
        TTvMaxDrive& d = SimDrive(n);
        // The master's multiplex bit acts as the follower's run input, and the bypass flag set
        // below lets state_stopped start it without waiting for the start level.
        d.SetSInput(1, is_bit_on(master.multiplex_control, f.runMask));
        master.*f.frequency = d.output_frequency_U2;
        master.*f.offFrequency = d.*f.offFrequency;
        d.boolPumpBypassStart = d.SInput(1);
    }
    for (int32_t n = 2; n <= count; ++n)
        SimDrive(n).pumps_running = master.pumps_running;
    // With the third pump the master's lag speed takes effect at once, and
    // drive 2 starts its own lag speed delay, once.
    if (count >= 3 && master.pumps_running > 2 && is_bit_on(master.multiplex_control, mux::LagSpeed)) {
        clear_bit(master.multiplex_control, mux::LagSpeedDelay);
        TTvMaxDrive& second = SimDrive(2);
        // Testing LagSpeed before setting it makes this happen once; otherwise every transfer
        // would set the delay bit again.
        if (is_bit_off(second.multiplex_control, mux::LagSpeed))
            set_bit(second.multiplex_control, mux::LagSpeed | mux::LagSpeedDelay);
    }
}

namespace
{
// Size of one arrow key step for a number of decimals; a count outside 0 to 3 gets 0.1.
double keyStep(int32_t decimals)
{
    switch (decimals) {
    case 0:
        return 1;
    case 1:
        return 0.1;
    case 2:
        return 0.01;
    case 3:
        return 0.001;
    default:
        return 0.1;
    }
}
} // namespace

TSliderRanges TSimulatorUnit::SliderRanges() const
{
    // Range and feedback decimals come from the last drive, the current's decimals from the first;
    // in a single-drive unit both are the same drive.
    const TTvMaxDrive& last = SimDrive(DriveCount());
    const TTvMaxDrive& first = SimDrive(1);
    TSliderRanges r;
    const int32_t d = RoundHalfAway(last.FeedbackResolution);
    r.SetPointMax = last.feedback_range;
    r.SetPointPrecision = d;
    r.SetpointGaugeMin = 0;
    r.SetpointGaugeMax = last.feedback_range;
    // With one decimal the arrow step is 0.1 and the page step 10 * 0.1 = 1.
    r.SetPointArrowStep = keyStep(d);
    r.SetPointPageStep = 10 * r.SetPointArrowStep;
    r.FeedbackMax = last.feedback_range;
    r.FeedbackPrecision = d;
    r.FeedbackArrowStep = r.SetPointArrowStep;
    r.FeedbackPageStep = r.SetPointPageStep;
    r.CurrentArrowStep = keyStep(RoundHalfAway(first.OutputCurrentNumberDigitsValue));
    r.CurrentPageStep = 10 * r.CurrentArrowStep;
    r.FeedbackGaugeMin = 0;
    r.FeedbackGaugeMax = ToSingle(last.feedback_range);
    return r;
}

void TSimulatorUnit::SetupSliderRanges()
{
    if (window_)
        window_->ApplySliderRanges(SliderRanges());
}
