#pragma once
// A simulator window as widgets on the fixture drive, its timers on a
// simulated time line, and its controls as the tests read them.

#include "controls/AnalogDisplay.h"
#include "controls/Led.h"
#include "controls/Pipe.h"
#include "pumpmodel/ModelScheduler.h"
#include "pumpmodel/PumpFixtureDrive.h"
#include "pumpmodel/SimulatorUnit.h"

#include <QString>
#include <QWidget>
#include <cmath>
#include <cstdint>

template <typename Form> struct SimulatorFormOnFixture {
    pump_fixture::FixtureDrive parameters; // before the unit: creating the window reads it
    TSimulatorUnit unit{Form::WindowTraits().Kind};
    TModelScheduler timers;
    Form form{&unit, &timers};

    void RunSeconds(double seconds) { timers.AdvanceBy(static_cast<int64_t>(std::llround(seconds * 1e9))); }
    QWidget* control(const QString& name) { return form.Control(name); }
    bool visible(const QString& name) { return control(name) && control(name)->isVisible(); }
    bool lit(const QString& name) { return qobject_cast<controls::Led*>(control(name))->isActive(); }
    bool flowing(const QString& name) { return qobject_cast<controls::Pipe*>(control(name))->isFlowing(); }
    controls::AnalogDisplay* display(const QString& name)
    {
        return qobject_cast<controls::AnalogDisplay*>(control(name));
    }
};
