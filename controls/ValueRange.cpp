/*
 * Holds the arithmetic of a bounded value and reports what changed, so that callers know when to
 * repaint or signal. Both single-limit setters go through setRange(), which stores the limits in
 * order and then clamps the value; std::clamp needs that order. valueForKey() only proposes a
 * target, which may lie outside the range until setValue() clamps it.
 */
#include "ValueRange.h"

#include <Qt>
#include <algorithm>
#include <cmath>
#include <utility>

namespace controls
{

bool ValueRange::setValue(double value)
{
    if (!std::isfinite(value))
        return false;
    value = std::clamp(value, m_minimum, m_maximum);
    if (value == m_value)
        return false;
    m_value = value;
    return true;
}

ValueRange::Change ValueRange::setRange(double minimum, double maximum)
{
    Change change;
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return change;
    if (maximum < minimum)
        std::swap(minimum, maximum);
    if (minimum == m_minimum && maximum == m_maximum)
        return change;
    m_minimum = minimum;
    m_maximum = maximum;
    change.range = true;
    // Setting the value again clamps it: 80 in a new range of 0 ... 50 becomes 50 and reports
    // true.
    change.value = setValue(m_value);
    return change;
}

ValueRange::Change ValueRange::setMinimum(double minimum)
{
    // A minimum above the maximum takes the maximum along: 120 on 0 ... 100 gives 120 ... 120.
    return setRange(minimum, std::max(minimum, m_maximum));
}

ValueRange::Change ValueRange::setMaximum(double maximum)
{
    return setRange(std::min(m_minimum, maximum), maximum);
}

double ValueRange::fraction(double value) const
{
    const double span = m_maximum - m_minimum;
    if (!(span > 0.0) || !std::isfinite(value))
        return 0.0;
    return std::clamp((value - m_minimum) / span, 0.0, 1.0);
}

double ValueRange::valueAt(double fraction) const
{
    return m_minimum + std::clamp(fraction, 0.0, 1.0) * (m_maximum - m_minimum);
}

double ValueRange::roundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

std::optional<double> ValueRange::valueForKey(int key, double smallStep, double pageStep) const
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        return m_value + smallStep;
    case Qt::Key_Down:
    case Qt::Key_Left:
        return m_value - smallStep;
    case Qt::Key_PageUp:
        return m_value + pageStep;
    case Qt::Key_PageDown:
        return m_value - pageStep;
    case Qt::Key_Home:
        return m_minimum;
    case Qt::Key_End:
        return m_maximum;
    default:
        return std::nullopt;
    }
}

} // namespace controls
