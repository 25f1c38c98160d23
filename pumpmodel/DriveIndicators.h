#pragma once
// The lamps and displays of one simulated drive as plain values: the model
// writes them, a window paints them and tests read them.

#include "SimulatorView.h"

class TTvMaxDrive;

class TIndicatorLamp : public TSimLamp
{
public:
    void SetActive(bool Lit) override { lit = Lit; }
    bool Active() const override { return lit; }
    void SetHint(const QString& Hint) override { hint = Hint; }
    void SetShowHint(bool Show) override { showHint = Show; }

    bool lit = false;
    QString hint;
    bool showHint = false;
};

class TIndicatorDisplay : public TSimDisplay
{
public:
    void SetValue(double Value) override { value = Value; }
    void SetBackgroundColor(QRgb Colour) override { colour = Colour; }

    double value = 0;
    QRgb colour = 0;
};

// The lamps and displays of one drive, as the window binds them.
struct TDriveIndicators {
    TIndicatorLamp SYSTEM_OK_LED, DRIVE_RUN_LED, DRIVE_FAULT_LED, START_LED, SLEEP_LED, THRUST_LED, PRECHARGE_LED,
        AUTO_RESTART_LED, SLEEP_BOOST_LED, SETPOINT_BOOST_LED;
    TIndicatorLamp M1M2LED, M3M4LED, MDMEMFLED;
    TIndicatorLamp LOW_FEEDBACK_ALARM_LED, HIGH_FEEDBACK_ALARM_LED, OVER_CYCLING_ALARM_LED, SETPOINT_NOT_MET_ALARM_LED,
        LOSS_OF_PRIME_ALARM_LED;
    TIndicatorLamp PUMP_PROTECTION_FAULT_LED, LOW_FEEDBACK_FAULT_LED, HIGH_FEEDBACK_FAULT_LED,
        PUMP_OVER_CYCLING_FAULT_LED, THERMOSTAT_FAULT_LED, EXT_PUMP_FAULT_LED, LOSS_OF_PRIME_FAULT_LED;
    TIndicatorDisplay dspLowFeedbackTimer1, dspHighFeedbackTimer1, dspSetpointNotMetTimer1, dspPumpoverCyclingTimer1,
        dspPumpoverCyclingCount1, dspLossofPrimeTimer1, dspStartTimer1, dspSleepTimer1, dspSleepBoost1, dspPrecharge1,
        dspAutoRestart1, dspStagingTimer1, dspDestagingTimer1, dspLagFixedTimer1, dspSetpointBoost1;

    void ConnectTo(TTvMaxDrive& Drive);
};
