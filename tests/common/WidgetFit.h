#pragma once
// Geometric checks on real windows: texts that do not fit the room their
// widgets give them, and widgets that lie over one another. For the tests of
// windows (header only: it needs Qt Widgets).

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStringList>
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

inline void cutTextsOf(const QWidget* w, QStringList& cut)
{
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        const QString text = label->text();
        if (text.isEmpty() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(text))
            return;
        const int inset = 2 * label->margin() + qMax(0, label->indent());
        const QRect room = label->contentsRect().adjusted(0, 0, -inset, 0);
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

// The visible labels, buttons, combo boxes, fields and tabs below root (root
// included) whose text is cut, each as "name: "text"".
inline QStringList CutTexts(const QWidget* root)
{
    QStringList cut;
    QList<const QWidget*> all{root};
    for (const QWidget* w : root->findChildren<const QWidget*>())
        all << w;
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

// The smallest screen the program is made for (a projector, a small laptop).
constexpr int kSmallestScreenWidth = 1024;
constexpr int kSmallestScreenHeight = 768;

// How a shown window lies off the available area of its screen (its client
// area, and the top of its frame where the title bar is); empty when it lies
// inside, or when the screen is smaller than the smallest the program is made
// for (the test platform's own default screen).
inline QString OutsideTheScreen(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return {};
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (area.width() < kSmallestScreenWidth || area.height() < kSmallestScreenHeight ||
        (area.contains(window->geometry()) && frame.top() >= area.top()))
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
