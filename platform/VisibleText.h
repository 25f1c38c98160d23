#pragma once
// Text from outside (a file name, a reply of a device) shown so that what it
// holds can be seen: a character that controls the layout (a line break, a
// tab, a right-to-left override) is written out by its code, "\x0A" or
// "\u202E", instead of acting on the text around it.

#include <QString>

namespace platform {

QString VisibleText(const QString& Text);

} // namespace platform
