/*
 * Holds the one shared set of callbacks, created empty on the first call; test a callback before
 * calling it, since an empty std::function throws.
 */
#include "SimulatorServices.h"

TSimulatorServices& SimulatorServices()
{
    static TSimulatorServices services;
    return services;
}
