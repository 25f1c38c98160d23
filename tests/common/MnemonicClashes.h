#pragma once
// The access letters (Alt + the underlined letter) that the visible controls
// of a window claim, and the letters two of them claim at once: such a letter
// only moves the focus between them. A shown ribbon claims the letters of its
// shown tab's commands (folded into a menu or not), which it answers in place
// of their buttons. For the tests of windows (header only: it needs Qt Widgets).

#include "controls/Ribbon.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

namespace mnemonics
{

// The letter a caption claims ("&Open" claims O), upper case; empty for none.
inline QString LetterOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] == u'&') {
            ++i; // "&&" shows one ampersand
            continue;
        }
        return caption.mid(i + 1, 1).toUpper();
    }
    return {};
}

inline QString nameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Each letter the visible controls below root (root included) claim, with
// the controls that claim it as "name "caption"".
inline QMap<QString, QStringList> ClaimedLetters(const QWidget* root)
{
    QMap<QString, QStringList> claims;
    const auto claim = [&claims](const QString& name, const QString& caption) {
        const QString letter = LetterOf(caption);
        if (!letter.isEmpty())
            claims[letter] << name + QStringLiteral(" \"") + caption + u'"';
    };
    QList<const QWidget*> all{root};
    for (const QWidget* w : root->findChildren<const QWidget*>())
        all << w;
    for (const QWidget* w : all) {
        if (!w->isVisible())
            continue;
        if (const auto* ribbon = qobject_cast<const controls::Ribbon*>(w)) {
            for (const QAction* a : ribbon->shownCommands())
                claim(QStringLiteral("ribbon's ") + a->objectName(), a->text());
        } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
            // Only a button that answers its letter (a ribbon's leaves it to the ribbon).
            if (const QKeySequence keys = b->shortcut(); !keys.isEmpty() && keys == QKeySequence::mnemonic(b->text()))
                claim(nameOf(w), b->text());
        } else if (const auto* l = qobject_cast<const QLabel*>(w); l && l->buddy()) {
            claim(nameOf(w), l->text());
        } else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
            claim(nameOf(w), g->title());
        } else if (const auto* tabs = qobject_cast<const QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    claim(nameOf(w), tabs->tabText(i));
        }
    }
    return claims;
}

// The letters claimed twice or more, each as "Alt+S: a "&Scan", b "&Select"".
inline QStringList Clashes(const QWidget* root)
{
    QStringList clashes;
    const QMap<QString, QStringList> claims = ClaimedLetters(root);
    for (auto it = claims.cbegin(); it != claims.cend(); ++it)
        if (it.value().size() > 1)
            clashes << QStringLiteral("Alt+") + it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
    return clashes;
}

} // namespace mnemonics
