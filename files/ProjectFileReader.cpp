// Reading a project file: the line classification and the actions of each
// section, one reading cycle over the file's lines, and the two passes.

#include "ProjectFileReader.h"
#include "ProjectFileReading.h"
#include "ProjectFileServices.h"
#include "drivedata/TaggedLineRegex.h"
#include "drivedata/TaggedTextFile.h"

#include "platform/Messages.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/ProgramGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <optional>
#include <vector>

TProjectFileRecords Project_File_Records;

namespace {

const QString kHeadPattern = QStringLiteral("^([^%sepr%]+)%sepr%(-?[0-9]+)%term%");
const QString kTagPattern = QStringLiteral("([A-Z]{3}:)(-?[0-9]+)%term%");
// Each pattern has an expression of its own, compiled once.
TTaggedRegex& headRegex()
{
    static TTaggedRegex regex;
    if (!regex.isPrepared())
        regex.prepare(kHeadPattern);
    return regex;
}

TTaggedRegex& tagRegex()
{
    static TTaggedRegex regex;
    if (!regex.isPrepared())
        regex.prepare(kTagPattern);
    return regex;
}

struct HeaderName {
    const char16_t* text;
    TProjectFileSection section;
};
constexpr HeaderName kHeaders[] = {
    {u"[DEVICE START]", TProjectFileSection::Device_Start},
    {u"[DEVICE END]", TProjectFileSection::Device_End},
    {u"[DBINFO]", TProjectFileSection::DBInfo},
    {u"[DBNAME]", TProjectFileSection::DBName},
    {u"[DRIVE SERIES]", TProjectFileSection::Drive_Series},
    {u"[SOFTWARE VERSION]", TProjectFileSection::Software_Version},
    {u"[DRIVE MODEL]", TProjectFileSection::Drive_Model},
    {u"[CONTROL METHOD]", TProjectFileSection::Control_Method},
    {u"[INITIALIZATION MODE]", TProjectFileSection::Initialization_Mode},
    {u"[PARAMETERS]", TProjectFileSection::Parameters},
    {u"[PROJECT NAME]", TProjectFileSection::Project_Name},
    {u"[USER NAME]", TProjectFileSection::User_Name},
    {u"[PROJECT INFO]", TProjectFileSection::Project_Info},
    {u"[NETWORK]", TProjectFileSection::Network},
};

bool isDeviceSection(TProjectFileSection s)
{
    return s >= TProjectFileSection::DBInfo && s <= TProjectFileSection::Parameters;
}

int32_t flagOf(TProjectFileSection s)
{
    return static_cast<int32_t>(s);
}

// A decimal Integer with an optional sign; false for anything else or beyond its range.
bool decimalValue(QStringView text, int32_t& value)
{
    const bool hasSign = !text.isEmpty() && (text[0] == u'-' || text[0] == u'+');
    const bool minus = hasSign && text[0] == u'-';
    qsizetype i = hasSign ? 1 : 0;
    if (i >= text.size())
        return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
        if (v > int64_t(0x80000000))
            return false;
    }
    if (minus)
        v = -v;
    if (v > INT32_MAX || v < INT32_MIN)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

// The digits 0 to 9 of a text, read as one unsigned number.
bool digitsValue(QStringView text, uint32_t& value)
{
    uint64_t v = 0;
    bool any = false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            continue;
        any = true;
        v = v * 10 + (c.unicode() - u'0');
        if (v > UINT32_MAX)
            return false;
    }
    value = static_cast<uint32_t>(v);
    return any;
}

QString lineText(int32_t n)
{
    return QString::number(n);
}

// The cycle under way: its text, the next of its parsed parameter lines, and
// the parameter line handled last (the records get it at the end of the cycle).
struct CycleState {
    TProjectFileText* text = nullptr;
    size_t nextParameter = 0;
    const TParameterLineFields* lastFields = nullptr;
    QStringView lastNumber;
    // A line parsed but not kept, and what a refused line left.
    TProjectParameterLine unkept;
    TParameterLineFields refusedFields;
    // What the open device block asks for, as its lines give it (empty: no such line).
    struct {
        QString series, version, model, controlMethod, initMode;
    } asked;
};
CycleState g_cycle;

QString shownFileName(const TProjectFileText& Text)
{
    return QDir::toNativeSeparators(Text.FileName);
}

// A line as a message shows it: its controls as blanks, a long one cut.
QString shownLine(QStringView Line)
{
    constexpr qsizetype kShown = 80;
    QString text = Line.trimmed().left(kShown + 1).toString();
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    if (text.size() > kShown)
        text = text.left(kShown) + QStringLiteral("...");
    return text;
}

// Where and why the reading stopped, under a message: the file, the line
// being read and what is wrong with it.
QString stoppedAt(const QString& Why)
{
    const TProjectFileText* file = g_cycle.text;
    if (!file)
        return {};
    const int32_t n = Project_File_Records.Line_Number;
    QString text = QStringLiteral("The file %1, line %2: %3.").arg(shownFileName(*file)).arg(n).arg(Why);
    if (n >= 1 && static_cast<size_t>(n) <= file->Lines.size())
        text += QStringLiteral("\r\"%1\"").arg(shownLine(file->Lines[static_cast<size_t>(n) - 1]));
    return text;
}

void errorBox(const QString& text, const QString& details)
{
    MessageDlgDetailed(text, details, TMsgDlgType::mtError, mbOK);
}

void informationBox(const QString& text)
{
    ShowInformationMessage(text);
}

void abortWith(const QString& text, const QString& why)
{
    errorBox(text, stoppedAt(why));
    Project_File_Records.Abort = true;
}

QString deviceRecordText(int32_t Line)
{
    return QStringLiteral("Device Record line : ") + lineText(Line) + QStringLiteral(" error, file transfer aborted!");
}

void deviceRecordError(const QString& why)
{
    abortWith(deviceRecordText(Project_File_Records.Line_Number), why);
}

