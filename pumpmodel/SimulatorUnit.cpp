#include "SimulatorUnit.h"

#include "ModelNumbers.h"

#include "SimulatorView.h"
#include "model/SharedHelpers.h"

#include <stdexcept>

TSimulatorUnit::TSimulatorUnit(TSimulatorKind Kind) : variant_(&SimulatorVariantOf(Kind))
{
    for (int32_t n = 0; n < variant_->DriveCount; ++n) {
        drives_[static_cast<std::size_t>(n)] = std::make_unique<TTvMaxDrive>();
        drives_[static_cast<std::size_t>(n)]->Unit = this;
    }
}

TTvMaxDrive& TSimulatorUnit::SimDrive(int32_t N)
{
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
}

namespace
{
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
    const TTvMaxDrive& last = SimDrive(DriveCount());
    const TTvMaxDrive& first = SimDrive(1);
    TSliderRanges r;
    const int32_t d = RoundHalfAway(last.FeedbackResolution);
    r.SetPointMax = last.feedback_range;
    r.SetPointPrecision = d;
    r.SetpointGaugeMin = 0;
    r.SetpointGaugeMax = last.feedback_range;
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
