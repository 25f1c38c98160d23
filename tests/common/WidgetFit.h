#pragma once
// Geometric checks on real windows: texts that do not fit the room their
// widgets give them, texts that other widgets are painted over, and widgets
// that lie over one another. For the tests of windows (header only: it needs
// Qt Widgets).

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

namespace widget_fit
{

// A caption as shown: "&&" shows one ampersand, a single one marks the mnemonic.
inline QString shownText(const QString& caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

// A widget's object name, or its class name when it has none.
inline QString nameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

inline QString describe(const QWidget* w, const QString& text)
{
    return nameOf(w) + QStringLiteral(": \"") + text + u'"';
}

// Whether a one-line text fits a rectangle in a widget's font.
inline bool fits(const QWidget* w, const QString& text, const QRect& room)
{
    const QFontMetrics fm(w->font());
    return fm.horizontalAdvance(text) <= room.width() && fm.height() <= room.height();
}

inline bool vertical(const QTabBar* tabs)
{
    switch (tabs->shape()) {
    case QTabBar::RoundedWest:
    case QTabBar::RoundedEast:
    case QTabBar::TriangularWest:
    case QTabBar::TriangularEast:
        return true;
    default:
        return false;
    }
}

// The width a line edit gives its text: inside its frame, its text margins,
// its side buttons (a clear button) and the two pixels Qt keeps at each end.
inline int lineEditRoom(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QMargins margins = edit->textMargins();
    int room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() - margins.left() -
               margins.right() - 2 * 2;
    for (const QWidget* side : edit->findChildren<const QToolButton*>(Qt::FindDirectChildrenOnly))
        if (side->isVisible())
            room -= side->width();
    return room;
}

// The room a label lays its text out in: inside its contents, its margin and
// its indent; a label with a frame (a style sheet's border too) and no indent
// of its own indents its text by half an "x", as Qt's label does.
inline QRect labelTextRoom(const QLabel* label)
{
    const int m = label->margin();
    QRect room = label->contentsRect().adjusted(m, m, -m, -m);
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0)
        indent = label->fontMetrics().horizontalAdvance(u'x') / 2 - m;
    if (indent > 0) {
        const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + indent);
        if (align & Qt::AlignRight)
            room.setRight(room.right() - indent);
        if (align & Qt::AlignTop)
            room.setTop(room.top() + indent);
        if (align & Qt::AlignBottom)
            room.setBottom(room.bottom() - indent);
    }
    return room;
}

inline void cutTextsOf(const QWidget* w, QStringList& cut)
{
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        const QString text = label->text();
        if (text.isEmpty() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(text))
            return;
        const QRect room = labelTextRoom(label);
        const bool fit =
            label->wordWrap() ? label->heightForWidth(label->width()) <= label->height() : fits(label, text, room);
        if (!fit)
            cut << describe(w, text);
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        if (!button->text().isEmpty() &&
            (button->width() < button->sizeHint().width() || button->height() < button->fontMetrics().height()))
            cut << describe(w, button->text());
    } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        if (!combo->currentText().isEmpty() && !fits(combo, combo->currentText(), field))
            cut << describe(w, combo->currentText());
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        // A combo box's own field is checked with the combo box.
        const QString text = edit->displayText();
        if (!text.isEmpty() && !qobject_cast<const QComboBox*>(edit->parentWidget()) &&
            edit->fontMetrics().horizontalAdvance(text) > lineEditRoom(edit))
            cut << describe(w, text);
    } else if (const auto* tabs = qobject_cast<const QTabBar*>(w)) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i))
                continue;
            const QRect tab = tabs->tabRect(i);
            const QString text = shownText(tabs->tabText(i));
            const bool fit = tabs->rect().contains(tab) && tabs->fontMetrics().horizontalAdvance(text) <=
                                                               (vertical(tabs) ? tab.height() : tab.width());
            if (!fit)
                cut << describe(w, text);
        }
    }
}

// Root and every widget below it.
inline QList<const QWidget*> rootAndBelow(const QWidget* root)
{
    QList<const QWidget*> all{root};
    for (const QWidget* w : root->findChildren<const QWidget*>())
        all << w;
    return all;
}

