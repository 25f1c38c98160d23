#pragma once
// A simulator window's logic on the fixture drive, with its drives' and its
// own timers on a simulated time line.

#include "platform/ModalSeam.h"
#include "pumpmodel/PumpFixtureDrive.h"
#include "simulators/KeypadLogic.h"
#include "simulators/SimulatorController.h"
#include "simulators/SimulatorServices.h"

#include <cmath>
#include <functional>

struct SimulatorScenario {
    explicit SimulatorScenario(const TSimulatorWindowTraits& Traits)
        : unit(Traits.Kind), controller(Traits, unit, timers)
    {
    }

    TTvMaxDrive& drive() { return unit.SimDrive1(); }
    TSimulatorControls& c() { return controller.Controls; }
    void RunSeconds(double seconds) { timers.AdvanceBy(static_cast<int64_t>(std::llround(seconds * 1e9))); }

    // A pump that must work to hold 50 PSI: valve shut, feedback slider at 20 of 100.
    void ShowRegulating()
    {
        controller.FormShow();
        controller.MoveValve(0);
        controller.MoveFeedback(20);
        controller.MoveSetPoint(50);
    }

    pump_fixture::FixtureDrive parameters; // before the unit: creating the window reads it
    TSimulatorUnit unit;
    TModelScheduler timers;
    TSimulatorController controller;
};

// Plays the keypad: every "keypad" question is answered by Act on the keypad logic.
struct ScriptedKeypad {
    explicit ScriptedKeypad(std::function<void(TKeypadLogic&)> Act) : act(std::move(Act))
    {
        answers.handle(keypad::kQuestionKind, [this](modal::Question& q) {
            ++shown;
            TKeypadLogic* k = std::any_cast<TKeypadLogic*>(q.payload);
            title = k->Title;
            range = k->RangeText;
            entry = k->Entry;
            act(*k);
            return k->boolKeypadAccept ? 1 : 0;
        });
    }
    modal::ScriptedAnswers answers;
    std::function<void(TKeypadLogic&)> act;
    int shown = 0;
    QString title, range, entry;
};

// Types a value on the keys and presses ENTER.
inline std::function<void(TKeypadLogic&)> TypeAndEnter(const QString& value)
{
    return [value](TKeypadLogic& k) {
        for (QChar ch : value)
            k.KEYClick(QString(ch));
        k.EnterbuttonClick();
    };
}

// Records the parameter editor's openings.
struct EditorRecorder {
    EditorRecorder()
    {
        SimulatorServices().displayParameterGroup = [this](int32_t i) { opened.push_back(i); };
    }
    ~EditorRecorder() { SimulatorServices().displayParameterGroup = nullptr; }
    std::vector<int32_t> opened;
};
