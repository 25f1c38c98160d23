#include "SimulatorWindowCall.h"

#include "Mainform1.h"
#include "simulators/SimulatorServices.h"
#include "simulators/SimulatorWindows.h"

void ShowApplicationSimulatorWindow(int32_t ApplicationCode)
{
    // The windows' parameter links open the main window's parameter editor.
    if (!SimulatorServices().displayParameterGroup)
        SimulatorServices().displayParameterGroup = [](int32_t Index) {
            if (Mainform1)
                Mainform1->display_parameter_group(Index);
        };
    // Shows the window of the application modally; applications without a window show nothing.
    ShowSimulatorWindow(ApplicationCode);
}
