#pragma once
// Whether a key press types a character into a field, rather than being an
// editing or moving key (Backspace, Delete, Enter, Escape, Tab, the arrows,
// Home, End, Ctrl+A/C/V/X/Z). The key filters of fields stop only the typed
// characters they refuse and let every other key do its work.

#include <QKeyEvent>

namespace controls
{

inline bool TypesCharacter(const QKeyEvent& Key)
{
    const QString t = Key.text();
    if (t.isEmpty() || t.at(0).unicode() < 0x20 || t.at(0).unicode() == 0x7F)
        return false;
    // Ctrl with a letter is a command; Ctrl+Alt (AltGr on some keyboards) types.
    const Qt::KeyboardModifiers m = Key.modifiers();
    return !(m & (Qt::ControlModifier | Qt::MetaModifier)) || (m & Qt::AltModifier);
}

} // namespace controls
