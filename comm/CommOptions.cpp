#include "CommOptions.h"

#include "app/Setup.h"

namespace
{

const CommOptionFlags* g_override = nullptr;

// Takes each flag the options record has; a flag it does not (yet) carry keeps its default.
template <typename Options> CommOptionFlags readFlags(const Options& o)
{
    CommOptionFlags f;
    if constexpr (requires { o.AUTO_IGNORE; })
        f.AUTO_IGNORE = o.AUTO_IGNORE;
    if constexpr (requires { o.ERROR_ON_UNKNOW_REGISTER_MATCH; })
        f.ERROR_ON_UNKNOW_REGISTER_MATCH = o.ERROR_ON_UNKNOW_REGISTER_MATCH;
    if constexpr (requires { o.ERROR_ON_OUT_OF_RANGE_MATCH; })
        f.ERROR_ON_OUT_OF_RANGE_MATCH = o.ERROR_ON_OUT_OF_RANGE_MATCH;
    return f;
}

} // namespace

CommOptionFlags CurrentCommOptions()
{
    if (g_override)
        return *g_override;
    if (!PSetup)
        return {};
    return readFlags(static_cast<const TPSetupOptions&>(*PSetup));
}

CommOptionsOverride::CommOptionsOverride(const CommOptionFlags& flags) : previous_(g_override), flags_(flags)
{
    g_override = &flags_;
}

CommOptionsOverride::~CommOptionsOverride()
{
    g_override = previous_;
}