// The visible labels, buttons, combo boxes, fields and tabs below root (root
// included) whose text is cut, each as "name: "text"".
inline QStringList CutTexts(const QWidget* root)
{
    QStringList cut;
    const QList<const QWidget*> all = rootAndBelow(root);
    for (const QWidget* w : all) {
        if (w->isVisible())
            cutTextsOf(w, cut);
    }
    return cut;
}

// The rectangle of a widget in its window's coordinates.
inline QRect inWindow(const QWidget* w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// The visible widgets of candidates that w lies over (in window coordinates).
inline QStringList Overlapping(const QWidget* w, const QList<const QWidget*>& candidates)
{
    QStringList over;
    for (const QWidget* other : candidates) {
        if (other != w && other->isVisible() && inWindow(w).intersects(inWindow(other)))
            over << nameOf(other);
    }
    return over;
}

// The text a label or button shows (empty for other widgets).
inline QString shownTextOf(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return shownText(label->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return shownText(button->text());
    return {};
}

// Whether holder is the viewport through which a scroll area scrolls child.
inline bool scrollsThrough(const QWidget* holder, const QWidget* child)
{
    const auto* area = holder->parentWidget() ? qobject_cast<const QScrollArea*>(holder->parentWidget()) : nullptr;
    return area && area->viewport() == holder && area->widget() == child;
}

// The part of a widget that the widgets holding it show, in its window's
// coordinates; a scroll area shows all of what it scrolls (Reachable checks
// that its scroll bars reach it).
inline QRect shownRect(const QWidget* w)
{
    QRect shown = inWindow(w);
    for (const QWidget* x = w; !x->isWindow() && x->parentWidget();) {
        const QWidget* child = x;
        x = x->parentWidget();
        if (scrollsThrough(x, child))
            break;
        shown &= inWindow(x);
    }
    return shown;
}

// Where a widget lays out its text, in its window's coordinates: a plain
// label's text where its alignment puts it, a tab bar's tabs, the whole widget
// of a button, field or combo box; empty for a widget that shows no text.
inline QRect textArea(const QWidget* w)
{
    QRect extent;
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        const QString text = label->text();
        if (text.isEmpty())
            return {};
        const QRect room = labelTextRoom(label);
        if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(text)) {
            extent = room;
        } else {
            const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
            extent = label->fontMetrics().boundingRect(room, flags, shownText(text)) & room;
        }
    } else if (const auto* tabs = qobject_cast<const QTabBar*>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                extent |= tabs->tabRect(i);
    } else if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
               qobject_cast<const QComboBox*>(w)) {
        extent = w->rect();
    }
    return extent.isEmpty() ? QRect() : extent.translated(inWindow(w).topLeft());
}

// The part of its text area that a widget shows: what the widgets holding it leave of it.
inline QRect textExtent(const QWidget* w)
{
    return textArea(w) & shownRect(w);
}

// The visible texts below root (root included) that reach out of a widget
// holding them, the window too, and are cut off there.
inline QStringList CutOffTexts(const QWidget* root)
{
    const QList<const QWidget*> all = rootAndBelow(root);
    QStringList cutOff;
    for (const QWidget* w : all)
        if (w->isVisible() && textExtent(w) != textArea(w))
            cutOff << describe(w, shownTextOf(w));
    return cutOff;
}

// Whether other is painted over w (neither holding the other): of the
// children of their closest common holder, the one holding other lies above
// the one holding w.
inline bool paintedOver(const QWidget* other, const QWidget* w)
{
    QList<const QWidget*> chain; // w and the widgets that hold it, up to its window
    for (const QWidget* x = w; x; x = x->isWindow() ? nullptr : x->parentWidget())
        chain << x;
    const QWidget* otherSide = other;
    while (!otherSide->isWindow() && !chain.contains(otherSide->parentWidget()))
        otherSide = otherSide->parentWidget();
    if (otherSide->isWindow())
        return false; // another window
    const QWidget* holder = otherSide->parentWidget();
    const QWidget* wSide = chain.at(chain.indexOf(holder) - 1);
    const QObjectList& stack = holder->children(); // bottom to top
    return stack.indexOf(otherSide) > stack.indexOf(wSide);
}

