// Pump staging in the running state: the decision to add another pump after
// the add delay, to remove one after the remove delay (or at once on a quick
// removal), and the stabilization hold after each change. The staging word
// multiplex_control carries the requests, the hold and the pumps that run;
// the networked master's word reaches the followers through the exchange.

#include "ModelNumbers.h"
#include "SimulatorUnit.h"
#include "TTvMaxDrive.h"
#include "model/SharedHelpers.h"

namespace
{

// The lag pumps' contactors (or the followers' run commands), pump 2 first.
constexpr uint16_t kPumpMasks[3] = {mux::Pump2, mux::Pump3, mux::Pump4};

} // namespace

uint16_t TTvMaxDrive::JoiningPumpMask() const
{
    // One to three pumps running: the next pump is the first whose contactor
    // is open. Normally that is the pump after the last one started; a
    // pre-charge lag pump that runs on may already hold a later contactor.
    if (pumps_running < 1 || pumps_running > 3)
        return 0;
    for (uint16_t mask : kPumpMasks)
        if (is_bit_off(multiplex_control, mask))
            return mask;
    return kPumpMasks[pumps_running - 1];
}

uint16_t TTvMaxDrive::LeavingPumpMask() const
{
    // Two to four pumps running: the pump that goes is the last whose
    // contactor is closed, so the count never outlives a running pump.
    if (pumps_running < 2 || pumps_running > 4)
        return 0;
    for (int32_t k = 2; k >= 0; --k)
        if (is_bit_on(multiplex_control, kPumpMasks[k]))
            return kPumpMasks[k];
    return kPumpMasks[pumps_running - 2];
}

void TTvMaxDrive::staging()
{
    const TSimulatorVariant& variant = Variant();
    // The single-drive units never stage (max_pumps 1).
    if (!variant.Networked && !variant.LagPumps)
        return;
    const int32_t mode = RoundHalfAway(pump_mode);
    const bool contactors = mode == 1;
    const bool master = mode == 3 && boolMasterDrive;
    // Where no branch stages, the networked units clear the staging word; the
    // lag-pump unit keeps it, with the contactor of a pre-charge lag pump.
    if (!contactors && !master) {
        // A follower, or a pump mode without staging.
        if (variant.Networked)
            clear_staging_word();
        return;
    }
    if (is_bit_on(pump_control, pc::ThrustActive) || PrechargeInProgress()) {
        if (variant.Networked)
            clear_staging_word();
        return;
    }
    TStagingRules rules;
    if (variant.LagPumps) {
        if (master) {
            rules.LagSpeed = true;
            rules.RemoveByLeaving = true;
        } else {
            rules.ShowDelays = true;
            rules.QuickRemoval = TQuickRemoval::FeedbackUnits;
            rules.BoostAfterRemoval = true;
        }
        rules.WaitAfterAdd = false;
    } else if (master) {
        rules.LagSpeed = true;
        rules.ShowDelays = true;
        rules.QuickRemoval = TQuickRemoval::PercentOfRange;
        rules.AddByLastJoined = variant.ThreeDriveNetwork();
        rules.RemoveByLeaving = true;
    }
    stage_pumps(rules);
}

void TTvMaxDrive::clear_staging_word()
{
    // In a chain of three, a drive that is not the last to join keeps its lag
    // speed while three pumps run.
    if (Variant().ThreeDriveNetwork() && pumps_running > 2 && max_pumps > intNodeAddress)
        set_bit(multiplex_control, mux::LagSpeed);
    else
        multiplex_control = 0;
}

double TTvMaxDrive::StagingDeficit() const
{
    return InverseActing() ? pump_feedback - pump_setpoint : pump_setpoint - pump_feedback;
}

double TTvMaxDrive::AddRuleFrequency(const TStagingRules& Rules) const
{
    if (Rules.AddByLastJoined && pumps_running == 2)
        return output_frequency_U2_Pump2;
    return output_frequency_U2;
}

double TTvMaxDrive::OffFrequency(int32_t Pumps) const
{
    switch (Pumps) {
    case 2:
        return pump_2_off_freq;
    case 3:
        return pump_3_off_freq;
    case 4:
        return pump_4_off_freq;
    default:
        return 0;
    }
}

double TTvMaxDrive::RemoveRuleFrequency(const TStagingRules& Rules, int32_t Pumps) const
{
    if (!Rules.RemoveByLeaving)
        return output_frequency_U2;
    return Pumps == 2 ? output_frequency_U2_Pump2 : output_frequency_U2_Pump3;
}

bool TTvMaxDrive::QuickRemovalHolds(const TStagingRules& Rules) const
{
    double level = 0;
    switch (Rules.QuickRemoval) {
    case TQuickRemoval::None:
        return false;
    case TQuickRemoval::PercentOfRange:
        level = GuardedRatio(pump_feedback, feedback_range) * 100;
        break;
    case TQuickRemoval::FeedbackUnits:
        // Whatever the PI's action.
        level = pump_feedback;
        break;
    }
    return (pump_high_quick_destage > 0 && level >= pump_high_quick_destage) ||
           (pump_low_quick_destage > 0 && level <= pump_low_quick_destage);
}

