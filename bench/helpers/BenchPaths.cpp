/*
 * Returns paths that the build fixes through two macros.
 */
#include "BenchPaths.h"

const char* BenchProgramFolder()
{
    return TVSIM_BENCH_PROGRAM_FOLDER;
}

const char* BenchBareWindowProgram()
{
    return TVSIM_BENCH_BARE_WINDOW;
}
