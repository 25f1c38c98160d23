/*
 * Draws a number with its units on a shaded plate. The setters go through assign and repaint only
 * when it reports a change; setValue also emits valueChanged. Painting sizes the text from the
 * plate height and shrinks it if it is too wide. widthShowingWhole uses the same inset and font,
 * so its result matches what paintEvent draws.
 */
#include "AnalogDisplay.h"

#include "InstrumentLook.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace controls
{

AnalogDisplay::AnalogDisplay(QWidget* parent)
    : Instrument(parent), m_backgroundColor(look::kDisplayBackground), m_textColor(Qt::white)
{
    setClickable(true);
}

QString AnalogDisplay::text() const
{
    // Decimals affect the shown text only; m_value keeps its full precision.
    return look::formatFixed(m_value, m_precision) + m_unitsText;
}

void AnalogDisplay::setValue(double value)
{
    // NaN and infinities are dropped first, so the last finite reading stays on display.
    if (!std::isfinite(value) || !assign(m_value, value))
        return;
    update();
    emit valueChanged(m_value);
}

void AnalogDisplay::setPrecision(int decimals)
{
    if (assign(m_precision, std::clamp(decimals, 0, 10)))
        update();
}

void AnalogDisplay::setUnitsText(const QString& text)
{
    if (assign(m_unitsText, text))
        update();
}

void AnalogDisplay::setBackgroundColor(const QColor& color)
{
    if (assign(m_backgroundColor, color))
        update();
}

void AnalogDisplay::setTextColor(const QColor& color)
{
    if (assign(m_textColor, color))
        update();
}

void AnalogDisplay::setAlignment(Qt::Alignment alignment)
{
    if (assign(m_alignment, alignment))
        update();
}

void AnalogDisplay::setBold(bool bold)
{
    if (assign(m_bold, bold))
        update();
}

double AnalogDisplay::textInset(double plateHeight)
{
    // Grows with the plate but never falls below 3: a height of 10 gives 3, a height of 40 gives
    // 5.8.
    return std::max(2.0, plateHeight * 0.12) + 1;
}

QFont AnalogDisplay::textFont(double plateHeight) const
{
    return look::sizedFont(font(), plateHeight * kTextHeight, m_bold);
}

int AnalogDisplay::widthShowingWhole(const QString& shown) const
{
    // The plate is one pixel smaller than the widget each way, hence the 1 taken here and added
    // back to the width. At height 41 the inset is 5.8, so a text 60 wide needs 60 + 11.6, rounded
    // up to 72, plus 1: 73.
    const double plateHeight = height() - 1;
    const double wide = QFontMetricsF(textFont(plateHeight)).horizontalAdvance(shown);
    return static_cast<int>(std::ceil(wide + 2 * textInset(plateHeight))) + 1;
}

QSize AnalogDisplay::sizeHint() const
{
    // Starts from the widget's font, not its height, so the hint does not depend on the current
    // size.
    const QFontMetrics fm(look::sizedFont(font(), QFontInfo(font()).pixelSize() * 1.3, m_bold));
    return {std::max(50, fm.horizontalAdvance(text()) + 12), fm.height() + 8};
}

void AnalogDisplay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    look::prepare(p);
    // The half pixel puts the one-pixel outline on whole pixels and inside the widget.
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (plate.width() < 4 || plate.height() < 4)
        return;
    const double radius = std::min(3.0, plate.height() * 0.15);

    QLinearGradient shade(plate.topLeft(), plate.bottomLeft());
    shade.setColorAt(0.0, m_backgroundColor.darker(125));
    shade.setColorAt(0.18, m_backgroundColor);
    shade.setColorAt(1.0, m_backgroundColor.lighter(108));
    p.setPen(QPen(look::kSteelDark, 1.0));
    p.setBrush(shade);
    p.drawRoundedRect(plate, radius, radius);

    const QString shown = text();
    const double inset = textInset(plate.height());
    const QRectF area = plate.adjusted(inset, 1, -inset, -1);
    QFont f = textFont(plate.height());
    const double wide = QFontMetricsF(f).horizontalAdvance(shown);
    // Scales the font by the ratio of room to width: on a plate 40 high, a 24.8 pixel text that is
    // 62 wide with room for 50 is drawn at 20.
    if (wide > area.width() && wide > 0)
        f = look::sizedFont(font(), plate.height() * kTextHeight * area.width() / wide, m_bold);
    p.setFont(f);
    p.setPen(isEnabled() ? m_textColor : look::kInkMuted);
    p.drawText(area, static_cast<int>(m_alignment), shown);
}

} // namespace controls
