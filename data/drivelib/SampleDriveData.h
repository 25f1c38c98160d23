#pragma once
// The data of the sample drive data library: a compact pump drive (series
// TVP) with its parameters, monitors, status bits, faults and texts, and the
// live parameter memory with the rules that derive limits, defaults and units
// from the values set. The tables are made from data/drivelib/TVP.txt.

#include <cstdint>
#include <string>
#include <vector>

namespace sample {

struct Selection {
    int32_t value = 0;
    const char16_t* text = u"";
    // Shown as a choice (SelVal_GetDisp); the model rule may hide some more.
    bool shown = true;
    const char* mask = "5555555555";
};

struct Parameter {
    int32_t id = 0;
    const char16_t* name = u"";
    const char16_t* unit = u"";
    int32_t reg = 0;
    int32_t min = 0;
    int32_t max = 0;
    int32_t def = 0;
    int32_t decimals = 0;
    int32_t dispType = 1;
    int32_t editType = 1;
    int32_t sizeCode = 1; // 0 one byte, 1 two bytes, 2 four bytes
    int32_t fixedId = 0;
    int32_t attribute = 3; // Get_SpecialAttribute: 3 listed, 2 display only, 1 never listed, 0 none
    const char* dispAll = "5555555555";
    int32_t userSelect = 1;
    int32_t writeDuringRun = 0;
    int32_t enterless = 1;
    int32_t motor = 1; // 1 motor 1, 2 motor 2, 0 none
    int32_t offlineEdit = 1; // 1 editable offline (shown), 2 shown read-only, 0 not shown
    int32_t notInit = 0;
    int32_t dispVerify = 0;
    int32_t paramClass = 0; // 0 drive parameter, 1 tuning parameter
    std::vector<Selection> selections{};
    const char* unitKey = ""; // the unit of the source ("fb": the feedback unit)
};

struct Monitor {
    int32_t id = 0;
    const char16_t* name = u"";
    const char16_t* unit = u"";
    int32_t reg = 0;
    int32_t fixedId = 0;
    int32_t group = 1;
    int32_t decimals = 0;
    int32_t sizeCode = 1;
    int32_t dispType = 1;
    int32_t base = 0;
    int32_t minRange = 0;
    int32_t maxRange = 0;
    int32_t bit12 = 0;
    const char16_t* minTag = u"";
    const char16_t* maxTag = u"";
    const char16_t* actualMaxTag = u"";
    const char* dispAll = "5555555555";
    // Get_SpecialAttribute: read again, 3 (or 2) gives the monitor the mask
    // "3333333333" that the overview lists, 1 (or 0) the mask that hides it.
    int32_t attribute = 3;
    int32_t userSelect = 1;
    int32_t order = 0;
    const char* unitKey = ""; // the unit of the source ("fb": the feedback unit)
};

struct StatusBit {
    int32_t fixedId = 0;
    int32_t position = 0;
};

struct StatusGroup {
    int32_t fixedId = 0;
    int32_t reg = 0;
    std::vector<StatusBit> bits{};
};

struct Fault {
    int32_t code = 0;
    const char16_t* lcd = u"";
    const char16_t* name = u"";
};

// The unit texts of the system units (P1-02).
struct SystemUnit {
    int32_t value = 0;
    const char16_t* symbol = u"";
};

// The text of a group letter, a group ("B5") or a monitor group ("U1").
struct GroupText {
    const char16_t* key = u"";
    const char16_t* text = u"";
};

struct Model {
    int32_t kva = 0;
    const char16_t* name = u"";
    int32_t voltage = 200;
    int32_t ratedCurrent = 0; // A, two decimals
    int32_t ratedPower = 0;   // kW, two decimals
};

const std::vector<Parameter>& parameters();
const std::vector<Monitor>& monitors();
const std::vector<StatusGroup>& statusGroups();
const std::vector<Fault>& faults();
const std::vector<Model>& models();

// Parameter ids by class, in library order (positions from 0).
const std::vector<int32_t>& parameterIds(int32_t paramClass);

const Parameter* findParameter(int32_t id);
const Monitor* findMonitor(int32_t id);
const Model* findModel(int32_t kva);
const Fault* findFault(int32_t code);
int32_t parameterSlot(int32_t id); // index into parameters(), -1 when unknown

// Registers of fixed ids that are not parameters (identification, store
// commands, status words, tuning registers); -1 when unknown.
int32_t fixedIdRegister(int32_t fixedId);
// The parameter id that holds a role; -1 when none.
int32_t fixedIdParameter(int32_t fixedId);

// Message texts: message ids of names, and keys of group texts.
int32_t messageIdOfParameter(int32_t id);
int32_t messageIdOfSelection(int32_t id, int32_t value);
int32_t messageIdOfMonitor(int32_t id);
int32_t messageIdOfFault(int32_t code);
int32_t messageIdOfKey(const std::u16string& key);
const char16_t* messageText(int32_t messageId);

// The live parameter memory.
struct Memory {
    std::vector<int32_t> value, min, max, def, decimals;
    std::vector<std::u16string> unit;
};

Memory& memory();
// Values to their defaults, attributes derived anew.
void resetMemory();
// Derives limits, defaults, decimals and units from the values; with
// followDefaults the values whose default moved follow it; values are kept
// within their limits.
void derive(Memory& m, bool followDefaults);
// The value that keeps the automatic dependency switch (1 on).
int32_t autoDependency(const Memory& m);
bool selectionShown(const Memory& m, const Parameter& p, int32_t value);
// The unit a monitor shows: the feedback and flow units follow the parameters
// that choose them, as the parameters of those units do.
std::u16string monitorUnit(const Memory& m, const Monitor& monitor);

} // namespace sample
