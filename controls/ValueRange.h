#pragma once

#include <optional>

namespace controls
{

// A value kept inside a range, the common core of the gauges, sliders and
// knobs. Non-finite input is ignored; a reversed range is put the right way.
class ValueRange
{
public:
    double value() const { return m_value; }
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }

    // Clamps into the range; true when the value changed.
    bool setValue(double value);

    struct Change {
        bool range = false;
        bool value = false; // the value was clamped into the new range
    };
    Change setRange(double minimum, double maximum);
    Change setMinimum(double minimum);
    Change setMaximum(double maximum);

    // Where a value lies in the range, 0 ... 1 (0 for an empty range).
    double fraction(double value) const;
    double valueAt(double fraction) const;

    static double roundTo(double value, int decimals);
    // The value a key moves to (arrows by the small step, pages by the page
    // step, Home and End to the ends); nothing for other keys.
    std::optional<double> valueForKey(int key, double smallStep, double pageStep) const;

private:
    double m_value = 0.0;
    double m_minimum = 0.0;
    double m_maximum = 100.0;
};

} // namespace controls
