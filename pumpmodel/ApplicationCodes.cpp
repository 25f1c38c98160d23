/*
 * Holds the fixed table of pump applications and derives from an application code what a picker
 * offers and shows and what a start writes. The code is the key throughout: the picker lists, the
 * text lookup and the parameter writes use the same numbers as the table. A new application
 * therefore needs its code in the table and in the list of each series that offers it, and its own
 * branches in ApplicationParameterWrites if it writes more than the common values.
 */
#include "ApplicationCodes.h"

#include "model/ApplicationList.h"

const std::vector<TApplicationEntry>& ApplicationEntries()
{
    static const std::vector<TApplicationEntry> entries = {
        {101, "Constant Pressure", "Simplex Application", "Simplex Application", 6008, TSimulatorKind::SimulatorTV1A},
        {102, "Constant Pressure", "Submersible Application", "Submersible Application", 6008,
         TSimulatorKind::SimulatorTV1B},
        {103, "Pump Down Level", "Simplex Application", "Simplex Application", 6009, TSimulatorKind::SimulatorTV1C},
        {104, "Constant Pressure", "VTC Application", "VTC Application", 6011, TSimulatorKind::SimulatorTV2A},
        {105, "Duplex Pump Application", "(2 x Tivera Max)", "(2 x Tivera Lite)", 6008, TSimulatorKind::SimulatorTV2},
        {106, "Triplex Pump Application", "(3 x Tivera Max)", "(3 x Tivera Lite)", 6008, TSimulatorKind::SimulatorTV3},
    };
    return entries;
}

// The pointer leads into the static table, so it stays valid and the caller must not delete it.
const TApplicationEntry* ApplicationEntryOf(int32_t Code)
{
    for (const TApplicationEntry& s : ApplicationEntries())
        if (s.Code == Code)
            return &s;
    return nullptr;
}

QList<int32_t> OfferedApplications(int32_t SeriesId)
{
    switch (SeriesId) {
    case kTiveraMaxSeriesId:
        return {101, 102, 103, 104, 105, 106};
    case kTiveraLiteSeriesId:
        return {101, 102, 103, 105, 106};
    case kTvOmniSeriesId:
        return {101, 102, 103, 104};
    default:
        return {};
    }
}

TApplicationLinkText ApplicationLinkText(int32_t Code, int32_t SeriesId, bool Lite, const TApplicationList& List)
{
    // A row whose title is blank counts as no row, so the picker does not show an empty link. The
    // built-in texts that replace it have no description.
    if (const application_rec* row = List.Find(Code, SeriesId); row && !row->AppTitle.trimmed().isEmpty())
        return {row->AppTitle, row->DescriptionShort, row->Description};
    const TApplicationEntry* entry = ApplicationEntryOf(Code);
    if (!entry)
        return {};
    return {entry->Line1, Lite ? entry->Line2Lite : entry->Line2, QString()};
}

// An unknown code gives no writes at all. Codes 101 to 103 get the two common writes; 105 gives
// A1-99 = 105, P1-01 = 3, P1-04 = -5, P9-23 = 2. NumberOfLagPumps matters for 104 alone and is
// written as given, without a range check.
std::vector<TPresetWrite> ApplicationParameterWrites(int32_t Code, int32_t NumberOfLagPumps)
{
    if (!ApplicationEntryOf(Code))
        return {};
    std::vector<TPresetWrite> w;
    w.push_back({u'A', u'1', 99, static_cast<double>(Code)});
    if (Code == 104)
        w.push_back({u'P', u'1', 1, 1});
    else if (Code == 105 || Code == 106)
        w.push_back({u'P', u'1', 1, 3});
    w.push_back({u'P', u'1', 4, -5});
    if (Code == 105)
        w.push_back({u'P', u'9', 23, 2});
    else if (Code == 106)
        w.push_back({u'P', u'9', 23, 3});
    else if (Code == 104)
        w.push_back({u'P', u'3', 0, static_cast<double>(NumberOfLagPumps)});
    return w;
}
