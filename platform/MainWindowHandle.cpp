/*
 * Keeps one replaceable lookup and calls it afresh on each request, so no window pointer is stored
 * here.
 */
#include "MainWindowHandle.h"

namespace
{
std::function<QWidget*()>& mainWindowLookup()
{
    static std::function<QWidget*()> lookup;
    return lookup;
}
} // namespace

void SetMainWindowLookup(std::function<QWidget*()> Lookup)
{
    mainWindowLookup() = std::move(Lookup);
}

QWidget* MainWindowHandle()
{
    const auto& lookup = mainWindowLookup();
    return lookup ? lookup() : nullptr;
}
