#include "SampleDriveData.h"

#include <algorithm>
#include <map>

namespace sample {

namespace {

// Control method positions in the masks: V/f 1, open loop vector 3, EZ vector 9.
constexpr const char* kAll = "5555555555";
constexpr const char* kOperation = "4444444444";
constexpr const char* kVectorOnly = "0050000050";
constexpr const char* kHidden = "0000000000";

// Ids of the parameters the rules refer to.
constexpr int32_t kControlMethod = 1102;
constexpr int32_t kAppPreset = 1106;
constexpr int32_t kAutoDependency = 1112;
constexpr int32_t kInputVoltage = 5101;
constexpr int32_t kMotorCurrent = 5201;
constexpr int32_t kModel = 15204;
constexpr int32_t kSystemUnits = 16102;
constexpr int32_t kFeedbackScaling = 16103;
constexpr int32_t kSetpoint = 16104;
constexpr int32_t kTuneRatedPower = 20102;
constexpr int32_t kTuneRatedCurrent = 20104;

struct SystemUnit {
    const char16_t* name;
    int32_t decimals;
};
const SystemUnit kSystemUnitTable[] = {{u"PSI", 1}, {u"bar", 2}, {u"ft", 1}, {u"m", 2}, {u"%", 1}};

std::vector<Parameter> makeParameters()
{
    std::vector<Parameter> p;
    // Position 0 of the drive parameters is the library's own and not read by the program.
    p.push_back({.id = 1100, .name = u"Language Selection", .reg = 0x0100, .max = 1, .editType = 2,
                 .dispAll = kHidden, .userSelect = 0,
                 .selections = {{0, u"English"}, {1, u"German"}}});
    p.push_back({.id = 1101, .name = u"Access Level Selection", .reg = 0x0101, .max = 2, .def = 2, .editType = 2,
                 .fixedId = 2, .dispAll = kOperation, .userSelect = 0, .writeDuringRun = 1,
                 .selections = {{0, u"Operation Only"}, {1, u"User Parameters"}, {2, u"Advanced Level"}}});
    p.push_back({.id = kControlMethod, .name = u"Control Method Selection", .reg = 0x0102, .max = 8, .editType = 2,
                 .fixedId = 1, .dispAll = kOperation, .enterless = 0,
                 .selections = {{0, u"V/f Control"}, {2, u"Open Loop Vector"}, {8, u"EZ Vector Control"}}});
    p.push_back({.id = 1103, .name = u"Initialize Parameters", .reg = 0x0103, .max = 3330, .editType = 2,
                 .fixedId = 5, .dispAll = kOperation, .userSelect = 0, .enterless = 0, .offlineEdit = 1,
                 .notInit = 1, .dispVerify = 1,
                 .selections = {{0, u"No Initialization"},
                                {1110, u"User Initialization"},
                                {2220, u"2-Wire Initialization"},
                                {3330, u"3-Wire Initialization"}}});
    p.push_back({.id = kAppPreset, .name = u"Application Preset", .reg = 0x0127, .max = 3, .def = 1, .editType = 2,
                 .fixedId = 6, .dispAll = kOperation, .userSelect = 0, .enterless = 0, .notInit = 1,
                 .selections = {{0, u"Standard"}, {1, u"Pump (Imperial)"}, {2, u"Pump (Metric)"},
                                {3, u"Pump Down Level"}}});
    p.push_back({.id = kAutoDependency, .name = u"Automatic Dependency", .reg = 0x0130, .max = 1, .def = 1,
                 .editType = 1, .fixedId = 201, .attribute = 0, .dispAll = kHidden, .userSelect = 0,
                 .writeDuringRun = 1, .notInit = 1, .dispVerify = 1});
    p.push_back({.id = 2101, .name = u"Frequency Reference Selection 1", .reg = 0x0180, .max = 3, .def = 1,
                 .editType = 2, .fixedId = 14,
                 .selections = {{0, u"Keypad"}, {1, u"Analog Input"}, {2, u"Serial Communication"},
                                {3, u"Option PCB"}}});
    p.push_back({.id = 2102, .name = u"Run Command Selection 1", .reg = 0x0181, .max = 3, .def = 1, .editType = 2,
                 .fixedId = 15,
                 .selections = {{0, u"Keypad"}, {1, u"Digital Input"}, {2, u"Serial Communication"},
                                {3, u"Option PCB"}}});
    p.push_back({.id = 2103, .name = u"Stopping Method Selection", .reg = 0x0182, .max = 1, .editType = 2,
                 .selections = {{0, u"Ramp to Stop"}, {1, u"Coast to Stop"}}});
    p.push_back({.id = 3101, .name = u"Acceleration Time 1", .unit = u"s", .reg = 0x0200, .max = 60000,
                 .def = 200, .decimals = 1, .writeDuringRun = 1});
    p.push_back({.id = 3102, .name = u"Deceleration Time 1", .unit = u"s", .reg = 0x0201, .max = 60000,
                 .def = 200, .decimals = 1, .writeDuringRun = 1});
    p.push_back({.id = 4201, .name = u"Frequency Reference Upper Limit", .unit = u"%", .reg = 0x0289, .max = 1100,
                 .def = 1000, .decimals = 1});
    p.push_back({.id = 4202, .name = u"Frequency Reference Lower Limit", .unit = u"%", .reg = 0x028A, .max = 1100,
                 .def = 0, .decimals = 1});
    p.push_back({.id = kInputVoltage, .name = u"Input Voltage Setting", .unit = u"V", .reg = 0x0300, .min = 155,
                 .max = 255, .def = 230, .notInit = 1});
    p.push_back({.id = 5104, .name = u"Maximum Output Frequency", .unit = u"Hz", .reg = 0x0303, .min = 400,
                 .max = 4000, .def = 600, .decimals = 1});
    p.push_back({.id = kMotorCurrent, .name = u"Motor Rated Current", .unit = u"A", .reg = 0x030E, .min = 60,
                 .max = 1200, .def = 600, .decimals = 2});
    const std::vector<Selection> terminalFunctions = {{0x00, u"3-Wire Sequence"},
                                                      {0x03, u"Multi-Step Speed Reference 1"},
                                                      {0x0F, u"Through Mode"},
                                                      {0x14, u"Fault Reset"},
                                                      {0x40, u"Forward Run (2-Wire)"},
                                                      {0x41, u"Reverse Run (2-Wire)"}};
    p.push_back({.id = 8101, .name = u"Terminal S1 Function Selection", .reg = 0x0438, .max = 0xFF, .def = 0x40,
                 .dispType = 5, .editType = 2, .selections = terminalFunctions});
    p.push_back({.id = 8102, .name = u"Terminal S2 Function Selection", .reg = 0x0439, .max = 0xFF, .def = 0x14,
                 .dispType = 5, .editType = 2, .selections = terminalFunctions});
    p.push_back({.id = 8103, .name = u"Terminal S3 Function Selection", .reg = 0x043A, .max = 0xFF, .def = 0x0F,
                 .dispType = 5, .editType = 2, .selections = terminalFunctions});
    p.push_back({.id = 12501, .name = u"Number of Auto Restart Attempts", .reg = 0x049E, .max = 10, .def = 5,
                 .dispType = 2});
    std::vector<Selection> modelChoices;
    for (const Model& m : models())
        modelChoices.push_back({m.kva, m.name});
    p.push_back({.id = kModel, .name = u"Drive Model Selection", .reg = 0x0508, .max = 0xFF, .def = 0x63,
                 .dispType = 5, .editType = 2, .fixedId = 7, .userSelect = 0, .enterless = 0, .notInit = 1,
                 .dispVerify = 1, .selections = modelChoices});
    p.push_back({.id = 15422, .name = u"Time Format", .reg = 0x0519, .max = 2, .editType = 2, .fixedId = 1344,
                 .selections = {{0, u"24 Hour Clock"}, {1, u"Regional Setting"}, {2, u"12 Hour Clock (AM/PM)"}}});
    p.push_back({.id = 16101, .name = u"Pump Mode", .reg = 0x0600, .max = 2, .editType = 2,
                 .selections = {{0, u"Drive Only"}, {1, u"Duplex Control"}, {2, u"Triplex Control"}}});
    p.push_back({.id = kSystemUnits, .name = u"System Units", .reg = 0x0601, .max = 4, .editType = 2, .enterless = 0,
                 .selections = {{0, u"PSI: Pounds per Square Inch"},
                                {1, u"bar: Bar"},
                                {2, u"ft: Feet"},
                                {3, u"m: Meters"},
                                {4, u"%: Percent"}}});
    p.push_back({.id = kFeedbackScaling, .name = u"Feedback Device Scaling", .unit = u"PSI", .reg = 0x0602,
                 .min = 1, .max = 60000, .def = 1450, .decimals = 1});
    p.push_back({.id = kSetpoint, .name = u"Setpoint 1", .unit = u"PSI", .reg = 0x0603, .max = 1450, .def = 500,
                 .decimals = 1, .writeDuringRun = 1});
    p.push_back({.id = 16201, .name = u"Sleep Level", .unit = u"Hz", .reg = 0x0620, .max = 4000, .def = 0,
                 .decimals = 1, .writeDuringRun = 1});
    p.push_back({.id = 16202, .name = u"Sleep Delay Time", .unit = u"s", .reg = 0x0621, .max = 3600, .def = 5,
                 .writeDuringRun = 1});
    p.push_back({.id = 16203, .name = u"Wake-up Level", .unit = u"%", .reg = 0x0622, .min = -1000, .max = 1000,
                 .def = -100, .decimals = 1, .dispType = 212, .writeDuringRun = 1});
    p.push_back({.id = 16411, .name = u"Timer Start Time", .reg = 0x0660, .max = 2359, .def = 0, .dispType = 10});
    p.push_back({.id = 16412, .name = u"Timer Stop Time", .reg = 0x0661, .max = 2359, .def = 2359, .dispType = 10});
    // Tuning parameters; the last one is the library's own and not read by the program.
    p.push_back({.id = 20101, .name = u"Tuning Mode Selection", .reg = 0x0700, .max = 2, .editType = 2,
                 .fixedId = 190, .userSelect = 0, .paramClass = 1,
                 .selections = {{0, u"Rotational Auto-Tuning"},
                                {1, u"Stationary Auto-Tuning"},
                                {2, u"Line-to-Line Resistance"}}});
    p.push_back({.id = kTuneRatedPower, .name = u"Motor Rated Power", .unit = u"kW", .reg = 0x0701, .max = 65000,
                 .def = 150, .decimals = 2, .userSelect = 0, .paramClass = 1});
    p.push_back({.id = kTuneRatedCurrent, .name = u"Motor Rated Current", .unit = u"A", .reg = 0x0703, .min = 60,
                 .max = 1200, .def = 600, .decimals = 2, .userSelect = 0, .paramClass = 1});
    p.push_back({.id = 20111, .name = u"Motor Iron Loss", .unit = u"W", .reg = 0x070B, .max = 65535, .def = 14,
                 .userSelect = 0, .paramClass = 1});
    return p;
}

std::vector<Monitor> makeMonitors()
{
    return {
        {.id = 21101, .name = u"Frequency Reference", .unit = u"Hz", .reg = 0x0040, .fixedId = 1001, .decimals = 2},
        {.id = 21102, .name = u"Output Frequency", .unit = u"Hz", .reg = 0x0041, .fixedId = 1002, .decimals = 2},
        {.id = 21103, .name = u"Output Current", .unit = u"A", .reg = 0x0042, .fixedId = 1026, .decimals = 2},
        {.id = 21106, .name = u"Output Voltage Reference", .unit = u"V", .reg = 0x0045, .decimals = 1},
        {.id = 21107, .name = u"DC Bus Voltage", .unit = u"V", .reg = 0x0046, .dispType = 2},
        {.id = 21108, .name = u"Output Power", .unit = u"kW", .reg = 0x0047, .decimals = 2},
        {.id = 21110, .name = u"Input Terminal Status", .reg = 0x0049, .dispType = 7},
        {.id = 21111, .name = u"Output Terminal Status", .reg = 0x004A, .dispType = 7},
        {.id = 21112, .name = u"Drive Status", .reg = 0x004B, .dispType = 7, .bit12 = 0},
        {.id = 21113, .name = u"Cumulative Operation Time", .unit = u"h", .reg = 0x004C, .dispType = 2,
         .maxRange = 65535},
        {.id = 21125, .name = u"Software Number (Flash)", .reg = 0x004D, .dispType = 5, .maxRange = 65535},
        {.id = 21126, .name = u"Software Number (ROM)", .reg = 0x004E, .dispType = 5, .base = 3,
         .maxRange = 65535},
        {.id = 21128, .name = u"Real Time Clock", .reg = 0x004F, .dispType = 12, .maxRange = 2359},
        {.id = 21201, .name = u"Current Fault", .reg = 0x0080, .fixedId = 1025, .group = 2, .dispType = 9,
         .maxRange = 10000},
        {.id = 21202, .name = u"Previous Fault", .reg = 0x0081, .group = 2, .dispType = 9, .maxRange = 10000},
        {.id = 21501, .name = u"PID Feedback", .unit = u"PSI", .reg = 0x0057, .group = 5, .decimals = 1,
         .maxTag = u"P1-03"},
        {.id = 21504, .name = u"PID Setpoint", .unit = u"PSI", .reg = 0x0063, .group = 5, .decimals = 1,
         .maxTag = u"P1-03"},
    };
}

std::vector<StatusGroup> makeStatusGroups()
{
    return {
        {1220, 0x002C, {{1010, 0}, {1011, 1}, {1012, 5}, {1013, 7}, {1014, 6}}},
        {1222, 0x002D, {{1028, 0}, {1040, 1}}},
        {1230, 0x002B, {{1015, 0}}},
        {1201, 0x0001, {{1006, 0}, {1007, 1}, {1200, 3}, {1008, 8}, {1009, 9}}},
    };
}

std::vector<Fault> makeFaults()
{
    return {
        {1, u"Uv1", u"DC Bus Undervoltage"},
        {2, u"Uv2", u"Control Power Supply Voltage Fault"},
        {4, u"SC", u"Short Circuit or IGBT Failure"},
        {5, u"GF", u"Ground Fault"},
        {7, u"oC", u"Overcurrent"},
        {8, u"ov", u"Overvoltage"},
        {9, u"oH", u"Heatsink Overheat"},
        {11, u"oL1", u"Motor Overload"},
        {12, u"oL2", u"Drive Overload"},
        {24, u"LF", u"Output Phase Loss"},
        {64, u"LOP", u"Loss of Prime"},
        {65, u"LFB", u"Low Feedback"},
        {66, u"HFB", u"High Feedback"},
        {67, u"FbL", u"Feedback Loss"},
        {68, u"dWAL", u"Dry Well Alarm"},
    };
}

// Message ids: parameter names from 10000, selections from 20000, monitor
// names from 30000, fault names from 40000, group texts from 50000.
std::map<int32_t, std::u16string>& messages()
{
    static std::map<int32_t, std::u16string> table;
    return table;
}

const std::map<std::u16string, int32_t>& groupKeys()
{
    static const std::map<std::u16string, int32_t> keys = {
        {u"A", 50001}, {u"B", 50002}, {u"C", 50003}, {u"D", 50004},  {u"E", 50005},  {u"H", 50008},
        {u"L", 50012}, {u"O", 50015}, {u"P", 50016}, {u"T", 50020},  {u"U1", 50101}, {u"U2", 50102},
        {u"U5", 50105}};
    return keys;
}

void fillMessages()
{
    auto& t = messages();
    if (!t.empty())
        return;
    const auto& params = parameters();
    for (std::size_t i = 0; i < params.size(); ++i) {
        t[messageIdOfParameter(params[i].id)] = params[i].name;
        for (const Selection& s : params[i].selections)
            t[messageIdOfSelection(params[i].id, s.value)] = s.text;
    }
    for (const Monitor& m : monitors())
        t[messageIdOfMonitor(m.id)] = m.name;
    for (const Fault& f : faults())
        t[messageIdOfFault(f.code)] = f.name;
    const std::pair<int32_t, const char16_t*> groups[] = {
        {50001, u"Initialization"},        {50002, u"Application"},    {50003, u"Tuning"},
        {50004, u"References"},            {50005, u"Motor Parameters"}, {50008, u"Terminal Functions"},
        {50012, u"Protection Functions"},  {50015, u"Operator Related Settings"},
        {50016, u"Pump Parameters"},       {50020, u"Motor Tuning"},   {50101, u"Status Monitors"},
        {50102, u"Fault Trace"},           {50105, u"PID Monitors"}};
    for (const auto& [id, text] : groups)
        t[id] = text;
}

int32_t& at(std::vector<int32_t>& v, int32_t id)
{
    return v[static_cast<std::size_t>(parameterSlot(id))];
}

int32_t valueOf(const Memory& m, int32_t id)
{
    const int32_t slot = parameterSlot(id);
    return slot < 0 ? 0 : m.value[static_cast<std::size_t>(slot)];
}

} // namespace

const std::vector<Model>& models()
{
    static const std::vector<Model> list = {
        {0x62, u"TVP-2A0004", 200, 350, 75},  {0x63, u"TVP-2A0006", 200, 600, 150},
        {0x64, u"TVP-2A0010", 200, 960, 220}, {0x92, u"TVP-4A0002", 400, 210, 75},
        {0x93, u"TVP-4A0004", 400, 410, 150}, {0x94, u"TVP-4A0005", 400, 540, 220},
    };
    return list;
}

const std::vector<Parameter>& parameters()
{
    static const std::vector<Parameter> list = makeParameters();
    return list;
}

const std::vector<Monitor>& monitors()
{
    static const std::vector<Monitor> list = makeMonitors();
    return list;
}

const std::vector<StatusGroup>& statusGroups()
{
    static const std::vector<StatusGroup> list = makeStatusGroups();
    return list;
}

const std::vector<Fault>& faults()
{
    static const std::vector<Fault> list = makeFaults();
    return list;
}

const std::vector<int32_t>& parameterIds(int32_t paramClass)
{
    static const std::vector<int32_t> ids[2] = {
        [] {
            std::vector<int32_t> v;
            for (const Parameter& p : parameters())
                if (p.paramClass == 0)
                    v.push_back(p.id);
            return v;
        }(),
        [] {
            std::vector<int32_t> v;
            for (const Parameter& p : parameters())
                if (p.paramClass == 1)
                    v.push_back(p.id);
            return v;
        }()};
    return ids[paramClass == 1 ? 1 : 0];
}

int32_t parameterSlot(int32_t id)
{
    const auto& list = parameters();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            return static_cast<int32_t>(i);
    return -1;
}

const Parameter* findParameter(int32_t id)
{
    const int32_t slot = parameterSlot(id);
    return slot < 0 ? nullptr : &parameters()[static_cast<std::size_t>(slot)];
}

const Monitor* findMonitor(int32_t id)
{
    for (const Monitor& m : monitors())
        if (m.id == id)
            return &m;
    return nullptr;
}

const Model* findModel(int32_t kva)
{
    for (const Model& m : models())
        if (m.kva == kva)
            return &m;
    return nullptr;
}

const Fault* findFault(int32_t code)
{
    for (const Fault& f : faults())
        if (f.code == code)
            return &f;
    return nullptr;
}

int32_t fixedIdRegister(int32_t fixedId)
{
    switch (fixedId) {
    case 1240: // series code registers
        return 0x0024;
    case 1241:
        return 0x0025;
    case 1410: // store to non-volatile memory (enter command)
        return 0x0900;
    case 1420: // store to volatile memory (accept command)
        return 0x0910;
    case 1501: // software version
        return 0x004D;
    case 1202: // frequency reference
        return 0x0002;
    case 1018: // tuning command, status, error and progress
        return 0x0500;
    case 1003:
        return 0x0501;
    case 1004:
        return 0x0502;
    case 1005:
        return 0x0503;
    default:
        break;
    }
    for (const StatusGroup& g : statusGroups())
        if (g.fixedId == fixedId)
            return g.reg;
    for (const Parameter& p : parameters())
        if (p.fixedId == fixedId && fixedId != 0)
            return p.reg;
    return -1;
}

int32_t fixedIdParameter(int32_t fixedId)
{
    if (fixedId == 0)
        return -1;
    for (const Parameter& p : parameters())
        if (p.fixedId == fixedId)
            return p.id;
    return -1;
}

int32_t messageIdOfParameter(int32_t id)
{
    const int32_t slot = parameterSlot(id);
    return slot < 0 ? -1 : 10000 + slot;
}

int32_t messageIdOfSelection(int32_t id, int32_t value)
{
    const Parameter* p = findParameter(id);
    if (!p)
        return -1;
    for (std::size_t k = 0; k < p->selections.size(); ++k)
        if (p->selections[k].value == value)
            return 20000 + parameterSlot(id) * 50 + static_cast<int32_t>(k);
    return -1;
}

int32_t messageIdOfMonitor(int32_t id)
{
    const auto& list = monitors();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            return 30000 + static_cast<int32_t>(i);
    return -1;
}

int32_t messageIdOfFault(int32_t code)
{
    return findFault(code) ? 40000 + code : -1;
}

int32_t messageIdOfKey(const std::u16string& key)
{
    std::u16string upper = key;
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    const auto it = groupKeys().find(upper);
    return it == groupKeys().end() ? -1 : it->second;
}

const char16_t* messageText(int32_t messageId)
{
    fillMessages();
    const auto it = messages().find(messageId);
    return it == messages().end() ? nullptr : it->second.c_str();
}

Memory& memory()
{
    static Memory m;
    return m;
}

void resetMemory()
{
    Memory& m = memory();
    const auto& list = parameters();
    m.value.clear();
    m.min.clear();
    m.max.clear();
    m.def.clear();
    m.decimals.clear();
    m.unit.clear();
    for (const Parameter& p : list) {
        m.value.push_back(p.def);
        m.min.push_back(p.min);
        m.max.push_back(p.max);
        m.def.push_back(p.def);
        m.decimals.push_back(p.decimals);
        m.unit.emplace_back(p.unit);
    }
    derive(m, true);
}

int32_t autoDependency(const Memory& m)
{
    return valueOf(m, kAutoDependency);
}

bool selectionShown(const Memory& m, const Parameter& p, int32_t value)
{
    for (const Selection& s : p.selections) {
        if (s.value != value)
            continue;
        if (!s.shown)
            return false;
        // EZ vector control is offered by the 400 V models only.
        if (p.id == kControlMethod && value == 8) {
            const Model* model = findModel(valueOf(m, kModel));
            return model && model->voltage == 400;
        }
        return true;
    }
    return false;
}

void derive(Memory& m, bool followDefaults)
{
    const auto& list = parameters();
    const std::vector<int32_t> oldDefaults = m.def;

    const Model* model = findModel(valueOf(m, kModel));
    if (model) {
        const bool high = model->voltage == 400;
        at(m.min, kInputVoltage) = high ? 310 : 155;
        at(m.max, kInputVoltage) = high ? 510 : 255;
        at(m.def, kInputVoltage) = high ? 460 : 230;
        for (int32_t id : {kMotorCurrent, kTuneRatedCurrent}) {
            at(m.min, id) = model->ratedCurrent / 10;
            at(m.max, id) = model->ratedCurrent * 2;
            at(m.def, id) = model->ratedCurrent;
        }
        at(m.def, kTuneRatedPower) = model->ratedPower;
    }
    // The application preset chooses the default system units.
    const int32_t preset = valueOf(m, kAppPreset);
    at(m.def, kSystemUnits) = preset == 2 ? 1 : (preset == 3 ? 2 : 0);

    if (followDefaults)
        for (std::size_t i = 0; i < list.size(); ++i)
            if (m.def[i] != oldDefaults[i])
                m.value[i] = m.def[i];

    const int32_t units = std::clamp(valueOf(m, kSystemUnits), 0, 4);
    for (int32_t id : {kFeedbackScaling, kSetpoint}) {
        at(m.decimals, id) = kSystemUnitTable[units].decimals;
        m.unit[static_cast<std::size_t>(parameterSlot(id))] = kSystemUnitTable[units].name;
    }
    at(m.max, kSetpoint) = valueOf(m, kFeedbackScaling);

    for (std::size_t i = 0; i < list.size(); ++i)
        m.value[i] = std::clamp(m.value[i], m.min[i], std::max(m.min[i], m.max[i]));
}

} // namespace sample
