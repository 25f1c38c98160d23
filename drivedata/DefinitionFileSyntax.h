#pragma once
// The pieces of the line syntax the readers share: the expressions of heads
// and tags, the tag loop, integer and real values and the keyword tables.

#include "DefinitionFileLoader.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>

namespace definition_syntax
{

// "key=value;" with a value of the value class.
QString textHead();
// The same with a three-letter key of those letters ("PRM", "SCP", ...).
QString fixedHead(const char* letters);
// A three-letter key and an integer value ("SID=10001;").
QString integerHead(const char* letters);
QString tagPattern();

// Reads the head's key and value and cuts the head off the text.
bool readHead(const QString& pattern, QString& text, QString& key, QString& value);
// The same for an integer head; a number beyond 32 bits raises ETaggedRegexConvertError.
bool readIntegerHead(const QString& pattern, QString& text, int32_t& value);
// The text holds a tag.
bool hasTag(const QString& text);
// Hands each tag in order to handle until it refuses one (false) or none is left (true).
bool readTags(QString text, const std::function<bool(const QString& tag, const QString& value)>& handle);

// Integer values of tags; a value outside low..high sets failCode.
bool integerIn(const QString& value, bool requireHex, int32_t low, int32_t high, int32_t failCode,
               TOptionalInteger& field);
bool integerOf(const QString& value, TOptionalInteger& field);
bool integerOf(const QString& value, int32_t& field);
// A real number with "." as decimal point; anything else leaves the field.
void realOf(const QString& value, double& field);

// A keyword (any letter case) of the table, or other.
int32_t keyword(const QString& value, std::initializer_list<std::pair<const char*, int32_t>> table, int32_t other);
// OFF, DISABLED, DIS, 0: 0; 1, ON, ENABLED, ENA: 1; anything else 0.
int32_t enabled(const QString& value);

// An optional integer absent, but holding a value readers compare with.
TOptionalInteger absent(int32_t value);
TOptionalInteger present(int32_t value);

} // namespace definition_syntax