void TTvMaxDrive::stage_pumps(const TStagingRules& Rules)
{
    const double R = ScanRate();
    const bool fixedSpeed = is_bit_on(case_input_wk, cin::FixedSpeed);
    const int32_t pumps = pumps_running;
    bool added = false;

    // S1. Add decision.
    if (pumps >= 1 && max_pumps > pumps && !fixedSpeed && is_bit_off(multiplex_control, mux::RemoveRequest) &&
        output_frequency_U2 >= PID_min_speed) {
        clear_bit(multiplex_control, mux::AddRequest);
        const bool byFrequency = AddRuleFrequency(Rules) >= max_multi_level;
        const bool byDeficit = StagingDeficit() > pump_on_level;
        switch (RoundHalfEven(lag_add_mode)) {
        case 0:
            put_bit(multiplex_control, mux::AddRequest, byFrequency);
            break;
        case 1:
            put_bit(multiplex_control, mux::AddRequest, byDeficit);
            break;
        case 2:
            put_bit(multiplex_control, mux::AddRequest, output_frequency_U2 >= max_multi_level && byDeficit);
            break;
        default:
            break;
        }
        const bool request = is_bit_on(multiplex_control, mux::AddRequest);
        if (request && is_bit_off(multiplex_control, mux::Stabilizing)) {
            if (static_cast<double>(pump_on_int_timer) < pump_on_time) {
                ++pump_on_int_timer;
                if (Rules.ShowDelays)
                    ShowCounting(dspStagingTimer, pump_on_time, pump_on_int_timer, R);
            } else {
                set_bit(multiplex_control, mux::Stabilizing);
                pump_on_int_timer = 0;
                stabilize_timer = 0;
                if (const uint16_t joining = JoiningPumpMask()) {
                    set_bit(multiplex_control, joining);
                    if (Rules.LagSpeed) {
                        set_bit(multiplex_control, mux::LagSpeed | mux::LagSpeedDelay);
                        lag_speed_delay_int_timer = 0;
                    }
                    clear_bit(multiplex_control, mux::AddRequest);
                    ++pumps_running;
                    added = true;
                }
            }
        } else if (!request) {
            pump_on_int_timer = 0;
            pump_off_int_timer = 0;
            if (Rules.ShowDelays) {
                ShowIdle(dspStagingTimer, pump_on_time, R);
                ShowIdle(dspDestagingTimer, pump_off_time, R);
            }
        }
    }

    // S2. Remove decision. A pump added in this scan is not judged in the
    // same scan: the drive that has just been told to start still stands.
    const int32_t running = pumps_running;
    if (!(added && Rules.WaitAfterAdd) && running > 1 && !fixedSpeed &&
        is_bit_off(multiplex_control, mux::AddRequest)) {
        clear_bit(multiplex_control, mux::RemoveRequest);
        const bool quick = QuickRemovalHolds(Rules);
        if (quick) {
            set_bit(multiplex_control, mux::RemoveRequest);
        } else {
            const double offFrequency = OffFrequency(running);
            const bool surplus = -StagingDeficit() > pump_off_level;
            switch (RoundHalfEven(lag_shutdown_mode)) {
            case 0:
                put_bit(multiplex_control, mux::RemoveRequest, offFrequency >= RemoveRuleFrequency(Rules, running));
                break;
            case 1:
                put_bit(multiplex_control, mux::RemoveRequest, surplus);
                break;
            case 2:
                put_bit(multiplex_control, mux::RemoveRequest, output_frequency_U2 <= offFrequency && surplus);
                break;
            default:
                break;
            }
        }
        const bool request = is_bit_on(multiplex_control, mux::RemoveRequest);
        if (request && is_bit_off(multiplex_control, mux::Stabilizing)) {
            if (static_cast<double>(pump_off_int_timer) < pump_off_time && !quick) {
                ++pump_off_int_timer;
                if (Rules.ShowDelays)
                    ShowCounting(dspDestagingTimer, pump_off_time, pump_off_int_timer, R);
            } else {
                // No stabilization hold follows a quick removal.
                put_bit(multiplex_control, mux::Stabilizing, !quick);
                pump_off_int_timer = 0;
                stabilize_timer = 0;
                if (Rules.BoostAfterRemoval)
                    start_destage_boost();
                if (const uint16_t leaving = LeavingPumpMask()) {
                    clear_bit(multiplex_control, leaving | mux::RemoveRequest);
                    if (Rules.LagSpeed && running == 2)
                        clear_bit(multiplex_control, mux::LagSpeed);
                    --pumps_running;
                }
            }
        } else if (!request) {
            pump_on_int_timer = 0;
            pump_off_int_timer = 0;
            if (Rules.ShowDelays) {
                ShowIdle(dspStagingTimer, pump_on_time, R);
                ShowIdle(dspDestagingTimer, pump_off_time, R);
            }
        }
    }

    // S3. Stabilization hold.
    if (is_bit_on(multiplex_control, mux::Stabilizing)) {
        if (static_cast<double>(stabilize_timer) < stabilize_time) {
            ++stabilize_timer;
        } else {
            clear_bit(multiplex_control, mux::Stabilizing);
            stabilize_timer = 0;
        }
    } else {
        stabilize_timer = 0;
    }

    // S4. The fixed-speed run input.
    if (fixedSpeed)
        set_bit(pump_control, pc::FixedSpeedRun);
}
