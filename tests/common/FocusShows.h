#pragma once
// Whether the widgets of a window show the focus: each widget that Tab
// reaches looks different with the focus than without it. A field with a text
// cursor is looked at on its frame alone, for its blinking cursor is no sign
// one sees at a glance. For the tests of windows (header only: it needs Qt
// Widgets).

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

namespace focus_shows
{

inline bool showsTextCursor(const QWidget* w)
{
    const auto* combo = qobject_cast<const QComboBox*>(w);
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) || (combo && combo->isEditable());
}

// The widget's picture; a field with a text cursor with all but its outer frame blanked.
inline QImage pictureOf(QWidget* w)
{
    QImage image = w->grab().toImage();
    if (showsTextCursor(w)) {
        QPainter p(&image); // paints in the widget's own pixels, as the picture keeps its scale
        p.fillRect(w->rect().adjusted(3, 3, -3, -3), Qt::black);
    }
    return image;
}

// Whether the widget looks different with the focus (given as Tab gives it) than without it.
inline bool ShowsFocus(QWidget* w)
{
    // The window's mark of a focus moved by the keys, which a style's focus frames follow.
    w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    if (w->hasFocus())
        w->clearFocus();
    const QImage without = pictureOf(w);
    w->setFocus(Qt::TabFocusReason);
    if (!w->hasFocus())
        return true; // it takes no focus now: nothing to show
    const QImage with = pictureOf(w);
    w->clearFocus();
    return with != without;
}

inline QString nameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The widgets below root, shown and enabled, that Tab reaches and that show no focus.
inline QStringList WithoutVisibleFocus(QWidget* root)
{
    QStringList faults;
    QWidget* before = QApplication::focusWidget();
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() ||
            w->width() <= 0 || w->height() <= 0)
            continue;
        if (!ShowsFocus(w))
            faults << nameOf(w) + QStringLiteral(" (") + QString::fromLatin1(w->metaObject()->className()) + u')';
    }
    if (before)
        before->setFocus(Qt::OtherFocusReason);
    return faults;
}

} // namespace focus_shows
