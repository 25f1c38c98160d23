#pragma once
// The program's simulator windows: the forms the start-up creates, their
// global form variables, and the way the main window (and the application
// pickers) show the window of an application code.

#include "SimulatorForm.h"

#include <QString>
#include <cstdint>

// The constant pressure simplex window (application 101).
class TSimTV1A : public TSimulatorForm
{
    Q_OBJECT
public:
    explicit TSimTV1A(TSimulatorUnit* Unit = nullptr, TModelScheduler* SimulatedTime = nullptr,
                      QWidget* parent = nullptr);
    static const TSimulatorWindowTraits& WindowTraits() { return SimplexWindowTraits(); }
};

// The constant pressure submersible window (application 102).
class TSimTV1B : public TSimulatorForm
{
    Q_OBJECT
public:
    explicit TSimTV1B(TSimulatorUnit* Unit = nullptr, TModelScheduler* SimulatedTime = nullptr,
                      QWidget* parent = nullptr);
    static const TSimulatorWindowTraits& WindowTraits() { return SubmersibleWindowTraits(); }
};

// The pump-down level window (application 103).
class TSimTV1C : public TSimulatorForm
{
    Q_OBJECT
public:
    explicit TSimTV1C(TSimulatorUnit* Unit = nullptr, TModelScheduler* SimulatedTime = nullptr,
                      QWidget* parent = nullptr);
    static const TSimulatorWindowTraits& WindowTraits() { return PumpDownLevelWindowTraits(); }
};

// The lag pump window (application 104): one drive with one to three lag pumps on contactors.
class TSimTV2A : public TSimulatorForm
{
    Q_OBJECT
public:
    explicit TSimTV2A(TSimulatorUnit* Unit = nullptr, TModelScheduler* SimulatedTime = nullptr,
                      QWidget* parent = nullptr);
    static const TSimulatorWindowTraits& WindowTraits() { return LagPumpWindowTraits(); }
};

// The duplex window (application 105): two networked drives.
class TSimTV2 : public TSimulatorForm
{
    Q_OBJECT
public:
    explicit TSimTV2(TSimulatorUnit* Unit = nullptr, TModelScheduler* SimulatedTime = nullptr,
                     QWidget* parent = nullptr);
    static const TSimulatorWindowTraits& WindowTraits() { return DuplexWindowTraits(); }
};

// The triplex window (application 106): three networked drives.
class TSimTV3 : public TSimulatorForm
{
    Q_OBJECT
public:
    explicit TSimTV3(TSimulatorUnit* Unit = nullptr, TModelScheduler* SimulatedTime = nullptr,
                     QWidget* parent = nullptr);
    static const TSimulatorWindowTraits& WindowTraits() { return TriplexWindowTraits(); }
};

extern TSimTV1A* SimTV1A;
extern TSimTV1B* SimTV1B;
extern TSimTV1C* SimTV1C;
extern TSimTV2A* SimTV2A;
extern TSimTV2* SimTV2;
extern TSimTV3* SimTV3;

// Creates the form of a start-up step when it is one of the simulator
// windows, the keypad or a form beside them (SimulatorSideForms.h); false
// for any other class.
bool CreateSimulatorStartupForm(const QString& FormClass);
// Frees the forms the start-up created here.
void DestroySimulatorForms();

// The window of an application code (101 to 106), created on the first ask;
// nullptr when the program has none for it.
TSimulatorForm* SimulatorWindowFor(int32_t ApplicationCode);
// Shows that window modally and returns when it is closed; false (and
// nothing shown) when there is no window for the code.
bool ShowSimulatorWindow(int32_t ApplicationCode);
