#pragma once
// The bit routines of the pump model's 16-bit status words, and the names of
// the masks the model sets and tests. A test of a mask is true only when every
// bit of the mask is set.

#include <cstdint>

inline bool is_bit_on(uint16_t Value, uint16_t Mask)
{
    return (Value & Mask) == Mask;
}
inline bool is_bit_on2(uint16_t Value, uint16_t Mask)
{
    return is_bit_on(Value, Mask);
}
inline bool is_bit_off(uint16_t Value, uint16_t Mask)
{
    return !is_bit_on(Value, Mask);
}
inline void set_bit(uint16_t& Value, uint16_t Mask)
{
    Value = static_cast<uint16_t>(Value | Mask);
}
inline void clear_bit(uint16_t& Value, uint16_t Mask)
{
    Value = static_cast<uint16_t>(Value & ~Mask);
}
// Sets Mask when On holds, clears it otherwise.
inline void put_bit(uint16_t& Value, uint16_t Mask, bool On)
{
    if (On)
        set_bit(Value, Mask);
    else
        clear_bit(Value, Mask);
}

// inv_sts_case: the drive status word.
namespace inv
{
constexpr uint16_t ZeroSpeed = 0x01;
constexpr uint16_t Running = 0x02;
constexpr uint16_t DriveFault = 0x04;
constexpr uint16_t ResetRequest = 0x08;
constexpr uint16_t AutoRestartPending = 0x10;
} // namespace inv

// pump_control: the pump control word.
namespace pc
{
constexpr uint16_t SleepEnabled = 0x0001;
constexpr uint16_t Stop = 0x0002;
constexpr uint16_t RunCommand = 0x0008;
constexpr uint16_t HighFeedback = 0x0020;
constexpr uint16_t LowFeedback = 0x0040;
constexpr uint16_t Faulted = 0x0080;
constexpr uint16_t SleepCondition = 0x0100;
constexpr uint16_t FixedSpeedRun = 0x0200;
constexpr uint16_t SleepArmed = 0x0800;
constexpr uint16_t PrechargeArmed = 0x1000;
constexpr uint16_t PrechargeDone = 0x2000;
constexpr uint16_t ThrustArmed = 0x4000;
constexpr uint16_t ThrustActive = 0x8000;
} // namespace pc

// pump_control2: the second pump control word.
namespace pc2
{
constexpr uint16_t SetpointNotMet = 0x01;
constexpr uint16_t LossOfPrime = 0x02;
constexpr uint16_t SleepBoost = 0x08;
constexpr uint16_t PrechargeLagDone = 0x10;
constexpr uint16_t PrechargeLagRunning = 0x20;
constexpr uint16_t SetpointBoost = 0x40;
} // namespace pc2

// almsts: alarms, rebuilt on every scan.
namespace alm
{
constexpr uint16_t LowFeedback = 0x001;
constexpr uint16_t HighFeedback = 0x002;
constexpr uint16_t StartTimer = 0x004;
constexpr uint16_t Sleep = 0x008;
constexpr uint16_t Precharge = 0x010;
constexpr uint16_t OverCycling = 0x020;
constexpr uint16_t Thrust = 0x040;
constexpr uint16_t SetpointNotMet = 0x080;
constexpr uint16_t LossOfPrime = 0x100;
} // namespace alm

// errsts: faults, kept until a reset.
namespace err
{
constexpr uint16_t LowFeedback = 0x001;
constexpr uint16_t HighFeedback = 0x002;
constexpr uint16_t SetpointNotMet = 0x004;
constexpr uint16_t OverCycling = 0x008;
constexpr uint16_t Thermostat = 0x010;
constexpr uint16_t LossOfPrime = 0x020;
constexpr uint16_t ExternalFault = 0x100;
} // namespace err

// case_input_wk (and case_flag1 for the low byte): functions of the inputs.
namespace cin
{
constexpr uint16_t HandMode = 0x01;
constexpr uint16_t SleepDisable = 0x02;
constexpr uint16_t StartInhibit = 0x04;
constexpr uint16_t Thermostat = 0x08;
constexpr uint16_t PrechargeDisable = 0x10;
constexpr uint16_t LowWater = 0x20;
constexpr uint16_t FixedSpeed = 0x40;
constexpr uint16_t ThermostatAlways = 0x80;
constexpr uint16_t PresetSelect1 = 0x100;
constexpr uint16_t PresetSelect2 = 0x200;
} // namespace cin

// case_output_wk: the three multi-function outputs.
namespace outw
{
constexpr uint16_t M1M2 = 0x01;
constexpr uint16_t M3M4 = 0x02;
constexpr uint16_t MDMEMF = 0x04;
} // namespace outw

// multiplex_control: the staging word.
namespace mux
{
constexpr uint16_t AddRequest = 0x01;
constexpr uint16_t RemoveRequest = 0x02;
constexpr uint16_t Stabilizing = 0x04;
constexpr uint16_t Pump2 = 0x08;
constexpr uint16_t Pump3 = 0x20;
constexpr uint16_t Pump4 = 0x80;
constexpr uint16_t LagSpeed = 0x2000;
constexpr uint16_t LagSpeedDelay = 0x4000;
} // namespace mux
