/*
 * Defines the three window flags, all false until a window sets them.
 */
#include "PanelFlags.h"

bool Operator_Panel_Active = false;
bool Monitor_Panel_Active = false;
bool Monitor_Running = false;
