#pragma once

#include "Instrument.h"

#include <QColor>
#include <QFont>

namespace controls
{

// A numeric readout: the value with a fixed number of decimals and a units
// text after it, on a coloured plate. The text grows with the widget. A click
// emits clicked(); setting the value never does.
class AnalogDisplay : public Instrument
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int precision READ precision WRITE setPrecision)
    Q_PROPERTY(QString unitsText READ unitsText WRITE setUnitsText)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(bool bold READ isBold WRITE setBold)

public:
    explicit AnalogDisplay(QWidget* parent = nullptr);

    double value() const { return m_value; }
    int precision() const { return m_precision; }
    QString unitsText() const { return m_unitsText; }
    QColor backgroundColor() const { return m_backgroundColor; }
    QColor textColor() const { return m_textColor; }
    Qt::Alignment alignment() const { return m_alignment; }
    bool isBold() const { return m_bold; }
    // What the display shows: the value with its decimals, then the units text.
    QString text() const;

    // A value that is not finite is ignored.
    void setValue(double value);
    // Decimals, clamped to 0 ... 10.
    void setPrecision(int decimals);
    // Shown as given, spaces included (" s", " GPM ").
    void setUnitsText(const QString& text);
    void setBackgroundColor(const QColor& color);
    void setTextColor(const QColor& color);
    void setAlignment(Qt::Alignment alignment);
    void setBold(bool bold);

    QSize sizeHint() const override;
    // The width at which the display shows a text at the full size its height gives it.
    int widthShowingWhole(const QString& shown) const;
    QSize minimumSizeHint() const override { return {20, 12}; }

signals:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The text is as high as this share of the plate, inset from its ends.
    static constexpr double kTextHeight = 0.62;
    static double textInset(double plateHeight);
    QFont textFont(double plateHeight) const;

    double m_value = 0.0;
    int m_precision = 0;
    QString m_unitsText;
    QColor m_backgroundColor;
    QColor m_textColor;
    Qt::Alignment m_alignment = Qt::AlignRight | Qt::AlignVCenter;
    bool m_bold = true;
};

} // namespace controls
