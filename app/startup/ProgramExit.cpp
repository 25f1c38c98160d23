/*
 * Flushes the open C output streams first, because _Exit() may not.
 */
#include "ProgramExit.h"

#include <cstdio>
#include <cstdlib>

void EndProgramProcess(int code)
{
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    std::exit(code);
#else
    std::_Exit(code);
#endif
}
