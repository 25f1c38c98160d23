#pragma once

#include <QChar>
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// The common look of the instruments: one palette and a few drawing helpers,
// so that gauges, pipes and lamps of every window belong together.
namespace controls::look
{

// Palette.
inline const QColor kSteelDark{0x2b, 0x33, 0x3b};
inline const QColor kSteel{0x7d, 0x8a, 0x96};
inline const QColor kSteelLight{0xd9, 0xdf, 0xe4};
inline const QColor kFace{0xfb, 0xfb, 0xf8};
inline const QColor kFaceEdge{0xdc, 0xdf, 0xe2};
inline const QColor kInk{0x1d, 0x23, 0x29};
inline const QColor kInkMuted{0x5b, 0x66, 0x70};
inline const QColor kNeedle{0xd3, 0x2f, 0x2f};
inline const QColor kWater{0x1c, 0x6f, 0xc4};
inline const QColor kWaterLight{0xa8, 0xdc, 0xff};
inline const QColor kLedGreen{0x2e, 0xd8, 0x4a};
inline const QColor kLedRed{0xf0, 0x3a, 0x32};
inline const QColor kLedYellow{0xff, 0xd5, 0x2e};
inline const QColor kAccentBlue{0x1f, 0x5f, 0xb8};
inline const QColor kDisplayBackground{0x17, 0x1f, 0x28};

// Formatting of numbers in the program's decimal separator ('.' until set).
void setDecimalSeparator(QChar separator);
QChar decimalSeparator();
// Fixed-point text with that many decimals; "---" for a value that is not finite.
QString formatFixed(double value, int decimals);
// The same, with at least integerDigits digits before the separator ("000.00").
QString formatFixedPadded(double value, int decimals, int integerDigits);

// The colour of an unlit lamp of the given lit colour.
QColor unlit(const QColor& lit);

// A copy of font with a pixel size (never below 1) and weight.
QFont sizedFont(const QFont& font, qreal pixelSize, bool bold = false);

// A rotor's angle after elapsedMs at speedPercent of full speed (two turns a second), 0 ... 360.
double turned(double angleDegrees, double speedPercent, int elapsedMs);

// A painter set up for crisp vector drawing.
void prepare(QPainter& painter);

// A round metal bezel filling rect, and the face inside it; returns the face rect.
QRectF drawRoundBezel(QPainter& painter, const QRectF& rect);
// A rounded metal frame filling rect; returns the inner rect.
QRectF drawPanelFrame(QPainter& painter, const QRectF& rect, qreal radius);
// A domed lamp: lit with a glow, unlit dark.
void drawLamp(QPainter& painter, const QRectF& rect, const QColor& lit, const QColor& unlitColor, bool on);

} // namespace controls::look
