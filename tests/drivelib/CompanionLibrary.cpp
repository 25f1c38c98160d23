// A companion library that a drive data library links against and finds
// beside itself (through its run path $ORIGIN).

#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t tvpdep_software_version()
{
    return 1013;
}
