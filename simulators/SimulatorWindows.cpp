/*
 * Owns the program's simulator windows through one global pointer per window, which is null until
 * the window is created. A window comes into being either by class name, through
 * CreateSimulatorStartupForm, or by application code, through SimulatorWindowFor, which turns the
 * code into a class name and takes the same path. ShowSimulatorWindow builds on that and runs the
 * window modally. DestroySimulatorForms frees everything and clears the pointers, so a later
 * request would build new forms.
 */
#include "SimulatorWindows.h"

#include "Keypad.h"
#include "SimulatorSideForms.h"
#include "controls/InstrumentLook.h"
#include "model/ProgramGlobals.h"
#include "model/SharedHelpers.h"

TSimTV1A* SimTV1A = nullptr;
TSimTV1B* SimTV1B = nullptr;
TSimTV1C* SimTV1C = nullptr;
TSimTV2A* SimTV2A = nullptr;
TSimTV2* SimTV2 = nullptr;
TSimTV3* SimTV3 = nullptr;

// The window classes add no behaviour of their own in their constructors: each picks its traits
// and its layout, and these two must belong to the same window.
TSimTV1A::TSimTV1A(TSimulatorUnit* Unit, TModelScheduler* SimulatedTime, QWidget* parent)
    : TSimulatorForm(SimplexWindowTraits(), SimplexWindowLayout(), Unit, SimulatedTime, parent)
{
}

TSimTV1B::TSimTV1B(TSimulatorUnit* Unit, TModelScheduler* SimulatedTime, QWidget* parent)
    : TSimulatorForm(SubmersibleWindowTraits(), SubmersibleWindowLayout(), Unit, SimulatedTime, parent)
{
}

TSimTV1C::TSimTV1C(TSimulatorUnit* Unit, TModelScheduler* SimulatedTime, QWidget* parent)
    : TSimulatorForm(PumpDownLevelWindowTraits(), PumpDownLevelWindowLayout(), Unit, SimulatedTime, parent)
{
}

TSimTV2A::TSimTV2A(TSimulatorUnit* Unit, TModelScheduler* SimulatedTime, QWidget* parent)
    : TSimulatorForm(LagPumpWindowTraits(), LagPumpWindowLayout(), Unit, SimulatedTime, parent)
{
}

TSimTV2::TSimTV2(TSimulatorUnit* Unit, TModelScheduler* SimulatedTime, QWidget* parent)
    : TSimulatorForm(DuplexWindowTraits(), DuplexWindowLayout(), Unit, SimulatedTime, parent)
{
}

TSimTV3::TSimTV3(TSimulatorUnit* Unit, TModelScheduler* SimulatedTime, QWidget* parent)
    : TSimulatorForm(TriplexWindowTraits(), TriplexWindowLayout(), Unit, SimulatedTime, parent)
{
}

namespace
{

// The instruments format numbers with the user's decimal separator.
void InitializeInstrumentLocale()
{
    // Set once per process and not cleared by DestroySimulatorForms, so the separator in force
    // when the first window is created is the one handed on.
    static bool done = false;
    if (done)
        return;
    controls::look::setDecimalSeparator(Decimal_Separator);
    done = true;
}

} // namespace

// Returns true when the class is known here, even if its form already existed and nothing was
// built.
bool CreateSimulatorStartupForm(const QString& FormClass)
{
    if (CreateSimulatorSideForm(FormClass))
        return true;
    if (FormClass == QStringLiteral("TSimTV1A")) {
        // Runs ahead of the constructor, so the separator is in place before the window's
        // instruments exist.
        InitializeInstrumentLocale();
        // A non-null pointer means the window exists; without this test a second request would
        // leak the first form and replace it.
        if (!SimTV1A)
            SimTV1A = new TSimTV1A;
        return true;
    }
    if (FormClass == QStringLiteral("TSimTV1B")) {
        InitializeInstrumentLocale();
        if (!SimTV1B)
            SimTV1B = new TSimTV1B;
        return true;
    }
    if (FormClass == QStringLiteral("TSimTV1C")) {
        InitializeInstrumentLocale();
        if (!SimTV1C)
            SimTV1C = new TSimTV1C;
        return true;
    }
    if (FormClass == QStringLiteral("TSimTV2A")) {
        InitializeInstrumentLocale();
        if (!SimTV2A)
            SimTV2A = new TSimTV2A;
        return true;
    }
    // The comparison takes the whole name, so "TSimTV2A" does not end up here.
    if (FormClass == QStringLiteral("TSimTV2")) {
        InitializeInstrumentLocale();
        if (!SimTV2)
            SimTV2 = new TSimTV2;
        return true;
    }
    if (FormClass == QStringLiteral("TSimTV3")) {
        InitializeInstrumentLocale();
        if (!SimTV3)
            SimTV3 = new TSimTV3;
        return true;
    }
    if (FormClass == QStringLiteral("TKeypad")) {
        if (!Keypad)
            Keypad = new TKeypad;
        return true;
    }
    return false;
}

// The windows are created above without a parent, so they are freed here by hand. Deleting a null
// pointer does nothing, so windows that were not opened need no test.
void DestroySimulatorForms()
{
    DestroySimulatorSideForms();
    delete SimTV1A;
    SimTV1A = nullptr;
    delete SimTV1B;
    SimTV1B = nullptr;
    delete SimTV1C;
    SimTV1C = nullptr;
    delete SimTV2A;
    SimTV2A = nullptr;
    delete SimTV2;
    SimTV2 = nullptr;
    delete SimTV3;
    SimTV3 = nullptr;
    delete Keypad;
    Keypad = nullptr;
}

namespace
{

TSimulatorForm* existingSimulatorWindow(int32_t ApplicationCode)
{
    // Only looks up and creates nothing; a known code whose window does not exist yet gives
    // nullptr, just like an unknown code.
    switch (ApplicationCode) {
    case 101:
        return SimTV1A;
    case 102:
        return SimTV1B;
    case 103:
        return SimTV1C;
    case 104:
        return SimTV2A;
    case 105:
        return SimTV2;
    case 106:
        return SimTV3;
    default:
        return nullptr;
    }
}

QString simulatorWindowClass(int32_t ApplicationCode)
{
    static const char* const classes[] = {"TSimTV1A", "TSimTV1B", "TSimTV1C", "TSimTV2A", "TSimTV2", "TSimTV3"};
    // Guards the table access below: code 104 gives index 3, "TSimTV2A", while 100 or 107 would
    // fall outside the six entries. The order of the table must follow the switch above.
    if (ApplicationCode < 101 || ApplicationCode > 106)
        return {};
    return QString::fromLatin1(classes[ApplicationCode - 101]);
}

} // namespace

TSimulatorForm* SimulatorWindowFor(int32_t ApplicationCode)
{
    if (TSimulatorForm* form = existingSimulatorWindow(ApplicationCode))
        return form;
    const QString formClass = simulatorWindowClass(ApplicationCode);
    if (formClass.isEmpty())
        return nullptr;
    // The return value is not needed, because the second lookup gives the window or nullptr.
    CreateSimulatorStartupForm(formClass);
    return existingSimulatorWindow(ApplicationCode);
}

bool ShowSimulatorWindow(int32_t ApplicationCode)
{
    TSimulatorForm* form = SimulatorWindowFor(ApplicationCode);
    // A window that is already on the screen also gives false, so it is not started modally a
    // second time.
    if (!form || form->isVisible())
        return false;
    form->ShowModal();
    return true;
}
