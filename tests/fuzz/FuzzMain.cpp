// The libFuzzer entry of one fuzz target; the build names the target's function.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz::EnsureApplication();
    TVSIM_FUZZ_ENTRY(data, size);
    return 0;
}
