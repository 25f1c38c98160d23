#pragma once

#include "Instrument.h"
#include "ValueRange.h"

namespace controls
{

// An instrument the user sets: a value clamped to a range, the label
// precision that is also the grain of dragged values, and the small and page
// steps of the wheel and the arrow and page keys. Every change emits
// valueChanged(); only the user's moves also emit valueEdited().
class ValueInstrument : public Instrument
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int precision READ precision WRITE setPrecision)
    Q_PROPERTY(double smallStep READ smallStep WRITE setSmallStep)
    Q_PROPERTY(double pageStep READ pageStep WRITE setPageStep)

public:
    explicit ValueInstrument(QWidget* parent = nullptr);

    double value() const { return m_range.value(); }
    double minimum() const { return m_range.minimum(); }
    double maximum() const { return m_range.maximum(); }
    int precision() const { return m_precision; }
    double smallStep() const { return m_smallStep; }
    double pageStep() const { return m_pageStep; }

    // Clamped to the range; programmatic changes never emit valueEdited().
    void setValue(double value);
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    void setRange(double minimum, double maximum);
    // Decimals of the labels (0 ... 6).
    void setPrecision(int decimals);
    void setSmallStep(double step);
    void setPageStep(double step);

signals:
    void valueChanged(double value);
    void valueEdited(double value);

protected:
    const ValueRange& range() const { return m_range; }
    // A move by the user: emits valueEdited() as well.
    void setValueByUser(double value, bool snapToPrecision);
    // The range or the precision changed what the scale shows.
    virtual void scaleChanged() { update(); }

    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rangeChanged(ValueRange::Change change);

    ValueRange m_range;
    int m_precision = 0;
    double m_smallStep = 1.0;
    double m_pageStep = 10.0;
};

} // namespace controls
