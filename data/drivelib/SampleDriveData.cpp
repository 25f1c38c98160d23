/*
 * Serves the tables of a sample drive and the working memory whose limits, defaults and units
 * depend on one another. The tables are built once, at first use, and then stay unchanged, so the
 * pointers that the find functions return stay valid. Memory keeps parallel vectors with one entry
 * for each parameter, indexed by parameterSlot(). resetMemory() has to fill them before derive()
 * or a lookup reads them; derive() then works out the dependent entries from the current values.
 * Message ids are computed from table positions or codes, and messageText() turns them back into
 * texts.
 */
#include "SampleDriveData.h"

#include <algorithm>
#include <map>

namespace sample {

namespace {

// The parameter, monitor, fault and model tables, and the texts of the
// groups and system units, made by tvsim-dbgen from TVP.txt.
#include "TVP_data.inc"

// Ids of the parameters the rules refer to (the number codes of A1-02 ...).
constexpr int32_t kControlMethod = 1102;
constexpr int32_t kAppPreset = 1106;
constexpr int32_t kAutoDependency = 1112;
constexpr int32_t kPidDirection = 2509;
constexpr int32_t kDisplayDigits = 2539;
constexpr int32_t kInputVoltage = 5101;
constexpr int32_t kMaxFrequency = 5104;
constexpr int32_t kMotorCurrent = 5201;
constexpr int32_t kDriveCurrent = 14901;
constexpr int32_t kModel = 15204;
constexpr int32_t kSystemUnits = 16102;
constexpr int32_t kFeedbackScaling = 16103;
constexpr int32_t kLossOfPrimeLevel = 16119;
constexpr int32_t kSleepType = 16201;
constexpr int32_t kSleepLevel = 16202;
constexpr int32_t kSleepBoost = 16205;
constexpr int32_t kFlowUnits = 16602;
constexpr int32_t kNetworkPumps = 16923;
constexpr int32_t kRunningPumps = 16925;
constexpr int32_t kSetpoints[] = {17101, 17102, 17103, 17104};
constexpr int32_t kTuneRatedPower = 20102;
constexpr int32_t kTuneRatedCurrent = 20104;

const char16_t* const kFlowUnitTexts[] = {u"GPM", u"L/min", u"m³/h", u"L/s", u"CFM"};

// Status words: drive status 002Ch, errors 002Dh, status 002Bh, command 0001h.
std::vector<StatusGroup> makeStatusGroups()
{
    return {
        {1220, 0x002C, {{1010, 0}, {1011, 1}, {1012, 5}, {1013, 7}, {1014, 6}}},
        {1222, 0x002D, {{1028, 0}, {1040, 1}}},
        {1230, 0x002B, {{1015, 0}}},
        {1201, 0x0001, {{1006, 0}, {1007, 1}, {1200, 3}, {1008, 8}, {1009, 9}}},
    };
}

// Message ids: parameter names from 10000, selections from 20000, monitor
// names from 30000, fault names from 40000, group texts from 50000.
std::map<int32_t, std::u16string>& messages()
{
    static std::map<int32_t, std::u16string> table;
    return table;
}

// Group texts from 50000, in the order of the generated table.
const std::map<std::u16string, int32_t>& groupKeys()
{
    static const std::map<std::u16string, int32_t> keys = [] {
        std::map<std::u16string, int32_t> k;
        const auto texts = generatedGroupTexts();
        // The position becomes the id, and fillMessages() numbers the same texts in the same way,
        // so both must walk the table in one order. For a repeated key, emplace keeps the first
        // id.
        for (std::size_t i = 0; i < texts.size(); ++i)
            k.emplace(texts[i].key, 50000 + static_cast<int32_t>(i));
        return k;
    }();
    return keys;
}

void fillMessages()
{
    auto& t = messages();
    // A filled table is not touched again, so the character pointers that messageText() hands out
    // stay valid.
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
    const auto texts = generatedGroupTexts();
    for (std::size_t i = 0; i < texts.size(); ++i)
        t[50000 + static_cast<int32_t>(i)] = texts[i].text;
}

int32_t& at(std::vector<int32_t>& v, int32_t id)
{
    // The id has to be in the parameter table: a slot of -1 would turn into a huge index here,
    // whereas valueOf() answers 0 for an unknown id.
    return v[static_cast<std::size_t>(parameterSlot(id))];
}

int32_t valueOf(const Memory& m, int32_t id)
{
    const int32_t slot = parameterSlot(id);
    return slot < 0 ? 0 : m.value[static_cast<std::size_t>(slot)];
}

// The feedback unit: the system unit that P1-02 chooses.
std::u16string feedbackUnitOf(const Memory& m)
{
    // A choice that is not in the unit table ends in an empty text.
    for (const SystemUnit& u : generatedSystemUnits())
        if (u.value == valueOf(m, kSystemUnits))
            return u.symbol;
    return {};
}

// Every flow value (unit key "GPM01") shows the flow unit that P6-02 chooses.
constexpr const char* kFlowUnitKey = "GPM01";

const char16_t* flowUnitOf(const Memory& m)
{
    // The clamp keeps the index within the five texts, so a value of 7 would show the last one,
    // CFM.
    return kFlowUnitTexts[std::clamp(valueOf(m, kFlowUnits), 0, 4)];
}

} // namespace

const std::vector<Model>& models()
{
    static const std::vector<Model> list = generatedModels();
    return list;
}

const std::vector<Parameter>& parameters()
{
    static const std::vector<Parameter> list = generatedParameters();
    return list;
}

const std::vector<Monitor>& monitors()
{
    static const std::vector<Monitor> list = generatedMonitors();
    return list;
}

const std::vector<StatusGroup>& statusGroups()
{
    static const std::vector<StatusGroup> list = makeStatusGroups();
    return list;
}

const std::vector<Fault>& faults()
{
    static const std::vector<Fault> list = generatedFaults();
    return list;
}

const std::vector<int32_t>& parameterIds(int32_t paramClass)
{
    // Element 0 lists the parameters of class 0 and element 1 those of class 1, both in table
    // order. A parameter of another class would be in neither list.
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
    // A request for a class other than 1 gets the list of class 0.
    return ids[paramClass == 1 ? 1 : 0];
}

int32_t parameterSlot(int32_t id)
{
    // The position found here is the index into every vector of Memory and the base of the
    // parameter and selection message ids, so reordering the table changes those ids.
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
    // The ids listed here are settled first, then the status groups, then the parameters; the
    // first match wins.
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
    case 1431: // size of the modified-parameter table
        return 0x0920;
    default:
        break;
    }
    for (const StatusGroup& g : statusGroups())
        if (g.fixedId == fixedId)
            return g.reg;
    // 0 counts as no id, so asking for it gives -1 and not the first parameter that carries a 0.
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
    // Each parameter has a block of 50 ids: the third selection (k = 2) of slot 4 gives 20000 +
    // 200 + 2 = 20202. More than 50 selections would run into the next block, and slots from 200
    // up would reach the monitor ids at 30000.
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
    // The code itself is the offset here, not the table position, so code 16 gives 40016. Codes
    // have to stay below 10000 to keep clear of the group texts.
    return findFault(code) ? 40000 + code : -1;
}

