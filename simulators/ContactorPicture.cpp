#include "ContactorPicture.h"

#include "controls/InstrumentLook.h"

#include <QPainter>

using namespace controls;

TContactorPicture::TContactorPicture(bool Closed, const QString& Caption, QWidget* parent)
    : QWidget(parent), closed_(Closed), caption_(Caption)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TContactorPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    look::prepare(p);
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(look::kSteelDark, 1.5));
    p.setBrush(look::kSteelLight);
    p.drawRoundedRect(box, 4, 4);

    // The caption and the coil's lamp across the top.
    const double band = std::min(14.0, box.height() / 4);
    p.setPen(look::kInk);
    p.setFont(look::sizedFont(font(), 9, true));
    p.drawText(QRectF(box.left() + 4, box.top() + 1, box.width() - 16, band), Qt::AlignLeft | Qt::AlignVCenter,
               caption_);
    p.setPen(QPen(look::kSteelDark, 1));
    p.setBrush(closed_ ? look::kLedGreen : look::kSteel);
    const double lamp = std::min(8.0, band - 4);
    p.drawEllipse(QRectF(box.right() - lamp - 4, box.top() + (band - lamp) / 2 + 1, lamp, lamp));

    // Three poles: the fixed contact below, the moving one above, joined while closed.
    const double top = box.top() + band + 6;
    const double bottom = box.bottom() - 6;
    const double middle = (top + bottom) / 2;
    const double gap = closed_ ? 0 : (bottom - top) / 6;
    p.setPen(QPen(look::kInk, 2, Qt::SolidLine, Qt::RoundCap));
    for (int k = 0; k < 3; ++k) {
        const double x = box.left() + box.width() * (k + 1) / 4;
        p.drawLine(QPointF(x, top), QPointF(x, middle - 3));
        p.drawLine(QPointF(x, middle + 3), QPointF(x, bottom));
        // The moving contact swings aside while the coil is off.
        p.drawLine(QPointF(x, middle - 3), QPointF(x + gap, middle + 3 - gap / 2));
    }
    // The bar that moves the three contacts together.
    p.setPen(QPen(look::kSteelDark, 1, Qt::DashLine));
    p.drawLine(QPointF(box.left() + box.width() / 4, middle - 5 + (closed_ ? 0 : -2)),
               QPointF(box.left() + box.width() * 3 / 4 + gap, middle - 5 + (closed_ ? 0 : -2)));
}
