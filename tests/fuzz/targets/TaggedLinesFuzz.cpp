// Lines of a project file's parameter section: each is parsed as the reader
// parses it, and walked tag by tag with the shared tagged-line operations.

#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "drivedata/TaggedLineRegex.h"
#include "files/ProjectFileReader.h"
#include "platform/AnsiCodec.h"

namespace fuzz
{

void TaggedLines(const uint8_t* data, std::size_t size)
{
    static TTaggedRegex head;
    static TTaggedRegex tag;
    static const bool prepared = Prepare_Tagged_Regex(head, QStringLiteral("^([^%sepr%]+)%sepr%(-?[0-9]+)%term%")) &&
                                 Prepare_Tagged_Regex(tag, QStringLiteral("([A-Z]{3}:)(-?[0-9]+)%term%"));
    Require(prepared);

    const QStringList lines =
        platform::ansiLines(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    for (const QString& raw : lines) {
        const QStringView line = Trim_Project_File_Line(raw);
        Parameter_Data parsed;
        Parse_Project_Parameter_Line(line, parsed);

        QString text = line.toString();
        try {
            if (!Tagged_Regex_Has_Group(head, text, 2))
                continue;
            QString number;
            Tagged_Regex_First_Group_Text(head, text, number);
            Tagged_Regex_Group_Integer(head, text, 2);
            Tagged_Regex_Cut_Match(head, text);
            // Every cut takes at least one character: the walk ends.
            for (qsizetype before = text.size(); Tagged_Regex_Cut_Match_And_Test(tag, text); before = text.size()) {
                Require(text.size() < before);
                QString value;
                Tagged_Regex_Group_Text(tag, text, 2, value);
                Tagged_Regex_Group_Integer(tag, text, 2);
            }
        } catch (const ETaggedRegexNoMatch&) {
        } catch (const ETaggedRegexConvertError&) {
        }
    }
}

} // namespace fuzz
