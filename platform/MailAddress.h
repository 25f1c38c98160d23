#pragma once
// The one check of a mail address the program hands on (to the mail command
// or in a mailto link).

#include <QString>

namespace platform
{

// One address of the form local@domain, with nothing a mail command could read as an option, a
// second address or a part of a mailto link.
bool IsPlainMailAddress(const QString& Address);

} // namespace platform
