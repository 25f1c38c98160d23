/*
 * Compiles tagged-line patterns with PCRE2, keeps them in a table keyed by their final text, and
 * runs them over QString text. An expression object only points at a compiled pattern and owns the
 * match data, so prepare has to succeed before match can find anything. The free functions run the
 * match again on the text they are given and then read its groups, so the object's groups belong
 * to the latest call. A failed match is a false result in the tests and an exception in the
 * functions that extract or cut.
 */
#include "TaggedLineRegex.h"

#include "model/SharedHelpers.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QHash>
#include <memory>

// The casts between QString data and PCRE2 pointers below rely on this.
static_assert(sizeof(PCRE2_UCHAR16) == sizeof(QChar), "PCRE2 code units must be QString code units");

namespace tagged_detail {

// Owns the PCRE2 code and frees it once; the table shares it by pointer because a plain copy would
// free the same code twice.
struct CompiledPattern {
    pcre2_code_16* code = nullptr;
    uint32_t captureCount = 0;
    bool jit = false;
    ~CompiledPattern() { pcre2_code_free_16(code); }
};

namespace {

// Every pattern compiled so far, by its text after the placeholders were
// replaced; released when the program ends.
QHash<QString, std::shared_ptr<CompiledPattern>>& compiledPatterns()
{
    static QHash<QString, std::shared_ptr<CompiledPattern>> table;
    return table;
}

// The returned pointer stays valid when the table grows, since only the shared pointers move and
// no entry is removed. A pattern that fails to compile is not stored, so asking for it again
// compiles it again.
const CompiledPattern* compile(const QString& pattern)
{
    auto& table = compiledPatterns();
    if (const auto it = table.constFind(pattern); it != table.constEnd())
        return it->get();
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code_16* code = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern.utf16()),
                                           static_cast<PCRE2_SIZE>(pattern.size()), 0, &error, &errorOffset, nullptr);
    if (!code)
        return nullptr;
    auto compiled = std::make_shared<CompiledPattern>();
    compiled->code = code;
    // Without a JIT the interpreter serves; the results are the same.
    compiled->jit = pcre2_jit_compile_16(code, PCRE2_JIT_COMPLETE) == 0;
    pcre2_pattern_info_16(code, PCRE2_INFO_CAPTURECOUNT, &compiled->captureCount);
    table.insert(pattern, compiled);
    return compiled.get();
}

} // namespace
} // namespace tagged_detail

TTaggedRegex Tagged_Line_Regex;
Bounded<bool, 0, kTaggedSectionFlagCount - 1> Definition_Section_Flags;

TTaggedRegex::TTaggedRegex() = default;

TTaggedRegex::~TTaggedRegex()
{
    pcre2_match_data_free_16(static_cast<pcre2_match_data_16*>(matchData_));
}

bool TTaggedRegex::prepare(const QString& pattern)
{
    if (pattern.isEmpty())
        return false;
    QString text = pattern;
    text.replace(kTaggedSeparatorMarker, QStringLiteral("="));
    text.replace(kTaggedTerminatorMarker, QStringLiteral(";"));
    const tagged_detail::CompiledPattern* compiled = tagged_detail::compile(text);
    if (!compiled)
        return false;
    pattern_ = compiled;
    // Groups of the previous expression no longer apply, so group returns nothing until the next
    // match.
    groups_ = 0;
    return ensureMatchData();
}

// PCRE2 needs one offset pair per capture group plus one for the whole match. A pattern with 3
// groups needs 4 pairs and gets 16; a later one with 20 groups needs 21, so the block is replaced.
// Smaller patterns reuse it.
bool TTaggedRegex::ensureMatchData()
{
    const uint32_t pairs = pattern_->captureCount + 1;
    if (matchData_ && matchPairs_ >= pairs)
        return true;
    pcre2_match_data_free_16(static_cast<pcre2_match_data_16*>(matchData_));
    matchPairs_ = std::max<uint32_t>(pairs, 16);
    matchData_ = pcre2_match_data_create_16(matchPairs_, nullptr);
    return matchData_ != nullptr;
}