// Whether a widget paints any pixel of an area (in its window's coordinates):
// it is drawn with its children alone, on a clear picture of the area.
inline bool paintsIn(const QWidget* w, const QRect& area)
{
    const QRect local = area.translated(-inWindow(w).topLeft()) & w->rect();
    if (local.isEmpty())
        return false;
    const qreal ratio = w->devicePixelRatioF();
    QImage picture((QSizeF(local.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    // Drawing changes nothing of the widget.
    const_cast<QWidget*>(w)->render(&picture, QPoint(), QRegion(local), QWidget::DrawChildren);
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(line[x]) != 0)
                return true;
    }
    return false;
}

// The visible texts below root (root included) that a visible widget painted
// over them covers in part, each as "name: "text" under other". Only what a
// widget draws covers: a transparent drawing covers a text only where its
// lines cross it.
inline QStringList CoveredTexts(const QWidget* root)
{
    const QList<const QWidget*> all = rootAndBelow(root);
    QStringList covered;
    for (const QWidget* w : all) {
        if (!w->isVisible())
            continue;
        const QRect extent = textExtent(w);
        if (extent.isEmpty())
            continue;
        for (const QWidget* other : all) {
            if (other == w || !other->isVisible() || w->isAncestorOf(other) || other->isAncestorOf(w) ||
                !shownRect(other).intersects(extent) || !paintedOver(other, w))
                continue;
            if (paintsIn(other, extent & shownRect(other)))
                covered << describe(w, shownTextOf(w)) + QStringLiteral(" under ") + nameOf(other);
        }
    }
    return covered;
}

// Whether a widget lies whole inside every widget that holds it, up to its
// window: no scrolled area's viewport and no window edge cuts any of it off.
inline bool LiesWhole(const QWidget* w)
{
    QRect r = w->rect();
    for (const QWidget* child = w; !child->isWindow() && child->parentWidget(); child = child->parentWidget()) {
        r.translate(child->pos());
        if (!child->parentWidget()->rect().contains(r))
            return false;
    }
    return true;
}

// The visible children of a container that reach outside it (and are cut there).
inline QStringList OutsideOf(const QWidget* container)
{
    QStringList outside;
    for (const QWidget* w : container->findChildren<const QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisible() && !container->rect().contains(w->geometry()))
            outside << nameOf(w);
    }
    return outside;
}

// Whether a user can bring every part of a widget into view: it lies whole
// inside each widget holding it, up to its window, where a scroll area holds
// all of what it scrolls as far as its scroll bars reach.
inline bool Reachable(const QWidget* w)
{
    QRect r = w->rect();
    for (const QWidget* child = w; !child->isWindow() && child->parentWidget(); child = child->parentWidget()) {
        const QWidget* holder = child->parentWidget();
        if (scrollsThrough(holder, child)) {
            const auto* area = static_cast<const QScrollArea*>(holder->parentWidget());
            const QSize reach(holder->width() + area->horizontalScrollBar()->maximum(),
                              holder->height() + area->verticalScrollBar()->maximum());
            if (!QRect(QPoint(0, 0), reach).contains(r)) // r: in the scrolled widget's coordinates
                return false;
            r = QRect(QPoint(0, 0), r.size().boundedTo(holder->size())); // scrolled into view
            continue;
        }
        r.translate(child->pos());
        if (!holder->rect().contains(r))
            return false;
    }
    return true;
}

// The visible controls below root (those that take the focus or a click)
// that a user cannot bring into view.
inline QStringList UnreachableControls(const QWidget* root)
{
    QStringList unreachable;
    for (const QWidget* w : rootAndBelow(root)) {
        const bool control = w->focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton*>(w) ||
                             w->cursor().shape() == Qt::PointingHandCursor;
        const auto* area = qobject_cast<const QScrollArea*>(w);
        if (w->isVisible() && control && !area && !w->isWindow() && !Reachable(w))
            unreachable << nameOf(w);
    }
    return unreachable;
}

// How a shown window lies off the available area of its screen (its client
// area, and the top of its frame where the title bar is); empty when it lies
// inside, or on the test platform's own default screen (unnamed, and no
// screen of a user: the tests' screens carry names).
inline QString OutsideTheScreen(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen || screen->name().isEmpty())
        return {};
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (area.contains(window->geometry()) && frame.top() >= area.top())
        return {};
    return QStringLiteral("%1 lies at %2,%3 %4x%5, off the screen's %6x%7")
        .arg(nameOf(window))
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(area.width())
        .arg(area.height());
}

} // namespace widget_fit
