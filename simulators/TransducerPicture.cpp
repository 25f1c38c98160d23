/*
 * Paints a level sensor and its cable on top of the tank drawing. SetScene stores the wire end and
 * the tank in the parent's pixels and sizes the widget around what will be drawn; paintEvent then
 * draws in those same parent coordinates. Both use the same offsets from the tank, so a change to
 * the drawing may need a change to the area in SetScene, or parts will be clipped.
 */
#include "TransducerPicture.h"

#include "controls/InstrumentLook.h"

#include <QPainter>
#include <QPainterPath>

using namespace controls;

namespace
{
// The cable's way along the tank's left wall.
constexpr int kWallGap = 12;
} // namespace

TTransducerPicture::TTransducerPicture(Kind Which, QWidget* parent) : QWidget(parent), kind_(Which)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt fills no background, so the tank drawing of the parent stays visible around the cable.
    setAttribute(Qt::WA_NoSystemBackground);
}

void TTransducerPicture::SetScene(const QPoint& WireEnd, const QRect& Tank)
{
    wireEnd_ = WireEnd;
    tank_ = Tank;
    const int cx = Tank.center().x();
    QRect area;
    // The rectangle runs from the wire end rightwards, so the wire must end left of the tank's
    // middle. For an ultrasonic sensor with the wire end at (20, 350), tank top 200 and middle x
    // 199, it spans (20, 170) to (309, 350). The 30 above holds the bracket, and the 110 to the
    // right holds the caption.
    if (kind_ == Kind::Submersible)
        area = QRect(QPoint(WireEnd.x(), Tank.top()), QPoint(cx, Tank.bottom()));
    else
        area = QRect(QPoint(WireEnd.x(), Tank.top() - 30), QPoint(cx + 110, std::max(WireEnd.y(), Tank.top() + 70)));
    // Four pixels on each side keep the width of the pens from being cut off at the edge.
    setGeometry(area.adjusted(-4, -4, 4, 4));
    // Needed when the geometry comes out the same, since setGeometry then causes no repaint.
    update();
}

void TTransducerPicture::paintEvent(QPaintEvent*)
{
    // Before the first SetScene the tank is an empty rectangle and nothing is drawn.
    if (tank_.isEmpty())
        return;
    QPainter p(this);
    look::prepare(p);
    // Moves the origin to the parent's, so the stored points can be used without conversion.
    p.translate(-pos());
    const QPointF start = wireEnd_;
    const double wall = tank_.left() - kWallGap;
    const double cx = tank_.center().x();
    QPainterPath cable(start);
    cable.lineTo(wall, start.y());
    const QPen cablePen(QColor(0x3a, 0x44, 0x4e), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    if (kind_ == Kind::Submersible) {
        // Over the rim, down inside the wall and along the bottom to the sensor.
        const double rim = tank_.top() + 8;
        // With a tank top of 200, bottom of 499 and middle x of 199, the cable crosses at y 208,
        // drops at x 129 to y 484 and ends at x 149.
        const double bottom = tank_.bottom() - 15;
        const double down = cx - 70;
        cable.lineTo(wall, rim);
        cable.lineTo(down, rim);
        cable.lineTo(down, bottom);
        cable.lineTo(cx - 50, bottom);
        p.setPen(cablePen);
        // A path that is left open would still be filled as if closed, hence no brush for the
        // cable.
        p.setBrush(Qt::NoBrush);
        p.drawPath(cable);
        // Starts where the cable ends and is centred on it: 7 above and 7 below. The corner radius
        // of 7 is half the height, which makes the ends round.
        const QRectF body(cx - 50, bottom - 7, 44, 14);
        QLinearGradient shade(body.topLeft(), body.bottomLeft());
        shade.setColorAt(0, look::kSteelLight);
        shade.setColorAt(1, look::kSteel.darker(120));
        p.setPen(QPen(look::kSteelDark, 1.5));
        p.setBrush(shade);
        p.drawRoundedRect(body, 7, 7);
        p.setBrush(look::kSteelDark);
        p.drawRect(QRectF(body.right() - 6, body.top() + 3, 5, body.height() - 6));
        return;
    }

    // Up past the rim and across to a head hanging over the middle of the tank.
    const double over = tank_.top() - 18;
    // The head hangs 28 pixels below the horizontal run, which passes 18 above the tank's top.
    const double head = tank_.top() + 10;
    cable.lineTo(wall, over);
    cable.lineTo(cx, over);
    cable.lineTo(cx, head);
    p.setPen(cablePen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(cable);
    // The bracket across the rim.
    p.setPen(QPen(look::kSteelDark, 4, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(cx - 30, over), QPointF(cx + 30, over));
    // The head, its face down, and the sound it sends to the water.
    QPainterPath body;
    body.moveTo(cx - 10, head);
    body.lineTo(cx + 10, head);
    body.lineTo(cx + 18, head + 22);
    body.lineTo(cx - 18, head + 22);
    body.closeSubpath();
    QLinearGradient shade(QPointF(cx - 18, 0), QPointF(cx + 18, 0));
    shade.setColorAt(0, look::kSteel);
    shade.setColorAt(0.4, look::kSteelLight);
    shade.setColorAt(1, look::kSteel.darker(130));
    p.setPen(QPen(look::kSteelDark, 1.5));
    p.setBrush(shade);
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(look::kAccentBlue, 1.5, Qt::DashLine));
    // Angles are in sixteenths of a degree: from 200 over 140 degrees, which is the lower part of
    // each ellipse. The widths grow from 32 to 56, and the last one ends at head + 40, inside the
    // area set in SetScene.
    for (int k = 1; k <= 3; ++k)
        p.drawArc(QRectF(cx - 10 - 6 * k, head + 18 + 4 * k, 20 + 12 * k, 10), 200 * 16, 140 * 16);
    p.setPen(look::kInk);
    p.setFont(look::sizedFont(font(), 10, true));
    p.drawText(QPointF(cx + 24, head + 16), QStringLiteral("ULTRASONIC"));
}
