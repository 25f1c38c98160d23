/*
 * Keeps the range and position of a progress bar that nobody sees.
 */
#include "DDBStatus.h"

#include <algorithm>
#include <limits>

void TDDBStatusState::SetMaximum(int32_t Maximum)
{
    // A maximum below the minimum pulls the minimum down: 0 to 100 with SetMaximum(-5) becomes -5
    // to -5, and position 0 resets to -6.
    const int32_t minimum = std::min(minimum_, Maximum);
    if (minimum == minimum_ && Maximum == maximum_)
        return;
    minimum_ = minimum;
    maximum_ = std::max(minimum, Maximum);
    if (static_cast<int64_t>(position_) < static_cast<int64_t>(minimum_) - 1 || position_ > maximum_)
        position_ = minimum_ == std::numeric_limits<int32_t>::min() ? minimum_ : minimum_ - 1;
}

void TDDBStatusState::SetPosition(int32_t Position)
{
    // While the range is 0 to 0, any position is taken.
    if ((Position > maximum_ || Position < minimum_) && (maximum_ != 0 || minimum_ != 0))
        return;
    position_ = Position;
}
