/*
 * Draws a tool button whose caption is cut to the room left beside its frame and icon. Painting
 * and the minimum size both build on chromeWidth(), and only the style option receives the cut
 * caption, so text() stays whole.
 */
#include "ElidedToolButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <algorithm>

namespace controls
{

namespace
{
const QString kEllipsis = QStringLiteral("\u2026");
constexpr int kLeastShownCharacters = 3;
} // namespace

ElidedToolButton::ElidedToolButton(QWidget* parent) : QToolButton(parent)
{
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
}

int ElidedToolButton::chromeWidth() const
{
    // The floor of 0 covers a size hint narrower than the caption, as when the button shows its
    // icon alone.
    return std::max(0, QToolButton::sizeHint().width() - fontMetrics().horizontalAdvance(text()));
}

QString ElidedToolButton::shownText() const
{
    const QString caption = text();
    const int room = width() - chromeWidth();
    if (fontMetrics().horizontalAdvance(caption) <= room)
        return caption;
    return fontMetrics().elidedText(caption, Qt::ElideRight, std::max(0, room));
}

QSize ElidedToolButton::minimumSizeHint() const
{
    const QSize full = QToolButton::sizeHint();
    const QString least = text().left(kLeastShownCharacters) + kEllipsis;
    // A very short caption plus the ellipsis can be wider than the caption itself, so the full
    // width is the upper limit.
    const int width = std::min(full.width(), chromeWidth() + fontMetrics().horizontalAdvance(least));
    return {width, QToolButton::minimumSizeHint().height()};
}

void ElidedToolButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text = shownText();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

} // namespace controls
