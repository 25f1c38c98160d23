#pragma once
// The forms the start-up creates beside the simulator windows: the simulator
// information dialog (TSimInformation), the older simulator window (TSimTV1)
// and the application list's form (TDDBApp).

#include <QString>

// Creates the form of that class when it is one of them (once); false for another class.
bool CreateSimulatorSideForm(const QString& FormClass);
void DestroySimulatorSideForms();
