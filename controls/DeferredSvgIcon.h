#pragma once
// An icon drawn from SVG bytes that are read when it is first drawn or
// measured, not when it is made: a window with many icons it does not show
// yet starts without reading and parsing them all. The bytes come from the
// caller's reader (one that checks the file), never from a path read here.

#include <QByteArray>
#include <QIcon>
#include <functional>

namespace controls
{

QIcon DeferredSvgIcon(std::function<QByteArray()> read);

// An icon drawn from SVG bytes at once; a null icon when they are no picture.
QIcon SvgIcon(const QByteArray& svg);

} // namespace controls
