#pragma once
// One simulator unit: its variant of the drive model, its one to three drive
// instances (SimDrive1..SimDrive3), the parameter_info of the last parameter
// its model looked up (SimPrmInfo) and the window it shows them in.

#include "SimulatorVariant.h"
#include "TTvMaxDrive.h"
#include "model/DisplayFormatting.h"

#include <array>
#include <memory>

class TSimulatorWindow;

class TSimulatorUnit
{
public:
    explicit TSimulatorUnit(TSimulatorKind Kind);
    TSimulatorUnit(const TSimulatorUnit&) = delete;
    TSimulatorUnit& operator=(const TSimulatorUnit&) = delete;

    const TSimulatorVariant& Variant() const { return *variant_; }
    int32_t DriveCount() const { return variant_->DriveCount; }
    // Drive instance N (1..DriveCount).
    TTvMaxDrive& SimDrive(int32_t N);
    const TTvMaxDrive& SimDrive(int32_t N) const;
    TTvMaxDrive& SimDrive1() { return SimDrive(1); }

    TSimulatorWindow* Window() const { return window_; }
    // The window the model writes to; nullptr runs the model without one.
    void SetWindow(TSimulatorWindow* Window) { window_ = Window; }

    // Copies run command, speeds and pump count between the drives of a
    // networked unit; nothing in the single-drive units.
    void TransferNetworkRecords();
    // Sets the window's slider ranges, precisions and key steps from the mirror.
    void SetupSliderRanges();
    TSliderRanges SliderRanges() const;

    parameter_info SimPrmInfo;

private:
    const TSimulatorVariant* variant_;
    TSimulatorWindow* window_ = nullptr;
    std::array<std::unique_ptr<TTvMaxDrive>, 3> drives_;
};
