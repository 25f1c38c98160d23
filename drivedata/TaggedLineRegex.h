#pragma once
// Tagged text lines ("key=value;TAG:value;...") of project and definition
// files, matched and cut with PCRE2 over UTF-16 text. The project reader and
// the definition-file loader share one expression object and one set of
// section flags; only one of them runs at a time.

#include "platform/OneBased.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <stdexcept>

// Raised by the group, integer and cut operations on a text that does not match.
struct ETaggedRegexNoMatch : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Raised by Tagged_Regex_Group_Integer for a group text that is no integer.
struct ETaggedRegexConvertError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace tagged_detail {
struct CompiledPattern;
}

// One compiled tagged-line expression. Patterns are compiled once and kept for
// the rest of the run; preparing a pattern again only selects it.
class TTaggedRegex {
public:
    TTaggedRegex();
    ~TTaggedRegex();
    TTaggedRegex(const TTaggedRegex&) = delete;
    TTaggedRegex& operator=(const TTaggedRegex&) = delete;

    // Placeholders replaced, then compiled (or taken from the compiled ones).
    // False for an empty pattern or one that does not compile; the previous
    // expression then stays in force.
    bool prepare(const QString& pattern);
    bool isPrepared() const { return pattern_ != nullptr; }

    // Runs the expression once over the text (leftmost match, never an empty
    // one). The accessors below describe that match and are valid while the
    // text lives and until the next match.
    bool match(QStringView text);
    // Groups of the last match counting group 0 (0 when it did not match).
    int32_t groupCount() const { return groups_; }
    QStringView group(int32_t index) const;
    qsizetype matchLength() const;

private:
    bool ensureMatchData();

    const tagged_detail::CompiledPattern* pattern_ = nullptr;
    void* matchData_ = nullptr; // pcre2_match_data_16, sized for the largest pattern
    uint32_t matchPairs_ = 0;
    QStringView subject_;
    int32_t groups_ = 0;
};

// The shared expression of both readers.
extern TTaggedRegex Tagged_Line_Regex;

// The placeholders of the readers' patterns.
inline const QString kTaggedSeparatorMarker = QStringLiteral("%sepr%");  // "="
inline const QString kTaggedTerminatorMarker = QStringLiteral("%term%"); // ";"

bool Prepare_Tagged_Regex(TTaggedRegex& Regex, const QString& Pattern);
bool Tagged_Regex_Has_Group(TTaggedRegex& Regex, const QString& Text, int32_t GroupIndex);
void Tagged_Regex_First_Group_Text(TTaggedRegex& Regex, const QString& Text, QString& Value);
void Tagged_Regex_Group_Text(TTaggedRegex& Regex, const QString& Text, int32_t GroupIndex, QString& Value);
int32_t Tagged_Regex_Group_Integer(TTaggedRegex& Regex, const QString& Text, int32_t GroupIndex);
// Removes as many characters from the front as the first match is long,
// wherever that match starts.
void Tagged_Regex_Cut_Match(TTaggedRegex& Regex, QString& Text);
bool Tagged_Regex_Cut_Match_And_Test(TTaggedRegex& Regex, QString& Text);

// Which bracketed section a tagged-file reader is in; each reader numbers its
// sections itself.
constexpr int32_t kTaggedSectionFlagCount = 32;
extern Bounded<bool, 0, kTaggedSectionFlagCount - 1> Definition_Section_Flags;
void Reset_Definition_Section_Flags();