bool TTaggedRegex::match(QStringView text)
{
    groups_ = 0;
    subject_ = text;
    if (!pattern_ || !matchData_)
        return false;
    // A view of a null string has no data; PCRE2 wants a valid pointer.
    static const char16_t empty[1] = {0};
    const char16_t* data = text.isNull() ? empty : text.utf16();
    const auto subject = reinterpret_cast<PCRE2_SPTR16>(data);
    const auto length = static_cast<PCRE2_SIZE>(text.size());
    auto* md = static_cast<pcre2_match_data_16*>(matchData_);
    // Errors come back as negative codes just like "no match", so both end as 0 groups.
    const int rc = pattern_->jit ? pcre2_jit_match_16(pattern_->code, subject, length, 0, PCRE2_NOTEMPTY, md, nullptr)
                                 : pcre2_match_16(pattern_->code, subject, length, 0, PCRE2_NOTEMPTY, md, nullptr);
    // rc is the highest group that took part in the match, plus one.
    groups_ = rc > 0 ? rc : 0;
    return groups_ > 0;
}

// For "key=value" and (\w+)=(\w+), groups_ is 3 and group 2 has offsets 4 and 9, which gives
// "value". A group that took no part has unset offsets and yields a null view.
QStringView TTaggedRegex::group(int32_t index) const
{
    if (index < 0 || index >= groups_)
        return {};
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer_16(static_cast<pcre2_match_data_16*>(matchData_));
    const PCRE2_SIZE start = ov[2 * index];
    const PCRE2_SIZE end = ov[2 * index + 1];
    if (start == PCRE2_UNSET || end < start)
        return {};
    return subject_.sliced(static_cast<qsizetype>(start), static_cast<qsizetype>(end - start));
}

qsizetype TTaggedRegex::matchLength() const
{
    return groups_ > 0 ? group(0).size() : 0;
}

namespace {

TTaggedRegex& matched(TTaggedRegex& regex, const QString& text)
{
    if (!regex.match(text))
        throw ETaggedRegexNoMatch("the text does not match the tagged-line expression");
    return regex;
}

// Returns a copy, so the callers may assign it even to the string that was matched.
QString groupText(TTaggedRegex& regex, const QString& text, int32_t index)
{
    TTaggedRegex& r = matched(regex, text);
    if (index < 0 || index >= r.groupCount())
        throw ETaggedRegexNoMatch("the match has no group " + std::to_string(index));
    return r.group(index).toString();
}

} // namespace

bool Prepare_Tagged_Regex(TTaggedRegex& Regex, const QString& Pattern)
{
    return Regex.prepare(Pattern);
}

// The count ends at the highest group that took part: with three groups of which only the first
// matched, it is 2, and asking for group 2 gives false.
bool Tagged_Regex_Has_Group(TTaggedRegex& Regex, const QString& Text, int32_t GroupIndex)
{
    return GroupIndex >= 0 && Regex.match(Text) && Regex.groupCount() >= GroupIndex + 1;
}

void Tagged_Regex_First_Group_Text(TTaggedRegex& Regex, const QString& Text, QString& Value)
{
    Value = groupText(Regex, Text, 1);
}

void Tagged_Regex_Group_Text(TTaggedRegex& Regex, const QString& Text, int32_t GroupIndex, QString& Value)
{
    Value = groupText(Regex, Text, GroupIndex);
}

int32_t Tagged_Regex_Group_Integer(TTaggedRegex& Regex, const QString& Text, int32_t GroupIndex)
{
    const QString value = groupText(Regex, Text, GroupIndex);
    int32_t number = 0;
    if (!TryStrToInt(value, number))
        throw ETaggedRegexConvertError("'" + value.toStdString() + "' is not a valid integer value");
    return number;
}

// With (\w)=(\w); the text "A=1;B=2;" loses 4 characters and leaves "B=2;". The length is read
// before the removal, because the removal shifts the text the match refers to.
void Tagged_Regex_Cut_Match(TTaggedRegex& Regex, QString& Text)
{
    const qsizetype n = matched(Regex, Text).matchLength();
    Text.remove(0, n);
}

// Throws when the first match fails; false means only that the remaining text has no match. On
// true, the object's groups describe that remaining text.
bool Tagged_Regex_Cut_Match_And_Test(TTaggedRegex& Regex, QString& Text)
{
    Tagged_Regex_Cut_Match(Regex, Text);
    return Regex.match(Text);
}

void Reset_Definition_Section_Flags()
{
    Definition_Section_Flags.fill(false);
}
