/*
 * Formats numbers and draws the metal, dial and lamp shapes the instruments share. Number text is
 * built with '.' throughout, and the separator, one setting for the whole program, is swapped in
 * at the end. Each draw function wraps its work in save() and restore(), and the two that draw
 * frames return the rect left inside for the caller to fill.
 */
#include "InstrumentLook.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace controls::look
{

namespace
{
QChar g_decimalSeparator = u'.';
}

void setDecimalSeparator(QChar separator)
{
    // A null character brings back '.'.
    g_decimalSeparator = separator.isNull() ? QChar(u'.') : separator;
}

QChar decimalSeparator()
{
    return g_decimalSeparator;
}

QString formatFixed(double value, int decimals)
{
    return formatFixedPadded(value, decimals, 0);
}

QString formatFixedPadded(double value, int decimals, int integerDigits)
{
    if (!std::isfinite(value))
        return QStringLiteral("---");
    decimals = std::clamp(decimals, 0, 10);
    // QString::number() ignores the locale, so the steps below can rely on '.'. In the zero test
    // "-0.00" counts three zeros and the point, 4 of the 4 characters after the sign, and so loses
    // the sign.
    QString text = QString::number(value, 'f', decimals);
    // A value that rounds to zero is shown without a sign ("0.00", not "-0.00").
    if (text.startsWith(u'-') && text.mid(1).count(u'0') + (decimals > 0 ? 1 : 0) == text.size() - 1)
        text.remove(0, 1);
    if (integerDigits > 0) {
        const bool negative = text.startsWith(u'-');
        QString digits = negative ? text.mid(1) : text;
        const qsizetype point = digits.indexOf(u'.');
        // With no decimals there is no point, and the whole text counts as integer digits.
        const qsizetype whole = point < 0 ? digits.size() : point;
        if (whole < integerDigits)
            digits.prepend(QString(integerDigits - whole, u'0'));
        // The sign was set aside so that the zeros go behind it: -3.5 with 2 decimals and 3
        // integer digits becomes "-003.50".
        text = negative ? QStringLiteral("-") + digits : digits;
    }
    // This comes last because the padding above looks for '.'.
    if (g_decimalSeparator != u'.')
        text.replace(u'.', g_decimalSeparator);
    return text;
}

QColor unlit(const QColor& lit)
{
    QColor c = lit.toHsv();
    // A full red of saturation 255 and value 255 becomes saturation 110 and value 85. The floor of
    // 40 keeps dark colours from turning black, and the result is opaque whatever the alpha of
    // lit.
    c.setHsv(c.hue(), std::min(c.saturation(), 110), std::max(40, c.value() / 3));
    return c;
}

QFont sizedFont(const QFont& font, qreal pixelSize, bool bold)
{
    QFont f(font);
    // QFont takes whole pixel sizes above 0 only.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    f.setBold(bold);
    return f;
}

double turned(double angleDegrees, double speedPercent, int elapsedMs)
{
    constexpr double kDegreesPerSecondAtFullSpeed = 720.0;
    // At 50 percent, 100 ms add 36 degrees, so 350 goes to 386 and wraps to 26.
    return std::fmod(angleDegrees + kDegreesPerSecondAtFullSpeed * speedPercent / 100.0 * elapsedMs / 1000.0, 360.0);
}

void prepare(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QRectF drawRoundBezel(QPainter& painter, const QRectF& rect)
{
    // The smaller side sets the circle, which stays centred in a rect that is not square.
    const qreal r = std::min(rect.width(), rect.height()) / 2.0;
    const QPointF c = rect.center();
    painter.save();
    painter.setPen(Qt::NoPen);

    QLinearGradient rim(c.x(), c.y() - r, c.x(), c.y() + r);
    rim.setColorAt(0.0, kSteelLight);
    rim.setColorAt(0.5, kSteel);
    rim.setColorAt(1.0, kSteelDark);
    painter.setBrush(rim);
    painter.drawEllipse(c, r, r);

    // This gradient runs dark to light, against the rim's light to dark, which makes the ring look
    // hollowed.
    const qreal r2 = r * 0.93;
    QLinearGradient inner(c.x(), c.y() - r2, c.x(), c.y() + r2);
    inner.setColorAt(0.0, kSteelDark);
    inner.setColorAt(1.0, kSteelLight);
    painter.setBrush(inner);
    painter.drawEllipse(c, r2, r2);

    const qreal rf = r * 0.89;
    // The centre sits 0.3 rf above the middle, so a radius of 1.3 rf ends exactly at the bottom
    // edge of the face.
    QRadialGradient face(c.x(), c.y() - rf * 0.3, rf * 1.3);
    face.setColorAt(0.0, kFace);
    face.setColorAt(1.0, kFaceEdge);
    painter.setBrush(face);
    painter.drawEllipse(c, rf, rf);
    painter.restore();
    return QRectF(c.x() - rf, c.y() - rf, 2 * rf, 2 * rf);
}

QRectF drawPanelFrame(QPainter& painter, const QRectF& rect, qreal radius)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    QLinearGradient rim(rect.topLeft(), rect.bottomLeft());
    rim.setColorAt(0.0, kSteelLight);
    rim.setColorAt(1.0, kSteelDark);
    painter.setBrush(rim);
    painter.drawRoundedRect(rect, radius, radius);
    // The inset is 6 percent of the smaller side, 3 for a 100 by 50 rect, and at least 1 so that a
    // small frame still shows a rim.
    const qreal inset = std::max<qreal>(1.0, std::min(rect.width(), rect.height()) * 0.06);
    const QRectF inner = rect.adjusted(inset, inset, -inset, -inset);
    painter.restore();
    return inner;
}

void drawLamp(QPainter& painter, const QRectF& rect, const QColor& lit, const QColor& unlitColor, bool on)
{
    const qreal r = std::min(rect.width(), rect.height()) / 2.0;
    const QPointF c = rect.center();
    painter.save();
    painter.setPen(Qt::NoPen);

    // Bezel ring.
    QLinearGradient ring(c.x(), c.y() - r, c.x(), c.y() + r);
    ring.setColorAt(0.0, kSteelDark);
    ring.setColorAt(1.0, kSteelLight);
    painter.setBrush(ring);
    painter.drawEllipse(c, r, r);

    const qreal rd = r * 0.78;
    const QColor base = on ? lit : unlitColor;
    // The bright centre lies about 0.39 rd up and to the left, so 1.4 rd just reaches the far edge
    // of the dome.
    QRadialGradient dome(c.x() - rd * 0.25, c.y() - rd * 0.3, rd * 1.4);
    dome.setColorAt(0.0, on ? base.lighter(165) : base.lighter(130));
    dome.setColorAt(0.55, base);
    dome.setColorAt(1.0, base.darker(on ? 150 : 170));
    painter.setBrush(dome);
    painter.drawEllipse(c, rd, rd);

    // Specular highlight.
    QRadialGradient spot(c.x() - rd * 0.3, c.y() - rd * 0.42, rd * 0.55);
    spot.setColorAt(0.0, QColor(255, 255, 255, on ? 200 : 120));
    spot.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setBrush(spot);
    painter.drawEllipse(QPointF(c.x() - rd * 0.3, c.y() - rd * 0.42), rd * 0.55, rd * 0.42);
    painter.restore();
}

} // namespace controls::look
