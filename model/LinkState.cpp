#include "LinkState.h"

#include <utility>

namespace
{
std::function<LinkState()>& linkStateSource()
{
    static std::function<LinkState()> source;
    return source;
}
} // namespace

void SetLinkStateSource(std::function<LinkState()> Source)
{
    linkStateSource() = std::move(Source);
}

LinkState ProgramLinkState()
{
    const auto& source = linkStateSource();
    return source ? source() : LinkState::Online;
}
