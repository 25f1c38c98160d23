#pragma once
// Rounding and number texts, number parsing with any locale separator, text
// splitting, character sets, dotted addresses and word packing.

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <bitset>
#include <cstdint>

using THvsStringArray = QStringList;
using THvsByteArray = QByteArray;
using THvsWordArray = QList<uint16_t>;
using TCharSet = std::bitset<256>;

// The separators of the program-wide number formatting.
struct TFormatSettings {
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';
};
extern TFormatSettings Program_Format_Settings;

// The nearest integer, halves away from zero (2.5 gives 3, -2.5 gives -3).
// Values beyond the Integer range give its bound; not a number gives 0.
int32_t RoundHalfAway(long double X);

// X in fixed-point notation with Digits decimals and the program's decimal
// separator; "0" when X cannot be formatted.
void FloatToFixedText(int32_t Digits, QString& Text, double X);
QString FloatToFixedText(int32_t Digits, double X);

// Reads Text after removing the locale's thousand separator and turning its
// decimal separator into "."; Code 0 on success, else the 1-based position of
// the first character that could not be read.
void StrToFloatAnySeparator(const QString& Text, double& Value, int32_t& Code);

// Reads a whole text as an Integer the way the run-time library does: leading
// blanks, an optional sign, decimal digits or hexadecimal after "$" or "0x".
bool TryStrToInt(const QString& Text, int32_t& Value);

bool WideCharInSet(QChar C, const TCharSet& Set);
TCharSet CharSetOf(const char* chars);

// Options bits: 1 keep the remainder as the last item, 2 skip empty items, 4 trim items.
bool SplitText(const QString& Delimiter, QString& Text, THvsStringArray& Items, int32_t Options);

void WideCharArrayToString(const char16_t* Chars, int32_t HighIndex, QString& Text);

bool IsValidIPv4Text(const QString& Text);

// Reads two bytes at Pos (1-based) of Source as a big-endian word and appends it
// to Buffer, high byte first or, with Swap, low byte first.
bool CopyWordFromBytes(QByteArray& Buffer, const QByteArray& Source, int32_t& Pos, bool Swap);

inline uint16_t HighWord(uint32_t V) { return static_cast<uint16_t>(V >> 16); }
inline uint16_t LowWord(uint32_t V) { return static_cast<uint16_t>(V & 0xFFFF); }

// A new zero-terminated ANSI copy; the caller frees it with delete[].
char* StringToNewPAnsiChar(const QString& Text);

// Diagnostic sinks: they accept a line and write nothing.
inline void SharedDebugLog(const QString&) {}
inline void DebugLog(const QString&) {}
template <typename... Args>
inline void DebugLogFormat(const QString&, Args&&...)
{
}