// Why a file without a drive is none of the program's projects.
QString notAProjectReason(const TProjectFileText& Text)
{
    if (Text.Text.trimmed().isEmpty())
        return QStringLiteral("it is empty");
    for (const QChar c : Text.Text)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n' && c != u'\f')
            return QStringLiteral("it holds binary data, not text");
    return QStringLiteral("it holds no drive, no [DEVICE START] to [DEVICE END] block");
}

template <typename F, typename R, typename... Args>
R callOr(const F& f, R fallback, Args&&... args)
{
    return f ? f(std::forward<Args>(args)...) : fallback;
}

Drive_Info_Record& currentDevice()
{
    return Project_File_Records.Devices[Project_File_Records.Device_Count];
}

// The attributes of a parameter line in the order of their tags.
constexpr TOptionalInteger Parameter_Data::*kAttributes[8] = {
    &Parameter_Data::Default_Value, &Parameter_Data::Display_Flag, &Parameter_Data::Display_Type,
    &Parameter_Data::Max,           &Parameter_Data::Min,          &Parameter_Data::Previous_Value,
    &Parameter_Data::Select_Id,     &Parameter_Data::Unit_Id};

// The place in kAttributes of a tag ("DEF:" and so on), -1 for an unknown tag.
[[gnu::always_inline]] inline int tagIndex(QStringView tag)
{
    if (tag.size() != 4 || tag[3] != u':')
        return -1;
    const auto code = [](char a, char b, char c) { return (uint32_t(a) << 16) | (uint32_t(b) << 8) | uint32_t(c); };
    const auto byte = [&](int i) { return tag[i].unicode() < 0x80 ? uint32_t(tag[i].unicode()) : 0u; };
    switch ((byte(0) << 16) | (byte(1) << 8) | byte(2)) {
    case code('D', 'E', 'F'):
        return 0;
    case code('D', 'F', 'L'):
        return 1;
    case code('D', 'T', 'Y'):
        return 2;
    case code('M', 'A', 'X'):
        return 3;
    case code('M', 'I', 'N'):
        return 4;
    case code('P', 'R', 'V'):
        return 5;
    case code('S', 'I', 'D'):
        return 6;
    case code('U', 'I', 'D'):
        return 7;
    default:
        return -1;
    }
}

// The attribute of a tag, null for an unknown tag.
TOptionalInteger* attributeOfTag(Parameter_Data& data, QStringView tag)
{
    const int index = tagIndex(tag);
    return index < 0 ? nullptr : &(data.*kAttributes[index]);
}

// Parameter numbers compared without regard to case, as QString compares
// them; plain ASCII is compared here, anything else by Qt.
bool caselessEqual(QStringView a, QStringView b) noexcept
{
    if (a.size() != b.size())
        return a.compare(b, Qt::CaseInsensitive) == 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y)
            continue;
        if ((x | y) >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// Equal numbers hash equal: letters fold to lower case and every character
// beyond ASCII counts the same.
uint32_t caselessHash(QStringView v) noexcept
{
    uint32_t h = 2166136261u;
    for (QChar c : v) {
        char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            u = char16_t(u + 32);
        else if (u >= 0x80)
            u = 0x80;
        h = (h ^ u) * 16777619u;
    }
    return h;
}

// The parameters of the drive being applied by number; the first parameter
// of a number wins. Files list the parameters in the drive's order, so the
// table takes the records in as the lookups reach them instead of all at once.
class ParameterIndex
{
public:
    void reset()
    {
        drive_ = nullptr;
        count_ = -1;
    }

    // Hash is caselessHash(number).
    int32_t find(const Drive_Prm_Array& d, QStringView number, uint32_t hash)
    {
        if (drive_ != &d || count_ != d.Number_of_Parameters)
            start(d);
        // Linear probing without removals: of equal numbers the one taken in
        // first is met first.
        for (size_t i = hash & mask_; slots_[i].index != 0; i = (i + 1) & mask_)
            if (slots_[i].hash == hash && caselessEqual(d.Parameters[slots_[i].index]->Parameter_Number, number))
                return slots_[i].index;
        while (taken_ < last_) {
            const int32_t index = ++taken_;
            const PRM_Rec* p = d.Parameters[index];
            if (!p)
                continue;
            const uint32_t h = caselessHash(p->Parameter_Number);
            insert(index, h);
            if (h == hash && caselessEqual(p->Parameter_Number, number))
                return index;
        }
        return -1;
    }

    // Starts loading the table where a number of this hash is looked for.
    void prefetch(uint32_t hash) const
    {
        if (!slots_.empty())
            __builtin_prefetch(&slots_[hash & mask_]);
    }

private:
    struct Slot {
        int32_t index = 0; // 0: empty
        uint32_t hash = 0;
    };

    void start(const Drive_Prm_Array& d)
    {
        drive_ = &d;
        count_ = d.Number_of_Parameters;
        last_ = std::clamp(count_, 0, kMaxParameters);
        taken_ = 0;
        size_t size = 64;
        while (size < 2 * static_cast<size_t>(last_))
            size *= 2;
        slots_.assign(size, Slot{});
        mask_ = size - 1;
    }
    void insert(int32_t index, uint32_t hash)
    {
        size_t i = hash & mask_;
        while (slots_[i].index != 0)
            i = (i + 1) & mask_;
        slots_[i] = Slot{index, hash};
    }

    const Drive_Prm_Array* drive_ = nullptr;
    int32_t count_ = -1;
    int32_t last_ = 0;
    int32_t taken_ = 0;
    std::vector<Slot> slots_;
    size_t mask_ = 0;
};
ParameterIndex g_parameterIndex;

void prefetchAttributes(const PRM_Rec* p)
{
    if (!p)
        return;
    for (const void* field : {static_cast<const void*>(&p->Parameter_Number), static_cast<const void*>(&p->Select_Id),
                              static_cast<const void*>(&p->Max), static_cast<const void*>(&p->Unit_Id),
                              static_cast<const void*>(&p->Display_Type), static_cast<const void*>(&p->Actual_Value),
                              static_cast<const void*>(&p->Refresh_Prm)})
        __builtin_prefetch(field, 1);
}

} // namespace

