/*
 * A line edit whose size hints are wide enough for a given widest value, measured in the current
 * font and style.
 */
#include "ValueField.h"

#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace controls
{

namespace
{
// The room QLineEdit keeps beside its text at each end, and its cursor.
constexpr int kTextMargin = 2;
constexpr int kCursorWidth = 1;
} // namespace

ValueField::ValueField(const QString& widestValue, QWidget* parent) : QLineEdit(parent), widestValue_(widestValue)
{
}

int ValueField::widthFor(const QString& text) const
{
    const QMargins margins = textMargins();
    const int contents =
        fontMetrics().horizontalAdvance(text) + 2 * kTextMargin + kCursorWidth + margins.left() + margins.right();
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The style adds its frame and padding to the contents: a 40 pixel text without text margins
    // goes in as 45.
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(contents, fontMetrics().height()), this).width();
}

QSize ValueField::sizeHint() const
{
    // Polishing may change the font through a style sheet, so it must come before measuring.
    ensurePolished();
    return {widthFor(widestValue_), QLineEdit::sizeHint().height()};
}

QSize ValueField::minimumSizeHint() const
{
    ensurePolished();
    const QSize least = QLineEdit::minimumSizeHint();
    // Keeps a layout from squeezing the field below its widest value.
    return {std::max(least.width(), widthFor(widestValue_)), least.height()};
}

} // namespace controls
