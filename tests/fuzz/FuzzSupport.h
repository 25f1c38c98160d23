#pragma once
// What every fuzz target needs around it: an offscreen application (no
// widgets) with the program's start-up state and a settings file and folder
// of its own.

#include <QString>
#include <cstdlib>

namespace fuzz
{

// Makes the application once (the corpus replay test has its own already).
void EnsureApplication();
// A folder private to this process.
QString ScratchFolder();

// Stops the process when the program broke a rule it keeps for every input.
inline void Require(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace fuzz
