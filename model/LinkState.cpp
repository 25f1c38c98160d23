/*
 * Holds two replaceable callbacks, one for the link's state and one for its closed-by-loss flag;
 * the queries call them afresh every time, so no state is cached here.
 */
#include "LinkState.h"

#include <utility>

namespace
{
std::function<LinkState()>& linkStateSource()
{
    // Built on first use, so registering during another file's static initialization is possible.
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

namespace
{
std::function<bool()>& closedByLossSource()
{
    static std::function<bool()> source;
    return source;
}
} // namespace

void SetLinkClosedByLossSource(std::function<bool()> Source)
{
    closedByLossSource() = std::move(Source);
}

bool ProgramLinkClosedByLoss()
{
    const auto& source = closedByLossSource();
    return source && source();
}
