/*
 * Supplies the communication error options from the setup options, unless an override object is
 * alive.
 */
#include "CommOptions.h"

#include "model/SetupOptions.h"

namespace
{
const CommOptionFlags* g_override = nullptr;
} // namespace

CommOptionFlags CurrentCommOptions()
{
    if (g_override)
        return *g_override;
    const TPSetupOptions& o = SetupOptions();
    return {o.AUTO_IGNORE, o.ERROR_ON_UNKNOW_REGISTER_MATCH, o.ERROR_ON_OUT_OF_RANGE_MATCH};
}

CommOptionsOverride::CommOptionsOverride(const CommOptionFlags& flags) : previous_(g_override), flags_(flags)
{
    g_override = &flags_;
}

CommOptionsOverride::~CommOptionsOverride()
{
    // Restoring the previous pointer lets overrides nest, provided they end in reverse order.
    g_override = previous_;
}
