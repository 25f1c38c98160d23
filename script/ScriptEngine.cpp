/*
 * Interprets the small line-based scripts attached to drive parameters. A run indexes the
 * parameters, turns the script to upper case, takes its first line as the name and then consumes
 * the rest line by line; each IF opens a nested level that eats from the same remaining text until
 * its ENDIF. Statements read and write the pending half of a parameter value, so later lines see
 * what earlier ones proposed. All state sits in one engine object: lookups and counters are
 * rebuilt for each run, while registers last until they are cleared. Minor errors are remembered
 * and the script goes on, others end it, and an abort code ends the whole run including its
 * callers.
 */
#include "ScriptEngine.h"

#include "ParameterLookup.h"
#include "SharedHelpers.h"
#include "script/ScriptText.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

using script_text::Token;
using script_text::TokenCursor;
using script_text::takeLine;
using script_text::trimmed;

namespace {

// Run executes statements. SkipToElse belongs to an IF whose condition was 0 and may still turn to
// Run at an ELSE. SkipAll stays off until the ENDIF, because a branch was already taken or the
// whole IF lies in skipped text.
enum class Mode { Run, SkipToElse, SkipAll };

// Rfl differs from the other named fields: it has no pending half and is stored in Change_Flag, so
// scriptable() returns null for it.
enum class Field { Val, Min, Max, Def, UnitId, Disp, PreVal, SelectId, DispType, Rfl, Unknown };

struct FieldInfo {
    const char16_t* name;
    Field field;
    const char* label;
    // Tells setStatement whether an assignment to this field raises the change counter of the
    // parameter. Table rows and ALLVAL do their own counting and don't look here.
    bool counted;
};

// The names are in upper case because a script text is converted before it is read and the lookup
// compares exactly.
const FieldInfo kFields[] = {
    {u"VAL", Field::Val, "Actual Value", true},         {u"MIN", Field::Min, "Minimum Value", false},
    {u"MAX", Field::Max, "Maximum Value", false},       {u"DEF", Field::Def, "Default Value", false},
    {u"UNITID", Field::UnitId, "Unit Id", true},        {u"DISP", Field::Disp, "Display Flag", false},
    {u"PREVAL", Field::PreVal, "Previous Value", false}, {u"SELECTID", Field::SelectId, "Select Id", false},
    {u"DISPTYPE", Field::DispType, "Display Type", false}, {u"RFL", Field::Rfl, "Run Flag", false},
};

const FieldInfo* fieldInfo(Field f)
{
    for (const FieldInfo& info : kFields)
        if (info.field == f)
            return &info;
    return nullptr;
}

const FieldInfo* fieldByName(const QString& name)
{
    for (const FieldInfo& info : kFields)
        if (name == QStringView(info.name))
            return &info;
    return nullptr;
}

// Returns a pointer into the record itself, so a write through it changes the parameter. Null
// means the field has no pending value, and callers must test for it.
TScriptableInteger* scriptable(PRM_Rec& p, Field f)
{
    switch (f) {
    case Field::Val:
        return &p.Actual_Value;
    case Field::Min:
        return &p.Min;
    case Field::Max:
        return &p.Max;
    case Field::Def:
        return &p.default_value;
    case Field::UnitId:
        return &p.Unit_Id;
    case Field::Disp:
        return &p.Display_Flag;
    case Field::PreVal:
        return &p.Previous_Value;
    case Field::SelectId:
        return &p.Select_Id;
    case Field::DispType:
        return &p.Display_Type;
    default:
        return nullptr;
    }
}

// An empty NAME marks a free slot, which is why lookups and declarations refuse empty names.
struct IntRegister {
    QString NAME;
    TScriptableInteger Actual_Value;
};

constexpr int kRegisters = 40;
// Limits only the names kept for the trace; scripts may be nested deeper than this.
constexpr int kMaxCallNames = 10;
// Levels (conditions and scripts) and parenthesised groups open at once.
constexpr int32_t kMaxLevels = 256;
// Bounds the recursion of evaluate(): the outermost expression has depth 0, so 64 groups inside
// one another are accepted and the 65th gives SCRIPT_ERROR_GROUP.
constexpr int kMaxGroupNesting = 64;

// Abort, once set, stays set until the next run starts, and every loop that takes steps stops on
// it. Steps keeps its value after the run so that it can be asked for.
struct Engine {
    Array_PRM Work;
    uint16_t ParameterCount = 0;
    // Entries 1 to the count by case-folded number and by ID; the first entry wins.
    QHash<QString, int32_t> ByNumber;
    QHash<int32_t, int32_t> ById;
    // Entry i - 1 belongs to parameter i, since parameters count from 1.
    std::vector<uint16_t> ChangeCounters;
    int32_t DriveRecord = 0;
    TScriptProgressCallback Progress;
    uint16_t CallDepth = 0;
    OneBased<QString, kMaxCallNames> CallNames;
    // True once the call stack has been traced for the current script; starting a script or
    // reaching ENDCAL resets it, so the stack is printed once before the first traced change.
    bool StackWritten = false;
    // -1 means no dependent script is running. With the limit of 10, runs may start at depths -1
    // to 10, so this check admits 12 inside one another.
    int32_t DependentDepth = -1;
    const int32_t DependentLimit = 10;
    // Only changes to the parameters listed here are written to the log.
    const QStringList TraceFilter{QStringLiteral("E1-09")};
    int32_t Nesting = 0;    // scripts running now, one inside the other
    int32_t LevelDepth = 0; // levels open now
    int32_t Steps = 0;      // work done by this run (lines taken, rows applied)
    int32_t Abort = 0;      // a code that ends the whole run
    bool Running = false;
    OneBased<IntRegister, kRegisters> IntRegisters;
    OneBased<FLOATPARAINFO, kRegisters> FloatRegisters;
};

// Created at first use and never deleted, so references to it stay valid until the program ends.
Engine& S()
{
    static Engine* engine = new Engine;
    return *engine;
}

// ---- parameters and fields

void indexParameters()
{
    Engine& e = S();
    e.ByNumber.clear();
    e.ById.clear();
    const int32_t count = std::min<int32_t>(e.ParameterCount, kMaxParameters);
    e.ByNumber.reserve(count);
    e.ById.reserve(count);
    // Counts down because insert() replaces an existing key: if entries 3 and 7 share a number, 7
    // goes in first and 3 then overwrites it, leaving the first entry as the winner.
    for (int32_t i = count; i >= 1; --i) {
        if (const PRM_Rec* p = e.Work[i]) {
            e.ByNumber.insert(p->Parameter_Number.toCaseFolded(), i);
            e.ById.insert(p->ID, i);
        }
    }
}

int32_t findByNumber(const QString& number)
{
    // Folds the case as the index does, since script text arrives in upper case while the stored
    // number may not be. Gives -1 for an unknown number.
    return S().ByNumber.value(number.toCaseFolded(), -1);
}

int32_t findById(int32_t id)
{
    return S().ById.value(id, -1);
}

void countChange(int32_t index)
{
    auto& counters = S().ChangeCounters;
    if (index >= 1 && static_cast<std::size_t>(index) <= counters.size()) {
        uint16_t& c = counters[static_cast<std::size_t>(index - 1)];
        // The counter stops at 65535. Wrapping to 0 would make a changed parameter look untouched
        // at the end of the run.
        if (c < std::numeric_limits<uint16_t>::max())
            ++c;
    }
}

void traceChange(const char* tag, const QString& number, Field field, int32_t oldValue, int32_t newValue)
{
    Engine& e = S();
    if (!e.TraceFilter.contains(number))
        return;
    // Calls that never reach their ENDCAL leave the call depth raised without
    // bound: the stack is traced as deep as its names are kept.
    const int depth = std::min<int>(e.CallDepth, kMaxCallNames);
    if (!e.StackWritten) {
        for (int d = 1; d <= depth; ++d)
            DebugLog(QString(2 * d, u' ') + QStringLiteral("*** calling script ") + e.CallNames[d]);
        e.StackWritten = true;
    }
    const FieldInfo* info = fieldInfo(field);
    DebugLog(QString(2 * depth + 2, u' ') + QStringLiteral("*** [%1] modifying %2 (%3): %4 => %5")
                                                .arg(QLatin1String(tag), number, QLatin1String(info ? info->label : ""))
                                                .arg(oldValue)
                                                .arg(newValue));
}

// Proposes a value for a field of the parameter at index: the pending half
// changes only when it differs (RFL: the plain run flag at once).
void propose(int32_t index, Field field, int32_t value, const char* tag, const QString& number)
{
    // The index must come from a successful lookup or a test by the caller, since the entry is
    // used directly.
    PRM_Rec& p = *S().Work[index];
    if (field == Field::Rfl) {
        if (p.Change_Flag != value) {
            traceChange(tag, number, field, p.Change_Flag, value);
            p.Change_Flag = value;
            p.Parameter_Modified_By_Script = true;
        }
        return;
    }
    // Compares with the pending value, not the actual one, so proposing the same value twice
    // neither traces nor marks the parameter again.
    TScriptableInteger* f = scriptable(p, field);
    if (!f || f->ScriptValue == value)
        return;
    traceChange(tag, number, field, f->ScriptValue, value);
    f->ScriptValue = value;
    p.Parameter_Modified_By_Script = true;
}

// An index of -1 means an unknown parameter, a null info means a missing or unknown field. The
// number stays as the script wrote it, for the trace.
struct FieldRef {
    int32_t index = -1;
    const FieldInfo* info = nullptr;
    QString number;
};

// "<parameter number>.<field>", split at the first point.
FieldRef resolveField(const QString& token)
{
    FieldRef ref;
    // "E1-09.MAX" gives the number "E1-09" and the field MAX. Without a point the whole token is
    // the number and no field is set, which both readers and writers treat as unresolved.
    const qsizetype dot = token.indexOf(u'.');
    ref.number = dot < 0 ? token : token.left(dot);
    ref.index = findByNumber(ref.number);
    if (dot >= 0)
        ref.info = fieldByName(token.mid(dot + 1));
    return ref;
}

int32_t readField(const QString& token)
{
    // An unknown parameter, an unknown field and RFL all read as 0 without an error.
    const FieldRef ref = resolveField(token);
    if (ref.index < 0 || !ref.info)
        return 0;
    const TScriptableInteger* f = scriptable(*S().Work[ref.index], ref.info->field);
    return f ? f->ScriptValue : 0;
}

// ---- registers

IntRegister* intRegister(const QString& name)
{
    // Free slots have an empty name, so an empty search text would otherwise match one of them.
    if (name.isEmpty())
        return nullptr;
    for (IntRegister& r : S().IntRegisters)
        if (r.NAME == name)
            return &r;
    return nullptr;
}

FLOATPARAINFO* floatRegister(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    for (FLOATPARAINFO& r : S().FloatRegisters)
        if (r.cPrmName == name)
            return &r;
    return nullptr;
}

void declareIntRegister(const QString& name)
{
    // Declaring a register that exists leaves its value alone, so a script can repeat REG and
    // still find what an earlier run stored.
    if (name.isEmpty() || intRegister(name))
        return;
    auto& bank = S().IntRegisters;
    // The last slot is the fallback: when all 40 are taken, a new name replaces whatever register
    // 40 held.
    IntRegister* slot = &bank[kRegisters];
    for (IntRegister& r : bank)
        if (r.NAME.isEmpty()) {
            slot = &r;
            break;
        }
    slot->NAME = name;
    slot->Actual_Value.SetValue(0);
}

void declareFloatRegister(const QString& name)
{
    if (name.isEmpty() || floatRegister(name))
        return;
    auto& bank = S().FloatRegisters;
    FLOATPARAINFO* slot = &bank[kRegisters];
    for (FLOATPARAINFO& r : bank)
        if (r.cPrmName.isEmpty()) {
            slot = &r;
            break;
        }
    slot->cPrmName = name;
    slot->fValue = 0.0f;
}

// ---- expressions

int32_t wrap(int64_t v)
{
    // Keeps the low 32 bits, so overflow wraps instead of being undefined: 2147483647 + 1 becomes
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

int32_t divide(int32_t a, int32_t b)
{
    if (b == 0)
        return 0;
    // Divides in 64 bits because -2147483648 / -1 does not fit in 32 bits; the quotient 2147483648
    // then wraps back to -2147483648.
    return wrap(static_cast<int64_t>(a) / b);
}

// Comparisons and the words AND and OR give 1 or 0. An unknown operator leaves the accumulator as
// it is, so its right operand has no effect.
int32_t applyInt(const QString& op, int32_t acc, int32_t v)
{
    if (op == u"*")
        return wrap(static_cast<int64_t>(acc) * v);
    if (op == u"/")
        return divide(acc, v);
    if (op == u"+")
        return wrap(static_cast<int64_t>(acc) + v);
    if (op == u"-")
        return wrap(static_cast<int64_t>(acc) - v);
    // The 64-bit step keeps -2147483648 % -1 defined; it gives 0.
    if (op == u"%")
        return v == 0 ? 0 : static_cast<int32_t>(static_cast<int64_t>(acc) % v);
    if (op == u"&")
        return acc & v;
    if (op == u"|")
        return acc | v;
    if (op == u"OR")
        return (acc != 0 || v != 0) ? 1 : 0;
    if (op == u"AND")
        return (acc != 0 && v != 0) ? 1 : 0;
    if (op == u"==")
        return acc == v;
    if (op == u"!=")
        return acc != v;
    if (op == u"<=")
        return acc <= v;
    if (op == u">=")
        return acc >= v;
    if (op == u"<")
        return acc < v;
    if (op == u">")
        return acc > v;
    return acc;
}

// Knows only the four arithmetic operators. Comparisons fall through to the last line, so "3 < 5"
// evaluates to 3 here.
float applyFloat(const QString& op, float acc, float v)
{
    if (op == u"*")
        return acc * v;
    if (op == u"/")
        return v == 0.0f ? 0.0f : acc / v;
    if (op == u"+")
        return acc + v;
    if (op == u"-")
        return acc - v;
    return acc;
}

int32_t integerToken(const QString& text)
{
    int32_t v = 0;
    return TryStrToInt(text, v) ? v : 0;
}

// For a parenthesised token this is the text of the group, which is how ALLVAL and ACCESS get at
// their arguments. At the end of the line it is empty.
QString nextText(TokenCursor& c)
{
    Token t;
    return c.next(t) ? t.text : QString();
}

// The value of a plain (not parenthesised) integer operand; VAL and REGVAL
// read their name from the next token.
int32_t intOperand(const QString& text, TokenCursor& c)
{
    // VAL and REGVAL take a second token from the caller's cursor, so the operator that evaluate()
    // reads next is the one after the name.
    if (text == u"VAL")
        return readField(nextText(c));
    if (text == u"REGVAL") {
        const IntRegister* r = intRegister(nextText(c));
        return r ? r->Actual_Value.Value() : 0;
    }
    if (text == u"TRUE")
        return 1;
    if (text == u"FALSE")
        return 0;
    return integerToken(text);
}

float floatOperand(const QString& text, TokenCursor& c)
{
    if (text == u"VAL")
        return static_cast<float>(readField(nextText(c)));
    if (text == u"FREGVAL") {
        const FLOATPARAINFO* r = floatRegister(nextText(c));
        return r ? r->fValue : 0.0f;
    }
    if (text == u"REGVAL") {
        const IntRegister* r = intRegister(nextText(c));
        return r ? static_cast<float>(r->Actual_Value.Value()) : 0.0f;
    }
    if (text == u"TRUE")
        return 1.0f;
    if (text == u"FALSE")
        return 0.0f;
    // toFloat() does not read hexadecimal, so such numbers go through the integer reader. The
    // prefix is tested in upper case because the script was converted.
    if (text.startsWith(u"0X"))
        return static_cast<float>(integerToken(text));
    bool ok = false;
    const float v = text.toFloat(&ok);
    return ok && std::isfinite(v) ? v : 0.0f;
}

// Left to right, no precedence: an accumulator starts at 1 with a pending "*".
template <typename T, typename Operand, typename Apply>
int32_t evaluate(const QString& text, T& value, int depth, Operand operand, Apply apply)
{
    // "2 + 3 * 4" runs as 1 * 2 = 2, 2 + 3 = 5, 5 * 4 = 20. If the cursor yields no token at all,
    // the value is the starting 1 and the code is 0.
    TokenCursor c(text);
    T acc = T(1);
    QString op = QStringLiteral("*");
    Token t;
    while (c.next(t)) {
        T v = T(0);
        if (t.group) {
            // The depth is tested before the recursive call, so that deep nesting ends here and
            // not in a stack overflow. On an error the value reached so far is still handed out,
            // and callers that ignore the code use it.
            if (depth >= kMaxGroupNesting || evaluate(t.text, v, depth + 1, operand, apply) != 0) {
                value = acc;
                return SCRIPT_ERROR_GROUP;
            }
        } else if (t.text.isEmpty()) {
            value = acc;
            return SCRIPT_ERROR_EMPTY_OPERAND;
        } else {
            v = operand(t.text, c);
        }
        acc = apply(op, acc, v);
        Token o;
        // An operator with nothing after it is dropped, so "5 +" gives 5.
        if (!c.next(o))
            break;
        // A group where an operator belongs becomes an empty operator, and the operand after it is
        // then ignored.
        op = o.group ? QString() : o.text;
    }
    value = acc;
    return 0;
}

int32_t evalInt(const QString& text, int32_t& value)
{
    return evaluate<int32_t>(text, value, 0, intOperand, applyInt);
}

int32_t evalFloat(const QString& text, float& value)
{
    return evaluate<float>(text, value, 0, floatOperand, applyFloat);
}

// Float to integer by truncation toward zero, within the Integer range.
int32_t truncateFloat(float v)
{
    if (std::isnan(v))
        return 0;
    // Compares as double because a float cannot hold 2147483647 exactly, and converting a value
    // outside the integer range would be undefined. -2.7 gives -2.
    const double t = std::trunc(static_cast<double>(v));
    if (t >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (t <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

// ---- scripts and levels

bool stops(int32_t code)
{
    // These codes end the level at once. Others, such as SCRIPT_ERROR_WRITE, are kept as the
    // result while the following lines still run.
    return code == SCRIPT_ERROR_MISSING_THEN || code == SCRIPT_ERROR_CONDITION || code == SCRIPT_ERROR_CALL_UNKNOWN ||
           code == SCRIPT_ERROR_TABLE_PARSE || code == SCRIPT_ERROR_TABLE_APPLY || code == SCRIPT_ERROR_NESTING ||
           code == SCRIPT_ERROR_TOO_MUCH_WORK;
}

// Declared early because levels, IF statements and called scripts call each other. The rest is
// passed by reference: a nested level removes the lines it reads, and the outer one goes on behind
// them.
int32_t runLevel(QString& rest, Mode mode);

// Counts one step of work; past the budget the whole run ends.
bool takeStep()
{
    Engine& e = S();
    if (e.Abort)
        return false;
    if (++e.Steps > kScriptMaxSteps) {
        // Held at the budget so that the reported number of steps never exceeds it.
        e.Steps = kScriptMaxSteps;
        e.Abort = SCRIPT_ERROR_TOO_MUCH_WORK;
        return false;
    }
    return true;
}

// Starts a script text: its first line is its name, the rest runs in run mode.
int32_t startScript(const QString& scriptText)
{
    Engine& e = S();
    // A converted copy, so the stored script stays unchanged. Everything in it is affected,
    // including trace texts and the text that ACCESS stores.
    QString rest = scriptText.toUpper();
    QString name;
    if (!takeLine(rest, name))
        return 0;
    if (!takeStep())
        return e.Abort;
    // Tested before the count goes up, so at most kScriptMaxCallNesting scripts are inside one
    // another. This also ends scripts that call themselves.
    if (e.Nesting >= kScriptMaxCallNesting) {
        e.Abort = SCRIPT_ERROR_NESTING;
        return e.Abort;
    }
    if (e.Progress)
        e.Progress(name);
    // ENDCAL lowers CallDepth, not the return from here; Nesting is the count that always matches
    // the running scripts.
    if (e.CallDepth < std::numeric_limits<uint16_t>::max())
        ++e.CallDepth;
    if (e.CallDepth <= kMaxCallNames)
        e.CallNames[e.CallDepth] = name;
    e.StackWritten = false;
    ++e.Nesting;
    const int32_t code = runLevel(rest, Mode::Run);
    --e.Nesting;
    return code;
}

// Runs the script of a parameter before a value of it is proposed.
bool dependentRun(int32_t index)
{
    Engine& e = S();
    const PRM_Rec& p = *e.Work[index];
    if (p.Script.isEmpty())
        return true;
    // Stops parameters whose scripts set each other through SETDEP or REFDEP from recursing
    // without end. The refusal is reported like a failed script.
    if (e.DependentDepth < -1 || e.DependentDepth > e.DependentLimit)
        return false;
    ++e.DependentDepth;
    const bool ok = startScript(p.Script) == 0;
    --e.DependentDepth;
    return ok;
}

// The text after the first "THEN" of Text, or false when there is none.
bool splitAtThen(const QString& text, QString& condition, QString& after)
{
    // Searches the joined text, not tokens, so the THEN may stand on a later line than its IF. The
    // line ends are then removed from the condition with nothing put in their place.
    const qsizetype at = text.indexOf(QStringLiteral("THEN"));
    if (at < 0)
        return false;
    condition = text.left(at);
    condition.remove(u'\r');
    condition.remove(u'\n');
    after = text.mid(at + 4);
    return true;
}

int32_t ifStatement(TokenCursor& c, QString& rest)
{
    QString condition;
    QString branch;
    if (!splitAtThen(c.rest() + QStringLiteral("\r\n") + rest, condition, branch))
        return SCRIPT_ERROR_MISSING_THEN;
    // What follows THEN on the same line becomes the first line of the branch.
    rest = branch;
    int32_t value = 0;
    // The condition must come out as exactly 0 or 1. With a value of 6, "VAL X.VAL & 4" gives 4
    // and is an error, while "VAL X.VAL & 4 != 0" goes on to 1.
    if (evalInt(condition, value) != 0 || (value != 0 && value != 1))
        return SCRIPT_ERROR_CONDITION;
    // Entered even when the condition is 0, since the level has to look for its ELSE and consume
    // the text up to its ENDIF.
    return runLevel(rest, value == 1 ? Mode::Run : Mode::SkipToElse);
}

// SET, DSET, SETDEP, FSETS, FSETL: field, a skipped token, expression.
int32_t setStatement(const QString& keyword, TokenCursor& c)
{
    const QString target = nextText(c);
    nextText(c); // "="
    int32_t value = 0;
    if (keyword == u"FSETS" || keyword == u"FSETL") {
        float f = 0.0f;
        evalFloat(c.rest(), f);
        // FSETS caps the result at 65535 but sets no lower bound; FSETL uses the full integer
        // range.
        value = (keyword == u"FSETS" && f > 65535.0f) ? 65535 : truncateFloat(f);
    } else {
        evalInt(c.rest(), value);
    }
    const FieldRef ref = resolveField(target);
    if (ref.index < 0 || !ref.info)
        return SCRIPT_ERROR_WRITE;
    int32_t code = 0;
    // The dependent script runs before the new value is proposed, so it still sees the old one,
    // and only when the value differs. If it fails, the value is proposed all the same and the
    // code reports the failure.
    if (keyword == u"SETDEP" && ref.info->field == Field::Val &&
        value != S().Work[ref.index]->Actual_Value.ScriptValue && !dependentRun(ref.index))
        code = SCRIPT_ERROR_WRITE;
    // Counts the assignment even when the value equals the pending one.
    if (ref.info->counted)
        countChange(ref.index);
    propose(ref.index, ref.info->field, value, "SetPrmInfoValue", ref.number);
    return code;
}

int32_t registerSet(const QString& keyword, TokenCursor& c)
{
    // The register must have been declared by REG or FREG, otherwise the result is
    // SCRIPT_ERROR_WRITE. With A at 4, "REGSET A = REGVAL A + 1" reads 4, adds 1 and stores 5.
    const QString name = nextText(c);
    nextText(c); // "="
    if (keyword == u"FREGSET") {
        float v = 0.0f;
        evalFloat(c.rest(), v);
        FLOATPARAINFO* r = floatRegister(name);
        if (!r)
            return SCRIPT_ERROR_WRITE;
        r->fValue = v;
        return 0;
    }
    int32_t v = 0;
    evalInt(c.rest(), v);
    IntRegister* r = intRegister(name);
    if (!r)
        return SCRIPT_ERROR_WRITE;
    r->Actual_Value.SetValue(v);
    return 0;
}

void traceStatement(TokenCursor& c)
{
    Token first;
    if (!c.next(first))
        return;
    if (!first.group && first.text == u"TEXT") {
        DebugLog(QStringLiteral("+++ ") + c.rest());
        return;
    }
    // Taken before the operand is read, because intOperand() moves the cursor past the name:
    // "TRACE VAL E1-09.VAL" is labelled "E1-09.VAL". A calculation needs parentheses, since only
    // one operand is read.
    const QString label = c.rest();
    int32_t value = 0;
    if (first.group)
        evalInt(first.text, value);
    else
        value = intOperand(first.text, c);
    DebugLog(QStringLiteral("+++ %1 = %2 (0x%3)").arg(label).arg(value).arg(static_cast<uint32_t>(value), 0, 16));
}

// ALLVAL / ALLVALF (parameter operator factor): scales the pending actual,
// minimum, maximum and default values.
int32_t allValStatement(bool floating, TokenCursor& c)
{
    const int32_t failure = floating ? SCRIPT_ERROR_ALLVALF : SCRIPT_ERROR_ALLVAL;
    TokenCursor group(nextText(c));
    const QString number = nextText(group);
    const QString op = nextText(group);
    const int32_t index = findByNumber(number);
    // An unknown parameter is passed over without an error, unlike in ACCESS or CALL.
    if (index < 0)
        return 0;
    if (op != u"*" && op != u"/")
        return failure;
    int32_t intFactor = 0;
    float floatFactor = 0.0f;
    // The factor is worked out once, before any field changes, so a factor that reads this
    // parameter applies equally to all four fields.
    if ((floating ? evalFloat(group.rest(), floatFactor) : evalInt(group.rest(), intFactor)) != 0)
        return failure;
    countChange(index);
    PRM_Rec& p = *S().Work[index];
    const char* tag = floating ? "AllValChangeFloat" : "AllValChange";
    for (Field f : {Field::Val, Field::Min, Field::Max, Field::Def}) {
        const int32_t old = scriptable(p, f)->ScriptValue;
        int32_t value = old;
        if (floating) {
            if (op == u"*")
                value = RoundHalfAway(static_cast<float>(old) * floatFactor);
            else if (floatFactor != 0.0f)
                value = RoundHalfAway(static_cast<float>(old) / floatFactor);
        } else {
            // Integer division drops the fraction, so 7 / 2 gives 3, and a product too large for
            // 32 bits wraps. A divisor of 0 leaves the old value, in the float form too.
            value = op == u"*" ? wrap(static_cast<int64_t>(old) * intFactor) : (intFactor == 0 ? old : divide(old, intFactor));
        }
        propose(index, f, value, tag, number);
    }
    return 0;
}

int32_t accessStatement(TokenCursor& c)
{
    TokenCursor group(nextText(c));
    const int32_t index = findByNumber(nextText(group));
    if (index < 0)
        return SCRIPT_ERROR_ACCESS_UNKNOWN;
    // Written straight to the record: there is no pending half, no trace and no change count.
    S().Work[index]->Control_Display = nextText(group);
    return 0;
}

void allDispStatement(TokenCursor& c)
{
    const QString word = nextText(c);
    // Any word other than REF or NONDISP, and also a missing one, gives 1.
    const int32_t flag = word == u"REF" ? 2 : (word == u"NONDISP" ? 0 : 1);
    Engine& e = S();
    for (int32_t i = 1; i <= e.ParameterCount && i <= kMaxParameters; ++i) {
        const PRM_Rec* p = e.Work[i];
        // Parameters with an ID of 100000 or more keep their display flag.
        if (p && p->ID < 100000)
            propose(i, Field::Disp, flag, "AllDispChange", p->Parameter_Number);
    }
}

// "<table>(<key> <group> <parameter number>)"
bool parseTableReference(const QString& text, int32_t& key, int32_t& group, int32_t& index)
{
    const qsizetype open = text.indexOf(u'(');
    if (open < 0)
        return false;
    // Finds the parenthesis that matches the first one, so nested pairs inside the reference do
    // not end it early.
    qsizetype close = -1;
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        if (text[i] == u'(')
            ++depth;
        else if (text[i] == u')' && --depth == 0) {
            close = i;
            break;
        }
    }
    if (close < 0)
        return false;
    // For "T(1 2 E1-09)" the inner text is "1 2 E1-09": the blanks at 1 and 3 split it into key 1,
    // group 2 and the number "E1-09". Key and group are evaluated as expressions but cannot
    // contain blanks.
    const QString inner = trimmed(text.mid(open + 1, close - open - 1));
    const qsizetype first = inner.indexOf(u' ');
    if (first < 0)
        return false;
    const qsizetype second = inner.indexOf(u' ', first + 1);
    if (second < 0)
        return false;
    evalInt(inner.left(first), key);
    evalInt(inner.mid(first + 1, second - first - 1), group);
    index = findByNumber(trimmed(inner.mid(second + 1)));
    return index >= 0;
}

bool queryRows(int32_t key, int32_t setValue, int32_t group, LPSCRIPTGETDBINFO& rows)
{
    rows.clear();
    TScriptTableSource* source = ScriptTableSource();
    // Without a table source the query succeeds with no rows, so table statements do nothing and
    // the script goes on.
    if (!source)
        return true;
    try {
        // Two calls: the first asks for the number of rows, the second fills a list already sized
        // to it. Surplus rows are cut off afterwards.
        uint16_t count = 0;
        source->Get_KZDRVDBAScriptGetTableDataNum_Base1(S().DriveRecord, key, setValue, group, count);
        if (count == 0)
            return true;
        rows.assign(count, SCRIPTGETDBINFO{});
        source->Set_KZDRVDBAScriptGetTableDataList_Base1_Base0(S().DriveRecord, key, setValue, group, count, rows);
        if (rows.size() > count)
            rows.resize(count);
        return true;
    } catch (const std::exception&) {
        // Rows filled before the exception are dropped, so a table is never applied from a failed
        // query.
        rows.clear();
        return false;
    }
}

// The bits add up in PrmDependency: a parameter reached through tables 5 and 3 ends with 2 | 4 =
// 6. Other tables add nothing.
uint16_t dependencyBit(int32_t table)
{
    switch (table) {
    case 1:
    case 4:
        return 1;
    case 2:
    case 5:
    case 7:
        return 2;
    case 3:
        return 4;
    default:
        return 0;
    }
}

int32_t tableStatement(const QString& keyword, TokenCursor& c)
{
    int32_t key = 0;
    int32_t group = 0;
    int32_t index = -1;
    if (!parseTableReference(c.rest(), key, group, index))
        return SCRIPT_ERROR_TABLE_PARSE;
    LPSCRIPTGETDBINFO rows;
    // The pending value of the named parameter selects the rows, so a SET earlier in the script
    // already counts.
    if (!queryRows(key, S().Work[index]->Actual_Value.ScriptValue, group, rows))
        return SCRIPT_ERROR_TABLE_APPLY;
    // REFINIT writes only the default and REFVAL only the value; REF, DREF and REFDEP write both.
    // Limits follow the flags of the row for all of them.
    const bool setsValue = keyword != u"REFINIT";
    const bool setsDefault = keyword != u"REFVAL";
    const bool dependent = keyword == u"REFDEP";
    const char* tag = keyword == u"REFVAL" ? "TableRefValExecute" : "TableRefExecute";
    bool failed = false;
    for (const SCRIPTGETDBINFO& row : rows) {
        if (!takeStep())
            return S().Abort;
        // Rows for IDs that are not among the parameters are skipped, but have already cost a
        // step.
        const int32_t target = findById(row.lID);
        if (target < 0)
            continue;
        PRM_Rec& p = *S().Work[target];
        const QString& number = p.Parameter_Number;
        if (row.nValflg == 1) {
            // A failing dependent script does not hold back its row or the following ones; it only
            // makes the statement return SCRIPT_ERROR_TABLE_APPLY at the end.
            if (dependent && row.lValue != p.Actual_Value.ScriptValue && !dependentRun(target))
                failed = true;
            if (setsValue) {
                countChange(target);
                propose(target, Field::Val, row.lValue, tag, number);
            }
            if (setsDefault)
                propose(target, Field::Def, row.lValue, tag, number);
        }
        if (row.nMinflg == 1)
            propose(target, Field::Min, row.lMin, tag, number);
        if (row.nMaxflg == 1)
            propose(target, Field::Max, row.lMax, tag, number);
        p.PrmDependency |= dependencyBit(key);
        // A dependent script may have ended the run, in which case no further rows are applied.
        if (S().Abort)
            return S().Abort;
    }
    return failed ? SCRIPT_ERROR_TABLE_APPLY : 0;
}

// One statement of a level in run mode.
int32_t statement(const QString& keyword, TokenCursor& c)
{
    if (keyword == u"CALL") {
        const int32_t index = findByNumber(nextText(c));
        if (index < 0)
            return SCRIPT_ERROR_CALL_UNKNOWN;
        // An abort raised inside the called script still reaches the caller, because runLevel()
        // tests Abort after each statement.
        startScript(S().Work[index]->Script); // the called script's code is not passed on
        return 0;
    }
    if (keyword == u"SET" || keyword == u"DSET" || keyword == u"SETDEP" || keyword == u"FSETS" ||
        keyword == u"FSETL")
        return setStatement(keyword, c);
    if (keyword == u"REG") {
        declareIntRegister(nextText(c));
        return 0;
    }
    if (keyword == u"FREG") {
        declareFloatRegister(nextText(c));
        return 0;
    }
    if (keyword == u"REGSET" || keyword == u"DREGSET" || keyword == u"FREGSET")
        return registerSet(keyword, c);
    if (keyword == u"TRACE") {
        traceStatement(c);
        return 0;
    }
    if (keyword == u"ALLVAL" || keyword == u"ALLVALF")
        return allValStatement(keyword == u"ALLVALF", c);
    if (keyword == u"ACCESS")
        return accessStatement(c);
    if (keyword == u"ALLDISP") {
        allDispStatement(c);
        return 0;
    }
    if (keyword == u"REF" || keyword == u"DREF" || keyword == u"REFINIT" || keyword == u"REFDEP" ||
        keyword == u"REFVAL")
        return tableStatement(keyword, c);
    return 0; // not a keyword: the line is ignored
}

// Lowers the depth on every way out of runLevel(), which has many returns.
struct LevelGuard {
    LevelGuard() { ++S().LevelDepth; }
    ~LevelGuard() { --S().LevelDepth; }
};

int32_t runLevel(QString& rest, Mode mode)
{
    Engine& e = S();
    LevelGuard guard;
    // The guard has already counted this level, so 256 may be open and the 257th ends the run.
    if (e.LevelDepth > kMaxLevels)
        e.Abort = SCRIPT_ERROR_NESTING;
    int32_t result = 0;
    QString line;
    // The order matters: after an abort no line may be removed, and a step is counted only for a
    // line that was really taken. Blank and skipped lines cost a step as well.
    while (!e.Abort && takeLine(rest, line) && takeStep()) {
        TokenCursor c(line);
        Token first;
        if (!c.next(first) || first.group)
            continue;
        const QString& keyword = first.text;
        // Closes this level only; the caller continues with the line after it. At the top level of
        // a script it ends that script.
        if (keyword == u"ENDIF")
            return result;
        if (keyword == u"ENDCAL") {
            if (e.CallDepth > 0)
                --e.CallDepth;
            e.StackWritten = false;
            // Emptying the shared text ends all enclosing levels of this script too. A calling
            // script has its own text and continues.
            rest.clear();
            return result;
        }
        if (keyword == u"ELSE") {
            const QString afterElse = c.rest();
            TokenCursor peek(afterElse);
            Token next;
            if (peek.next(next) && !next.group && next.text == u"IF") {
                if (mode == Mode::SkipToElse) {
                    // The chain goes on with a new IF that shares this ENDIF.
                    rest = afterElse + QStringLiteral("\r\n") + rest;
                    // Ending this level hands the restored IF line to the enclosing one, which
                    // evaluates it as a fresh statement.
                    return result;
                }
                // An earlier branch has run or the whole level is being skipped, so the remaining
                // branches are passed over. The condition is cut out up to its THEN without being
                // evaluated.
                mode = Mode::SkipAll;
                QString head;
                QString branch;
                if (!splitAtThen(peek.rest() + QStringLiteral("\r\n") + rest, head, branch))
                    return SCRIPT_ERROR_MISSING_THEN;
                rest = branch;
                continue;
            }
            // Only an IF that has not run a branch yet starts running here.
            mode = mode == Mode::SkipToElse ? Mode::Run : Mode::SkipAll;
            continue;
        }
        int32_t code = 0;
        if (keyword == u"IF") {
            if (mode == Mode::Run) {
                code = ifStatement(c, rest);
            } else {
                QString head;
                QString branch;
                if (splitAtThen(c.rest() + QStringLiteral("\r\n") + rest, head, branch))
                    rest = branch;
                // A skipped IF still opens a level, so that its ENDIF is paired with it and does
                // not close the outer one.
                code = runLevel(rest, Mode::SkipAll);
            }
            // Any code from a nested level ends this one too, including a code that was merely
            // remembered inside the branch.
            if (code != 0)
                return code;
            continue;
        }
        if (mode != Mode::Run)
            continue;
        code = statement(keyword, c);
        // Tested before the code, since a statement such as CALL returns 0 even when the script it
        // started aborted the run.
        if (e.Abort)
            return e.Abort;
        if (stops(code))
            return code;
        // A later error replaces an earlier one, so the caller gets the last.
        if (code != 0)
            result = code;
    }
    return e.Abort ? e.Abort : result;
}

} // namespace

// Returns 0 or a script error code. Proposed values stay in the pending halves of the parameters;
// the caller finds them there, with Parameter_Modified_By_Script set.
int32_t ExecuteScript(int32_t Drive_Record, int32_t, const Array_PRM& Parameters, uint16_t ParameterCount,
                      int32_t ParameterIndex, const TScriptProgressCallback& Progress)
{
    Engine& e = S();
    // A progress callback or table source that starts another script gets this code, and the
    // running script's state stays untouched.
    if (e.Running)
        return SCRIPT_ERROR_NESTING; // the engine is not reentrant
    e.Work = Parameters;
    // Reset before the early return, so a parameter without a script reports 0 steps.
    e.Steps = 0;
    if (!IsParameterAssigned(e.Work, ParameterIndex) || !e.Work[ParameterIndex]->Script_Available)
        return 0;
    e.Running = true;
    e.ParameterCount = ParameterCount;
    e.DriveRecord = Drive_Record;
    e.Progress = Progress;
    e.ChangeCounters.assign(ParameterCount, 0);
    // Needs Work and ParameterCount to be set already, as it reads both.
    indexParameters();
    e.DependentDepth = -1;
    e.CallDepth = 0;
    e.StackWritten = false;
    e.Nesting = 0;
    e.LevelDepth = 0;
    e.Abort = 0;
    DebugLog(QStringLiteral("*** executescript_sta"));

    int32_t result = 0;
    const QString& text = e.Work[ParameterIndex]->Script;
    if (!trimmed(text).isEmpty()) {
        result = startScript(text);
        // Each other parameter that was counted gets one increment per run, however often it
        // changed, and also when the script ended with an error. The script's own parameter is
        // left out.
        for (int32_t i = 1; i <= ParameterCount && i <= kMaxParameters; ++i)
            if (i != ParameterIndex && e.ChangeCounters[static_cast<std::size_t>(i - 1)] != 0 && e.Work[i])
                ++e.Work[i]->Dependent_Counter;
    }

    e.ChangeCounters.clear();
    e.ByNumber.clear();
    e.ById.clear();
    e.Progress = nullptr;
    e.Running = false;
    DebugLog(QStringLiteral("*** executescript_stp"));
    return result;
}

int32_t ScriptStepsOfLastRun()
{
    // Steps is reset only when a run is accepted, so a call refused as reentrant does not disturb
    // it.
    return S().Steps;
}

void ClearScriptRegisters()
{
    for (auto& r : S().IntRegisters) {
        // An empty name frees the slot, so scripts must declare their registers again before they
        // can set them.
        r.NAME.clear();
        r.Actual_Value.SetValue(0);
    }
    for (auto& r : S().FloatRegisters) {
        r.cPrmName.clear();
        r.fValue = 0.0f;
    }
}