void Reset_Project_File_Records()
{
    TProjectFileRecords& r = Project_File_Records;
    r.Project_Name.clear();
    r.User_Name.clear();
    r.Project_Info.clear();
    r.Project_Info_Lines.clear();
    r.Device_Count = 0;
    r.Device_Open = false;
    r.Devices[1] = Drive_Info_Record();
    r.Devices[2] = Drive_Info_Record();
    r.Parameter = Parameter_Data();
    r.Abort = false;
    r.Line_Number = 0;
    g_parameterIndex.reset();
}

QStringView Trim_Project_File_Line(QStringView Line)
{
    qsizetype begin = 0;
    qsizetype end = Line.size();
    while (begin < end && Line[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && Line[end - 1].unicode() <= u' ')
        --end;
    return Line.sliced(begin, end - begin);
}

namespace
{

// Enters the section of a header line: its flag alone is set.
void enterSection(TProjectFileSection section)
{
    Reset_Definition_Section_Flags();
    Definition_Section_Flags[flagOf(section)] = true;
}

TProjectFileSection classifyTrimmed(QStringView trimmed, bool& Header)
{
    Header = false;
    if (trimmed.startsWith(u'[')) {
        for (const HeaderName& h : kHeaders) {
            if (trimmed == QStringView(h.text)) {
                enterSection(h.section);
                Header = true;
                return h.section;
            }
        }
    }
    for (const HeaderName& h : kHeaders)
        if (Definition_Section_Flags[flagOf(h.section)])
            return h.section;
    return TProjectFileSection::None;
}

} // namespace

TProjectFileSection Classify_Project_File_Line(QStringView Line, bool& Header)
{
    return classifyTrimmed(Trim_Project_File_Line(Line), Header);
}

namespace {

void resetAttributes(Parameter_Data& data)
{
    for (TOptionalInteger* a : {&data.Default_Value, &data.Display_Flag, &data.Display_Type, &data.Max, &data.Min,
                                &data.Previous_Value, &data.Select_Id, &data.Unit_Id})
        a->Reset();
}

bool setTag(Parameter_Data& data, QStringView tag, QStringView value)
{
    TOptionalInteger* target = attributeOfTag(data, tag);
    int32_t number = 0;
    if (!target || !decimalValue(value, number))
        return false;
    target->SetValue(number);
    return true;
}

bool isTagLetter(QChar c)
{
    return c.unicode() >= u'A' && c.unicode() <= u'Z';
}

// A number "-?[0-9]+;" of a line: the position after its ";" (0 when the
// text there is no such number), and its value when in range.
struct ScannedNumber {
    qsizetype end = 0;
    int32_t value = 0;
    bool inRange = false;
};

// The number from position i, its digits read as decimalValue reads them.
// Terminated: the line's text is followed by a character that is no digit
// (as a trimmed line of a read text is), so the digits need no bound.
template <bool Terminated> [[gnu::always_inline]] inline ScannedNumber scanNumber(QStringView line, qsizetype i)
{
    const char16_t* text = line.utf16();
    const qsizetype n = line.size();
    const bool minus = i < n && text[i] == u'-';
    i += minus;
    const qsizetype first = i;
    uint64_t v = 0;
    for (; Terminated || i < n; ++i) {
        const uint32_t digit = uint32_t(text[i]) - u'0';
        if (digit > 9)
            break;
        v = v * 10 + digit;
    }
    if (i == first || i >= n || text[i] != u';')
        return {};
    // Past 2^31 the number is out of range, however it goes on; so many
    // digits that the sum may have wrapped are summed again, stopping there.
    constexpr uint64_t kBeyond = 0x80000001u;
    if (i - first > 18) {
        v = 0;
        for (qsizetype k = first; k < i; ++k)
            v = std::min(v * 10 + (uint32_t(text[k]) - u'0'), kBeyond);
    }
    ScannedNumber number;
    number.end = i + 1;
    number.inRange = v <= (minus ? uint64_t(0x80000000u) : uint64_t(INT32_MAX));
    if (number.inRange)
        number.value = minus ? static_cast<int32_t>(-static_cast<int64_t>(v)) : static_cast<int32_t>(v);
    return number;
}

enum class PlainLine { Other, Refused, Parsed };

// Four characters as one word.
[[gnu::always_inline]] constexpr uint64_t tagWord(const char16_t* t)
{
    return uint64_t(t[0]) | uint64_t(t[1]) << 16 | uint64_t(t[2]) << 32 | uint64_t(t[3]) << 48;
}

// The tags of kAttributes with their ":", as words.
constexpr uint64_t kTagWords[8] = {tagWord(u"DEF:"), tagWord(u"DFL:"), tagWord(u"DTY:"), tagWord(u"MAX:"),
                                   tagWord(u"MIN:"), tagWord(u"PRV:"), tagWord(u"SID:"), tagWord(u"UID:")};

// A line as the writer writes it: "number=value;" and nothing but tags
// "TAG:value;" after it, read in one sweep. For other lines Fields is left
// in no particular state. A refused line (a value out of range, an unknown
// tag) sets Number and Fields as far as the tag-by-tag reading gets, unless
// its own value is out of range.
template <bool Terminated> PlainLine parsePlainLine(QStringView line, TParameterLineFields& Fields, QStringView& Number)
{
    const qsizetype n = line.size();
    qsizetype equals = 0;
    while (equals < n && line[equals] != u'=')
        ++equals;
    if (equals == 0 || equals == n)
        return PlainLine::Other;
    const ScannedNumber fileValue = scanNumber<Terminated>(line, equals + 1);
    if (fileValue.end == 0)
        return PlainLine::Other;
    qsizetype i = fileValue.end;
    uint32_t present = 0;
    bool refused = false;
    // The writer writes the tags in their order: the one after the last is
    // tried first.
    int expected = 0;
    while (i < n) {
        if (n - i < 6)
            return PlainLine::Other;
        int index = -1;
        if (expected < 8 && tagWord(line.utf16() + i) == kTagWords[expected]) {
            index = expected;
        } else {
            if (!isTagLetter(line[i]) || !isTagLetter(line[i + 1]) || !isTagLetter(line[i + 2]) || line[i + 3] != u':')
                return PlainLine::Other;
            index = tagIndex(line.sliced(i, 4));
        }
        expected = index + 1;
        const ScannedNumber value = scanNumber<Terminated>(line, i + 4);
        if (value.end == 0)
            return PlainLine::Other;
        i = value.end;
        if (refused)
            continue;
        if (index >= 0 && value.inRange) {
            Fields.Attributes[index] = value.value;
            present |= 1u << index;
        } else {
            refused = true;
        }
    }
    if (!fileValue.inRange)
        return PlainLine::Refused;
    Number = line.first(equals);
    Fields.File_Value = fileValue.value;
    Fields.Present = present;
    return refused ? PlainLine::Refused : PlainLine::Parsed;
}

TOptionalInteger attributeOf(const TParameterLineFields& fields, int k)
{
    const bool has = (fields.Present >> k) & 1;
    return TOptionalInteger{has, has ? fields.Attributes[k] : 0};
}

void toData(const TParameterLineFields& fields, Parameter_Data& Data)
{
    Data.File_Value = fields.File_Value;
    for (int k = 0; k < 8; ++k)
        Data.*kAttributes[k] = attributeOf(fields, k);
}

TParameterLineFields fromData(const Parameter_Data& Data)
{
    TParameterLineFields fields;
    fields.File_Value = Data.File_Value;
    for (int k = 0; k < 8; ++k) {
        const TOptionalInteger& attribute = Data.*kAttributes[k];
        if (attribute.blnHasValue) {
            fields.Present |= 1u << k;
            fields.Attributes[k] = attribute.loiValue;
        }
    }
    return fields;
}

// Any line not of the writer's shape: the head, then tag after tag while the
// rest still matches. Number is set where the line's number is taken.
bool parseOtherLine(QStringView Line, Parameter_Data& Data, QStringView& Number)
{
    int32_t value = 0;
    TTaggedRegex& head = headRegex();
    if (!head.match(Line) || head.groupCount() < 3)
        return false;
    if (!decimalValue(head.group(2), value))
        return false;
    Number = head.group(1);
    Data.File_Value = value;
    resetAttributes(Data);
    QStringView rest = Line.sliced(head.matchLength());
    if (rest.isEmpty())
        return true;
    TTaggedRegex& tag = tagRegex();
    if (!tag.match(rest) || tag.groupCount() < 3)
        return false;
    do {
        if (!setTag(Data, tag.group(1), tag.group(2)))
            return false;
        // The cut counts from the front of the rest, wherever the match began.
        rest = rest.sliced(tag.matchLength());
    } while (tag.match(rest) && tag.groupCount() >= 3);
    return true;
}

// A line's fields into Data; Number is set where the line's number is taken
// (before any tag is judged), so a line refused for a tag still yields its
// number.
template <bool Terminated> bool parseIntoData(QStringView Line, Parameter_Data& Data, QStringView& Number)
{
    TParameterLineFields fields;
    QStringView number;
    const PlainLine kind = parsePlainLine<Terminated>(Line, fields, number);
    if (kind == PlainLine::Other)
        return parseOtherLine(Line, Data, Number);
    if (!number.isNull()) {
        Number = number;
        toData(fields, Data);
    }
    return kind == PlainLine::Parsed;
}

// A line's fields, or false when the line is refused.
template <bool Terminated> bool parseFields(QStringView Line, TParameterLineFields& Fields, QStringView& Number)
{
    switch (parsePlainLine<Terminated>(Line, Fields, Number)) {
    case PlainLine::Parsed:
        return true;
    case PlainLine::Refused:
        return false;
    case PlainLine::Other:
        break;
    }
    Parameter_Data data;
    QStringView number;
    if (!parseOtherLine(Line, data, number))
        return false;
    Number = number;
    Fields = fromData(data);
    return true;
}

} // namespace

bool Parse_Project_Parameter_Line(QStringView Line, Parameter_Data& Data)
{
    QStringView number;
    const bool parsed = parseIntoData<false>(Line, Data, number);
    if (!number.isNull())
        Data.Parameter_Number = number.toString();
    return parsed;
}

bool Parse_Project_Parameter_Line(QStringView Line)
{
    return Parse_Project_Parameter_Line(Line, Project_File_Records.Parameter);
}

namespace
{

// As Set_Optional_Attribute, with the value given or attribute k of a line.
[[gnu::always_inline]] inline bool setValue(TScriptableInteger& Field, int32_t value)
{
    if (value == Field.loiValue)
        return false;
    Field.SetValue(value);
    return true;
}

[[gnu::always_inline]] inline bool setAttribute(TScriptableInteger& Field, const TParameterLineFields& fields, int k)
{
    return (fields.Present >> k) & 1 ? setValue(Field, fields.Attributes[k]) : false;
}

// Applies a parameter line's fields to the drive of the device counted last.
int32_t applyParameter(Drive_network& Network, QStringView number, uint32_t numberHash,
                       const TParameterLineFields& fields)
{
    TProjectFileRecords& r = Project_File_Records;
    const int32_t device = r.Device_Count;
    if (device < 1 || device > kMaxDrives)
        return -1;
    Drive_Prm_Array& drive = Network.Drive_network_Data[device];
    const int32_t index = g_parameterIndex.find(drive, number, numberHash);
    if (index < 1) {
        abortWith(QStringLiteral("Parameter : ") + number.toString() + QStringLiteral(" line #: ") +
                      lineText(r.Line_Number) + QStringLiteral(" not found, file transfer aborted!"),
                  QStringLiteral("the project's drive has no parameter %1").arg(number.toString()));
        return -1;
    }
    PRM_Rec& p = *drive.Parameters[index];
    // Files list the parameters in the drive's order: start loading the
    // records that come next while this one is applied.
    const int32_t last = std::min(drive.Number_of_Parameters, kMaxParameters);
    if (index + 2 <= last) {
        if (const PRM_Rec* next = drive.Parameters[index + 2])
            __builtin_prefetch(next->Parameter_Number.constData());
    }
    if (index + 4 <= last)
        prefetchAttributes(drive.Parameters[index + 4]);
    const bool libraryServed = IsLibraryServed(drive);
    const TProjectFileServices& services = Project_File_Services;

    // The model parameter's default is the drive's own model, set when its tables
    // were built: older files hold another model's code there.
    if (index != drive.kva_selection_address)
        setAttribute(p.default_value, fields, 0);
    const QStringView own = p.Parameter_Number;
    const bool keepsDisplayFlag =
        (!own.isEmpty() && (own[0] == u'Q' || own[0] == u'q')) || caselessEqual(own, u"C6-07");
    if (!keepsDisplayFlag)
        setAttribute(p.Display_Flag, fields, 1);
    if (!libraryServed && fields.Present & (1u << 2) && fields.Attributes[2] == 12)
        setValue(p.Display_Type, 212);
    else
        setAttribute(p.Display_Type, fields, 2);
    setAttribute(p.Max, fields, 3);
    setAttribute(p.Min, fields, 4);
    setAttribute(p.Previous_Value, fields, 5);
    if (setAttribute(p.Select_Id, fields, 6))
        callOr(services.Create_Parameter_Select_ListDB, false, device, drive, index, TScriptableValueMode::svmValue,
               false);
    if (setAttribute(p.Unit_Id, fields, 7))
        callOr(services.ApplyUnitToParameter, false, drive, index, TScriptableValueMode::svmValue);

    if (!libraryServed) {
        p.Actual_Value.SetValue(fields.File_Value);
    } else if (services.SetParameterValue) {
        const int32_t result =
            services.SetParameterValue(device, drive, index, fields.File_Value, false, true, false, true);
        if (result == 0 && !callOr(services.Set_Value_Unchanged, true))
            ++r.Values_Changed;
    }
    return 0;
}

} // namespace

int32_t Apply_Project_Parameter_Line(Drive_network& Network)
{
    const Parameter_Data& data = Project_File_Records.Parameter;
    return applyParameter(Network, data.Parameter_Number, caselessHash(data.Parameter_Number), fromData(data));
}

namespace {

// Node lines "Nnn=NAME=value" and the jockey pump line "Jnn" of the network block.
void applyNetworkLine(QStringView line, Drive_Prm_Array& d)
{
    if (line.compare(u"MULTIACTIVE", Qt::CaseInsensitive) == 0) {
        d.boolMultiTransferEnabled = true;
        return;
    }
    if (line.startsWith(u'N', Qt::CaseInsensitive) && line.size() >= 10) {
        int32_t node = 0;
        int32_t value = 0;
        if (!decimalValue(line.sliced(1, 2), node) || node < 1 || node > 8)
            return;
        if (line.size() < 11 || !decimalValue(line.sliced(10), value))
            return;
        const QStringView name = line.sliced(4, 5);
        if (name == u"E2-01")
            d.prmE201[node] = value / 10.0;
        else if (name == u"E2-03")
            d.prmE203[node] = value / 10.0;
        else if (name == u"P9-01")
            d.prmP901[node] = value;
        else if (name == u"P9-02")
            d.prmP902[node] = value;
        else if (name == u"P9-05")
            d.prmP905[node] = value;
        else if (name == u"P9-21")
            d.prmP921[node] = value;
        else if (name == u"P9-24")
            d.prmP924[node] = value;
        return;
    }
    if (line.startsWith(u'J', Qt::CaseInsensitive) && line.size() == 3) {
        int32_t pump = 0;
        if (decimalValue(line.sliced(1, 2), pump) && pump >= 0 && pump <= 8)
            d.intJockPumpSelected = pump;
    }
}

// The database check of one device; false (after telling the user) when the
// file needs another database than the active one.
bool databaseMatches(const Drive_Info_Record& device)
{
    const QString active = callOr(Project_File_Services.Active_Database_Name, QString());
    if (device.strDB_NAME.compare(active, Qt::CaseInsensitive) == 0 ||
        active.compare(kStandardDatabaseName, Qt::CaseInsensitive) == 0)
        return true;
    informationBox(QStringLiteral("This file requires the ") + device.strDB_INFO + QStringLiteral(" database.") +
                   QStringLiteral("\n\n") +
                   QStringLiteral("Go to the program setup located under the file menu and select the correct "
                                  "database."));
    return false;
}

void deviceStart()
{
    TProjectFileRecords& r = Project_File_Records;
    if (r.Device_Open) {
        deviceRecordError(QStringLiteral("a [DEVICE START] inside a drive's block"));
        return;
    }
    if (r.Device_Count >= 2) {
        abortWith(QStringLiteral("Number of drives in project exceeded : ") + lineText(r.Line_Number) +
                      QStringLiteral(" error, file transfer aborted!"),
                  QStringLiteral("a project holds at most two drives"));
        return;
    }
    ++r.Device_Count;
    r.Device_Open = true;
    g_cycle.asked = {};
}

// What a device block asked for that the drive database does not offer: the
// further text of the "not supported" messages.
QString unsupportedDriveDetails(const Drive_Info_Record& d)
{
    const auto& a = g_cycle.asked;
    const QString file = g_cycle.text ? shownFileName(*g_cycle.text) : QString();
    if (!d.Drive_Series_Found)
        return a.series.isEmpty()
                   ? QStringLiteral("The file %1 names no drive series.").arg(file)
                   : QStringLiteral("The file %1 asks for the drive series \"%2\", which the drive database does not "
                                    "hold.")
                         .arg(file, a.series);
    if (!d.Software_Version_Found)
        return a.version.isEmpty()
                   ? QStringLiteral("The file %1 names no software version of the drive series %2.")
                         .arg(file, d.Drive_Series)
                   : QStringLiteral("The file %1 asks for software version %2 of the drive series %3, which the drive "
                                    "database does not hold.")
                         .arg(file, a.version, d.Drive_Series);
    QStringList asked, unknown, absent;
    const auto item = [&](bool found, const QString& what, const QString& text) {
        if (text.isEmpty()) {
            absent << what;
            return;
        }
        asked << what + u' ' + text;
        if (!found)
            unknown << QStringLiteral("no ") + what + u' ' + text;
    };
    item(d.Model_Series_Found, QStringLiteral("model"), a.model);
    item(d.ControlMethod_Found, QStringLiteral("control method"), a.controlMethod);
    item(d.InitMode_Found, QStringLiteral("initialization mode"), a.initMode);
    const auto joined = [](const QStringList& items) {
        return items.size() < 2 ? items.join(QString())
                                : items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
                                      items.last();
    };
    QString text = QStringLiteral("The file %1 asks for the drive series %2, software version %3")
                       .arg(file, d.Drive_Series, QString::number(d.Software_Version));
    if (!asked.isEmpty())
        text += QStringLiteral(", ") + joined(asked);
    if (!unknown.isEmpty())
        text += QStringLiteral("; that software version has ") + joined(unknown);
    if (!absent.isEmpty())
        text += QStringLiteral("; the file names no ") + joined(absent);
    return text + u'.';
}

void deviceEnd()
{
    TProjectFileRecords& r = Project_File_Records;
    if (!r.Device_Open) {
        deviceRecordError(QStringLiteral("a [DEVICE END] without its [DEVICE START]"));
        return;
    }
    r.Device_Open = false;
    const Drive_Info_Record& d = currentDevice();
    if (d.Drive_Series_Found && d.Software_Version_Found && d.Model_Series_Found && d.ControlMethod_Found &&
        d.InitMode_Found)
        return;
    const QString what = !d.Drive_Series_Found        ? QStringLiteral("drive model")
                         : !d.Software_Version_Found ? QStringLiteral("drive software version")
                                                     : QStringLiteral("drive setup");
    MessageDlgDetailed(
        QStringLiteral("The project you are trying to open is associated with a %1 that is not supported.").arg(what),
        unsupportedDriveDetails(d), TMsgDlgType::mtInformation, mbOK);
    r.Abort = true;
}

// Model, control method and initialization mode: a catalogue value of the
// device's series and version.
void catalogueValue(QStringView line, bool& found, int32_t& index, int32_t& dataValue,
                    const std::function<int32_t(int32_t, int32_t, int32_t)>& finder)
{
    Drive_Info_Record& d = currentDevice();
    if (!d.Drive_Series_Found || !d.Software_Version_Found)
        return;
    int32_t value = 0;
    const int32_t hit =
        decimalValue(line, value) ? callOr(finder, 0, d.Drive_Series_Index, d.Software_Version_Index, value) : 0;
    found = hit > 0;
    if (found) {
        index = hit;
        dataValue = value;
    }
}

void deviceContent(TProjectFileSection section, QStringView asRead, QStringView trimmed)
{
    Drive_Info_Record& d = currentDevice();
    const TProjectFileServices& services = Project_File_Services;
    switch (section) {
    case TProjectFileSection::DBInfo:
        d.strDB_INFO += asRead;
        break;
    case TProjectFileSection::DBName:
        d.strDB_NAME = asRead.toString();
        if (!databaseMatches(d))
            Project_File_Records.Abort = true;
        break;
    case TProjectFileSection::Drive_Series:
        if (!d.Drive_Series_Found) {
            g_cycle.asked.series = shownLine(trimmed);
            const int32_t hit = callOr(services.FindSeriesByName, 0, trimmed.toString());
            if (hit > 0) {
                d.Drive_Series_Index = hit;
                d.Drive_Series = trimmed.toString();
                d.Drive_Series_Found = true;
            }
        }
        break;
    case TProjectFileSection::Software_Version: {
        g_cycle.asked.version = shownLine(trimmed);
        uint32_t code = 0;
        const int32_t hit = digitsValue(trimmed, code) && d.Drive_Series_Found
                                ? callOr(services.FindFlashVersion, 0, d.Drive_Series_Index, code)
                                : 0;
        d.Software_Version_Found = hit > 0;
        if (hit > 0) {
            d.Software_Version_Index = hit;
            d.Software_Version = static_cast<int32_t>(code);
        }
        break;
    }
    case TProjectFileSection::Drive_Model:
        g_cycle.asked.model = shownLine(trimmed);
        catalogueValue(trimmed, d.Model_Series_Found, d.Model_Series_Index, d.Model_ID, services.FindModelByKVA);
        break;
    case TProjectFileSection::Control_Method:
        g_cycle.asked.controlMethod = shownLine(trimmed);
        catalogueValue(trimmed, d.ControlMethod_Found, d.ControlMethod_Series_Index, d.ControlMethod_DataValue,
                       services.FindControlMethodByValue);
        break;
    case TProjectFileSection::Initialization_Mode:
        g_cycle.asked.initMode = shownLine(trimmed);
        catalogueValue(trimmed, d.InitMode_Found, d.InitMode_Series_Index, d.InitMode_DataValue,
                       services.FindInitModeByValue);
        break;
    default:
        break;
    }
}

// A refused parameter line: the records keep what it left of the line before
// it, as the tag-by-tag reading got, and the reading stops.
void refuseParameterLine(QStringView trimmed)
{
    CycleState& cycle = g_cycle;
    TProjectFileRecords& r = Project_File_Records;
    Parameter_Data values;
    if (cycle.lastFields)
        toData(*cycle.lastFields, values);
    QStringView number;
    parseIntoData<true>(trimmed, values, number);
    if (!number.isNull())
        cycle.lastNumber = number;
    cycle.refusedFields = fromData(values);
    cycle.lastFields = &cycle.refusedFields;
    abortWith(QStringLiteral("Parameter Line : ") + lineText(r.Line_Number) +
                  QStringLiteral(" error, file transfer aborted!"),
              QStringLiteral("no parameter line, which holds a number, \"=\", a whole value and \";\", "
                             "then tagged values such as \"DEF:0;\""));
}

void parameterLine(QStringView asRead, QStringView trimmed, uint16_t pass, Drive_network* network)
{
    TProjectFileRecords& r = Project_File_Records;
    CycleState& cycle = g_cycle;
    TProjectFileText& text = *cycle.text;
    const TProjectParameterLine* line = nullptr;
    if (text.Parsed && cycle.nextParameter < text.Parameters.size()) {
        line = &text.Parameters[cycle.nextParameter++];
        // The next line's place in the parameter index.
        if (pass == 1 && cycle.nextParameter < text.Parameters.size())
            g_parameterIndex.prefetch(text.Parameters[cycle.nextParameter].NumberHash);
    } else {
        if (trimmed.isNull())
            trimmed = Trim_Project_File_Line(asRead);
        // The line is parsed into its own place among the text's lines (a
        // trimmed line is followed by a blank, a line break or the text's
        // terminating null).
        TProjectParameterLine& parsed = text.Parsed ? cycle.unkept : text.Parameters.emplace_back();
        parsed.Number = QStringView();
        if (!parseFields<true>(trimmed, parsed.Fields, parsed.Number)) {
            if (!text.Parsed)
                text.Parameters.pop_back();
            refuseParameterLine(trimmed);
            return;
        }
        parsed.NumberHash = caselessHash(parsed.Number);
        line = &parsed;
    }
    cycle.lastFields = &line->Fields;
    cycle.lastNumber = line->Number;
    if (pass == 1 && (!network || applyParameter(*network, line->Number, line->NumberHash, line->Fields) != 0))
        r.Abort = true;
}

// The end of a cycle: the records keep the parameter line handled last.
void endCycle()
{
    CycleState& cycle = g_cycle;
    if (cycle.lastFields) {
        Parameter_Data& kept = Project_File_Records.Parameter;
        toData(*cycle.lastFields, kept);
        kept.Parameter_Number = cycle.lastNumber.toString();
    }
    cycle = CycleState{};
}

// What a cycle learns of a line before handling it; the first complete
// cycle keeps it for the later ones.
enum : uint8_t { kSectionBits = 0x0F, kHeaderLine = 0x10, kBlankLine = 0x20 };
static_assert(static_cast<int32_t>(TProjectFileSection::Network) <= kSectionBits);

// Trimmed is null when the line's kind was kept from an earlier cycle; it is
// then trimmed only where its text is needed.
void handleLine(QStringView asRead, QStringView trimmed, uint8_t kind, uint16_t pass, Drive_network* network)
{
    TProjectFileRecords& r = Project_File_Records;
    const auto section = static_cast<TProjectFileSection>(kind & kSectionBits);
    if (kind & kHeaderLine) {
        if (section == TProjectFileSection::Device_Start)
            deviceStart();
        else if (section == TProjectFileSection::Device_End)
            deviceEnd();
        else if (isDeviceSection(section) && !r.Device_Open)
            deviceRecordError(QStringLiteral("a drive's section outside a [DEVICE START] to [DEVICE END] block"));
        else if (section == TProjectFileSection::Project_Info)
            r.Project_Info_Lines.clear();
        return;
    }
    // The information text keeps every line as read, blank ones included.
    if (section == TProjectFileSection::Project_Info) {
        r.Project_Info_Lines.append(asRead.toString());
        return;
    }
    if ((kind & kBlankLine) || section == TProjectFileSection::None)
        return;
    if (section == TProjectFileSection::Parameters) {
        parameterLine(asRead, trimmed, pass, network);
        return;
    }
    if (trimmed.isNull())
        trimmed = Trim_Project_File_Line(asRead);
    switch (section) {
    case TProjectFileSection::Project_Name:
        r.Project_Name = asRead.toString();
        break;
    case TProjectFileSection::User_Name:
        r.User_Name = asRead.toString();
        break;
    case TProjectFileSection::Network:
        if (pass == 1 && network && r.Device_Count >= 1)
            applyNetworkLine(trimmed, network->Drive_network_Data[r.Device_Count]);
        break;
    default:
        if (isDeviceSection(section) && r.Device_Count >= 1)
            deviceContent(section, asRead, trimmed);
        break;
    }
}

// The information text from its section's lines, without the empty line the
// writer puts after the header and the one it puts after the text.
QString infoText(QStringList lines)
{
    if (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(u'\n');
}

void processPendingMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void resetNetworkValues(Drive_Prm_Array& d)
{
    for (int32_t n = 1; n <= 8; ++n) {
        d.prmP901[n] = -1;
        d.prmP902[n] = -1;
        d.prmP905[n] = -1;
        d.prmP921[n] = -1;
        d.prmP924[n] = -1;
        d.prmE201[n] = -1.0;
        d.prmE203[n] = -1.0;
    }
    d.intJockPumpSelected = 0;
    d.boolMultiTransferEnabled = false;
}

} // namespace

bool Run_Project_File_Cycle(TProjectFileText& Text, uint16_t Pass, Drive_network* Network)
{
    Reset_Project_File_Records();
    Reset_Definition_Section_Flags();
    if (!Text.Parsed) {
        Text.Parameters.clear();
        Text.Kinds.clear();
    }
    const bool kindsKept = Text.Parsed && Text.Kinds.size() == Text.Lines.size();
    if (!kindsKept)
        Text.Kinds.reserve(Text.Lines.size());
    // At most one parsed line for each line: the parsed ones stay in place.
    if (!Text.Parsed)
        Text.Parameters.reserve(Text.Lines.size());
    g_cycle = CycleState{};
    g_cycle.text = &Text;
    TProjectFileRecords& r = Project_File_Records;
    for (size_t i = 0; i < Text.Lines.size(); ++i) {
        const QStringView line = Text.Lines[i];
        ++r.Line_Number;
        QStringView trimmed;
        uint8_t kind = 0;
        if (kindsKept) {
            kind = Text.Kinds[i];
            if (kind & kHeaderLine)
                enterSection(static_cast<TProjectFileSection>(kind & kSectionBits));
        } else {
            trimmed = Trim_Project_File_Line(line);
            bool header = false;
            kind = static_cast<uint8_t>(classifyTrimmed(trimmed, header));
            if (header)
                kind |= kHeaderLine;
            if (trimmed.isEmpty())
                kind |= kBlankLine;
            if (!Text.Parsed)
                Text.Kinds.push_back(kind);
        }
        handleLine(line, trimmed, kind, Pass, Network);
        if (r.Abort) {
            endCycle();
            return false;
        }
    }
    endCycle();
    // A file that ends inside a device block was cut short.
    if (r.Device_Open) {
        errorBox(deviceRecordText(r.Line_Number),
                 QStringLiteral("The file %1 ends inside a drive's block, before its [DEVICE END]: it is cut short.")
                     .arg(shownFileName(Text)));
        return false;
    }
    Text.Parsed = true;
    r.Project_Info = infoText(r.Project_Info_Lines);
    if (Network)
        Store_Project_File_Header(*Network);
    return true;
}

void Store_Project_File_Header(Drive_network& Network)
{
    const TProjectFileRecords& r = Project_File_Records;
    Network.Project_Name = r.Project_Name;
    Network.User_Name = r.User_Name;
    Network.Project_Info = r.Project_Info;
    Network.Number_of_Drives_On_Network = r.Device_Count;
}

bool Check_Project_File_Devices(const TProjectFileText& Text)
{
    const TProjectFileRecords& r = Project_File_Records;
    if (r.Device_Count < 1) {
        // Not a project file, or one without its device: nothing to open.
        errorBox(
            deviceRecordText(std::max(r.Line_Number, 1)),
            QStringLiteral("The file %1 is not a project file: %2.").arg(shownFileName(Text), notAProjectReason(Text)));
        return false;
    }
    for (int32_t device = 1; device <= r.Device_Count; ++device)
        if (!databaseMatches(r.Devices[device]))
            return false;
    return true;
}

bool Build_Project_File_Drives(Drive_network& Network)
{
    TProjectFileRecords& r = Project_File_Records;
    r.Cycle_Counter = 0;
    Project_Status = Project_Tabs_Type::Project_Closed;
    bool result = false;
    for (int32_t device = 1; device <= r.Device_Count; ++device) {
        const Drive_Info_Record& info = r.Devices[device];
        if (!databaseMatches(info))
            return false;
        Drive_Prm_Array& d = Network.Drive_network_Data[device];
        d.Active_Drive_Series_Index = info.Drive_Series_Index;
        d.Active_Flash_Series_Index = info.Software_Version_Index;
        d.Active_Model_Series_Index = info.Model_Series_Index;
        d.Active_Control_Method_Index = info.ControlMethod_Series_Index;
        d.Active_Init_Mode_Index = info.InitMode_Series_Index;
        processPendingMessages();
        resetNetworkValues(d);
        if (!callOr(Project_File_Services.create_drive_table, false, device, true))
            return false;
        result = true;
    }
    Store_Project_File_Header(Network);
    return result;
}

bool Apply_Project_File_Values(TProjectFileText& Text, Drive_network& Network)
{
    TProjectFileRecords& r = Project_File_Records;
    for (;;) {
        r.Values_Changed = 0;
        if (!Run_Project_File_Cycle(Text, 1, &Network))
            return false;
        ++r.Cycle_Counter;
        const int32_t last = r.Device_Count;
        if (last < 1 || !IsLibraryServed(Network.Drive_network_Data[last]))
            return true;
        bool result = true;
        if (r.Values_Changed > 0) {
            if (r.Cycle_Counter <= 10)
                continue;
            const auto text = [](const char* key) {
                return callOr(Project_File_Services.Database_Text, QString(), QString::fromLatin1(key));
            };
            QString first = text("IDS_90");
            QString second = text("IDS_84");
            if (first.isEmpty())
                first = QStringLiteral("The project values do not settle in the drive data library");
            if (second.isEmpty())
                second = QStringLiteral("file transfer aborted!");
            errorBox(first + QStringLiteral(" #MP10, ") + second,
                     QStringLiteral("The values of %1 change each time the drive data library takes them.")
                         .arg(shownFileName(Text)));
            result = false;
        }
        callOr(Project_File_Services.refresh_DLL_Parameters, false, last, false);
        return result;
    }
}

QString Project_Info_File_Name()
{
    return Temp_Folder + u'/' + kProjectInfoFileName;
}

bool Write_Project_Info_File(const QString& Info)
{
    QStringList lines = Info.split(u'\n');
    return !Check_File_IO_Error(Write_Ansi_Scratch_Lines(Project_Info_File_Name(), lines));
}

bool Read_Project_File(const QString& FileName, Drive_network& Network, uint16_t Pass)
{
    if (Pass > 1)
        return false;
    TProjectFileText text;
    text.FileName = FileName;
    if (Check_File_IO_Error(Read_Ansi_Text_Views(FileName, text.Text, text.Lines)))
        return false;
    if (Pass == 0)
        return Run_Project_File_Cycle(text, 0, &Network) && Check_Project_File_Devices(text) &&
               Write_Project_Info_File(Network.Project_Info) && Build_Project_File_Drives(Network);
    return Apply_Project_File_Values(text, Network) && Write_Project_Info_File(Network.Project_Info);
}
