#pragma once
// The pump applications a project can start: their codes, link texts, preset
// values and simulator windows, which picker a drive series gets, and the
// parameters each application writes.

#include "pumpmodel/SimulatorVariant.h"

#include <QChar>
#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

class TApplicationList;

struct TApplicationEntry {
    int32_t Code = 0;
    QString Line1;
    QString Line2;     // in the Tivera Max and TvOMNI pickers
    QString Line2Lite; // in the Tivera Lite picker
    int32_t PresetValue = 0;
    TSimulatorKind Simulator = TSimulatorKind::SimulatorTV1A;
};

const std::vector<TApplicationEntry>& ApplicationEntries();
// nullptr for a code that is no application.
const TApplicationEntry* ApplicationEntryOf(int32_t Code);

// Series ids of the drives that have an application picker.
constexpr int32_t kTiveraMaxSeriesId = 352;
constexpr int32_t kTiveraLiteSeriesId = 355;
constexpr int32_t kTvOmniSeriesId = 357;

// The applications the picker of a series offers, in the picker's order; empty: no picker.
QList<int32_t> OfferedApplications(int32_t SeriesId);

// What a picker shows for an application: its two lines and a description.
struct TApplicationLinkText {
    QString Line1;
    QString Line2;
    QString Description;
};
// From the application list's row for the code and series when the list has
// one, else the program's own texts (Lite: the Tivera Lite picker's).
TApplicationLinkText ApplicationLinkText(int32_t Code, int32_t SeriesId, bool Lite, const TApplicationList& List);

// One parameter value an application start writes, as a display value.
struct TPresetWrite {
    QChar Letter;
    QChar Group;
    int32_t Number = 0;
    double Value = 0;
};
// The writes after the preset, in their order: A1-99 = code, P1-01 (104 to 106),
// P1-04 = -5, then P9-23 (105, 106) or P3-00 = the lag pumps (104).
std::vector<TPresetWrite> ApplicationParameterWrites(int32_t Code, int32_t NumberOfLagPumps);
