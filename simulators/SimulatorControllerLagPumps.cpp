// The parts of the window logic that only the lag pump window has: the
// number of lag pumps the user chooses, the pump system shown for it, the
// contactor pictures the model switches, and the motor timer that turns the
// lag pumps' motors and shows their flow.

#include "SimulatorController.h"

#include "model/DriveRecords.h"
#include "model/SharedHelpers.h"
#include "pumpmodel/StatusBits.h"

#include <algorithm>
#include <vector>

namespace
{

// The contactor pictures' own size (design pixels).
constexpr int32_t kContactorImageWidth = 44;
constexpr int32_t kContactorImageHeight = 60;

// The components of the pump system by the number of lag pumps: shown with
// one, two and three. Each lag pump's casing and caption go with its motor.
struct LagLayoutRow {
    std::vector<const char*> names;
    bool shown[3];
};
const std::vector<LagLayoutRow>& LagPumpLayout()
{
    static const std::vector<LagLayoutRow> rows = {
        {{"PUMP3_MODE1", "MOTOR3_MODE1A", "Pump3", "lblPump3", "Pump3_Pipe01", "Pump3_Pipe02", "Pump2_Pipe03"},
         {false, true, true}},
        {{"PUMP4_MODE1", "MOTOR4_MODE1A", "Pump4", "lblPump4", "Pump4_Pipe01", "Pump4_Pipe02", "Pump3_Pipe03",
          "Pump4_Pipe03"},
         {false, false, true}},
        {{"Pump3_pipe04"}, {false, true, false}},
        {{"Pump2_Pipe04"}, {true, false, false}},
        {{"imgContactor1Off"}, {true, true, true}},
        {{"imgContactor2Off"}, {false, true, true}},
        {{"imgContactor3Off"}, {false, false, true}},
        {{"imgContactor1On", "imgContactor2On", "imgContactor3On"}, {false, false, false}},
    };
    return rows;
}

// The contactors of lag pumps 2, 3 and 4.
constexpr uint16_t kLagPumpMasks[3] = {mux::Pump2, mux::Pump3, mux::Pump4};

} // namespace

QString TSimulatorController::ContactorImageName(int32_t K, bool OnImage)
{
    return QStringLiteral("imgContactor%1%2").arg(K).arg(OnImage ? QStringLiteral("On") : QStringLiteral("Off"));
}

bool TSimulatorController::ContactorImageVisible(int32_t K, bool OnImage) const
{
    return Controls.Shown.value(ContactorImageName(K, OnImage), false);
}

void TSimulatorController::SetContactorImageVisible(int32_t K, bool OnImage, bool Visible)
{
    Controls.Shown.insert(ContactorImageName(K, OnImage), Visible);
}

bool TSimulatorController::SetpointBoostActive() const
{
    return is_bit_on(SimDrive1().pump_control2, pc2::SetpointBoost);
}

void TSimulatorController::ShowLagPumpSystem()
{
    TSimulatorControls& c = Controls;
    TTvMaxDrive& d = SimDrive1();
    // The pictures of the project's drive series; another series hides none.
    const int32_t record = d.DriveRecordIndex;
    const int32_t series = (record >= 1 && record <= kMaxDrives) ? DriveRecord(record).Inverter_Series_ID : 0;
    OneBased<bool, 3>* pictures = nullptr;
    if (series == 352) {
        c.ImgPumpTvOmni = {};
        pictures = &c.ImgPump;
    } else if (series == 357) {
        c.ImgPump = {};
        pictures = &c.ImgPumpTvOmni;
    }
    c.Picture = series == 357 ? TDrivePicture::TvOMNI : TDrivePicture::TvMax;

    // The number of lag pumps: any other than 1 or 2 shows three.
    double v = 0;
    d.parameter_actual_value(u'P', u'3', 0, v);
    const int32_t lagPumps = RoundHalfAway(v);
    const int32_t n = (lagPumps == 1 || lagPumps == 2) ? lagPumps : 3;
    c.LagPumpsItemIndex = n - 1;
    // The picture with n lag pumps and the drive's own pump.
    if (pictures)
        for (int32_t k = 1; k <= 3; ++k)
            (*pictures)[k] = k == n;
    for (const LagLayoutRow& row : LagPumpLayout())
        for (const char* name : row.names)
            c.Shown.insert(QString::fromLatin1(name), row.shown[n - 1]);

    // Half of the drive's motor current, as in the other windows.
    const double half = c.Output_Current.Max / 2;
    c.Output_Current.Position = Clamped(c.Output_Current, half);
    c.Output_CurrentValve.Position = Clamped(c.Output_CurrentValve, half);
    Output_CurrentPositionChange();
    ValvePercentPositionChange();
}

void TSimulatorController::SizeContactorImages()
{
    Controls.ContactorImageSize =
        QSize(RoundHalfAway(kContactorImageWidth * WidthRatio), RoundHalfAway(kContactorImageHeight * HeightRatio));
}

void TSimulatorController::LagPumpsChange(int32_t ItemIndex)
{
    // Only while the pump stands: the scan enables the selector.
    if (!Controls.LagPumpsEnabled || ItemIndex < 0 || ItemIndex > 2)
        return;
    Controls.LagPumpsItemIndex = ItemIndex;
    SimDrive1().set_parameter_actual_value(u'P', u'3', 0, ItemIndex + 1);
    // The simulation starts again with the new pump system, without the information page.
    boolShowInfoOnShow = false;
    FormShow();
    boolShowInfoOnShow = true;
}

void TSimulatorController::LagPumpTimer()
{
    TSimulatorControls& c = Controls;
    TTvMaxDrive& d = SimDrive1();
    // The motors turn while their lamps are lit (as the last tick left them).
    for (int32_t k = 1; k <= 4; ++k)
        c.LagPump[k].MotorTurning = c.LagPump[k].Running;
    c.MotorTurning = c.LagPump[1].MotorTurning;
    c.FOUT1.Value = d.Fout1Value;
    ShowFlow();
    c.MOTORRPM_OUTPUT1.Value = d.motor_rpm;
    unit_.TransferNetworkRecords();

    // The main pipes carry the drive's pump, whatever the valve; a lag pump runs at full speed.
    const double valve = c.ValvePercent.Position;
    const double f = d.output_frequency_perc;
    c.PipeFlowInterval = RoundHalfAway(100 - valve / 100 * f + 1);
    c.PipesFlowing = f > 0;
    for (int32_t k = 2; k <= 4; ++k) {
        TSimLagPump& pump = c.LagPump[k];
        pump.PipesFlowing = is_bit_on(d.multiplex_control, kLagPumpMasks[k - 2]);
        if (pump.PipesFlowing)
            pump.PipeFlowInterval = RoundHalfAway(101 - valve);
    }

    c.LagPump[1].Running = is_bit_on(d.inv_sts_case, inv::Running);
    for (int32_t k = 2; k <= 4; ++k)
        c.LagPump[k].Running = is_bit_on(d.multiplex_control, kLagPumpMasks[k - 2]);
}