int32_t messageIdOfKey(const std::u16string& key)
{
    std::u16string upper = key;
    // Only the letters a to z are raised, and the generated keys are compared as they stand, so
    // they have to be in capitals to be found.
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
    // An unknown id, such as the -1 of the id functions, gives null. A text found belongs to the
    // table, and the caller must not free it.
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
    // All six vectors are emptied and refilled together in table order, so that one slot means the
    // same parameter in each.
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
    // The table's defaults are only a start: with true, values whose default depends on the model
    // or the preset take the derived default.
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
            // The model is read from the given memory, so the answer changes with the chosen
            // model. An unknown model hides the selection.
            const Model* model = findModel(valueOf(m, kModel));
            return model && model->voltage == 400;
        }
        return true;
    }
    return false;
}

// The order of the steps matters: first the defaults, then the values that follow them, then the
// limits and units that depend on those values, and last the clamp. With followDefaults false,
// values stay as set unless a limit forces them.
void derive(Memory& m, bool followDefaults)
{
    const auto& list = parameters();
    // Copied before the rules run, so that the loop further down can tell which defaults moved.
    const std::vector<int32_t> oldDefaults = m.def;
    // Reads the memory at the time of each call, so later steps see values that earlier steps
    // changed.
    const auto value = [&m](int32_t id) { return valueOf(m, id); };

    // The drive model gives the voltage class and the rated currents.
    const Model* model = findModel(value(kModel));
    // An unknown model leaves the voltage and current entries as they were.
    if (model) {
        const bool high = model->voltage == 400;
        at(m.min, kInputVoltage) = high ? 310 : 155;
        at(m.max, kInputVoltage) = high ? 510 : 255;
        at(m.def, kInputVoltage) = high ? 460 : 230;
        for (int32_t id : {kMotorCurrent, kTuneRatedCurrent}) {
            // A ratedCurrent of 200 gives a range of 20 ... 400 with 200 as the default.
            at(m.min, id) = model->ratedCurrent / 10;
            at(m.max, id) = model->ratedCurrent * 2;
            at(m.def, id) = model->ratedCurrent;
        }
        at(m.def, kDriveCurrent) = model->ratedCurrent;
        at(m.def, kTuneRatedPower) = model->ratedPower;
    }
    // The application preset chooses the units, the motor frequency and the
    // direction of the PID control.
    const int32_t preset = value(kAppPreset);
    // Preset 2 changes the units, digits, frequency and flow unit together. Preset 3 differs from
    // the remaining ones only in its system unit, 12, and in the PID direction.
    const bool metric = preset == 2;
    at(m.def, kSystemUnits) = metric ? 8 : (preset == 3 ? 12 : 1);
    at(m.def, kDisplayDigits) = metric ? 2 : 1;
    at(m.def, kMaxFrequency) = metric ? 500 : 600;
    at(m.def, kPidDirection) = preset == 3 ? 1 : 0;
    at(m.def, kFlowUnits) = metric ? 2 : 0;
    // The number of network pumps is how many may run at once.
    at(m.def, kRunningPumps) = value(kNetworkPumps);

    // Only values whose default moved are overwritten. When a model change takes the input voltage
    // default from 230 to 460, the value becomes 460 whatever was set before, while a parameter
    // with an unchanged default keeps its setting.
    if (followDefaults)
        for (std::size_t i = 0; i < list.size(); ++i)
            if (m.def[i] != oldDefaults[i])
                m.value[i] = m.def[i];

    // These three are read after the loop above, which may just have changed them.
    const int32_t digits = std::clamp(value(kDisplayDigits), 0, 3);
    const std::u16string feedbackUnit = feedbackUnitOf(m);
    const int32_t maxFrequency = value(kMaxFrequency);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string key = list[i].unitKey;
        if (key == "fb") {
            m.decimals[i] = digits;
            m.unit[i] = feedbackUnit;
        } else if (key == "Hz01" && list[i].id != kMaxFrequency) {
            // The maximum frequency itself is left out of this rule. Otherwise its own value would
            // become its ceiling, and once lowered it could not be raised again.
            m.max[i] = maxFrequency;
        }
    }
    // The set points stay within the feedback scaling, the sleep boost within a quarter of it.
    for (int32_t id : kSetpoints)
        at(m.max, id) = value(kFeedbackScaling);
    at(m.max, kSleepBoost) = value(kFeedbackScaling) / 4;
    at(m.max, kLossOfPrimeLevel) = value(kMotorCurrent) / 10;
    // The sleep level is compared with the quantity its type names.
    const std::size_t level = static_cast<std::size_t>(parameterSlot(kSleepLevel));
    // Each case sets unit, decimals and maximum, so nothing is left over from the type chosen
    // before. This comes after the loop over the unit keys so that the sleep type has the last
    // word for this parameter.
    switch (value(kSleepType)) {
    case 1:
        m.unit[level] = u"A";
        m.decimals[level] = 1;
        m.max[level] = value(kMotorCurrent) / 10;
        break;
    case 2:
        m.unit[level] = feedbackUnit;
        m.decimals[level] = digits;
        m.max[level] = value(kFeedbackScaling);
        break;
    case 3:
        m.unit[level] = u"r/min";
        m.decimals[level] = 0;
        m.max[level] = 24000;
        break;
    default:
        m.unit[level] = u"Hz";
        m.decimals[level] = 1;
        m.max[level] = maxFrequency;
        break;
    }
    for (std::size_t i = 0; i < list.size(); ++i)
        if (std::string(list[i].unitKey) == kFlowUnitKey)
            m.unit[i] = flowUnitOf(m);

    // Runs last because it needs the finished limits. std::clamp does not allow a maximum below
    // the minimum, so the inner max raises it: limits of 5 and 3 give 5.
    for (std::size_t i = 0; i < list.size(); ++i)
        m.value[i] = std::clamp(m.value[i], m.min[i], std::max(m.min[i], m.max[i]));
}

std::u16string monitorUnit(const Memory& m, const Monitor& monitor)
{
    const std::string key = monitor.unitKey;
    // The feedback and flow units follow the settings in memory, so they have to be asked for
    // again after a change; other monitors have a fixed unit.
    if (key == "fb")
        return feedbackUnitOf(m);
    if (key == kFlowUnitKey)
        return flowUnitOf(m);
    return monitor.unit;
}

} // namespace sample
