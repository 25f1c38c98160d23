/*
 * Supplies the default texts of the communication setup fields and decides what an edited text
 * becomes. RuleOf holds the base, limits and replacement text of each numeric field;
 * CheckCommField measures a text against that rule, and CommFieldValue runs the same check before
 * converting, so the number used matches the text shown. IP address texts take a separate path
 * that falls back on the field's previous value. The checks change no field themselves: the caller
 * has to store the returned text.
 */
#include "CommSetupFields.h"

#include "model/SharedHelpers.h"

#include <algorithm>

CommSetupFields::CommSetupFields()
{
    for (int i = 0; i <= 8; ++i) {
        ipAddress[i] = kDefaultIpAddress;
        ipPort[i] = QStringLiteral("502");
        stationName[i] = i == 0 ? QStringLiteral("Direct IP Connection") : QStringLiteral("Drive %1").arg(i);
    }
    // The eight stations share four delay rows, so these arrays end at 4 while the ones above end
    // at 8.
    for (int i = 0; i <= 4; ++i) {
        transmissionDelayIp[i] = QStringLiteral("0");
        responseDelayIp[i] = QStringLiteral("1000");
    }
}

int32_t DelayRowOfStation(int32_t ipSelection)
{
    // Station 6 gives (5 % 4) + 1 = row 2, the row station 2 uses. Without the first branch a
    // selection of -1 (none) would give (-2 % 4) + 1 = -1, outside the rows.
    return ipSelection <= 0 ? 0 : ((ipSelection - 1) % 4) + 1;
}

const CommFieldRule& RuleOf(CommField field)
{
    // The limits are plain numbers whatever the base, so 254 is typed as FE. Each replacement text
    // must itself be readable in its rule's base, because CommFieldValue converts it.
    static const CommFieldRule address{16, 1, 254, QStringLiteral("1F"), 3};
    static const CommFieldRule responseDelay{10, 10, 5000, QStringLiteral("10"), 4};
    static const CommFieldRule transmissionDelay{10, 0, 100, QStringLiteral("1"), 4};
    static const CommFieldRule responseDelayEthernet{10, 10, 50000, QStringLiteral("1000"), 5};
    static const CommFieldRule transmissionDelayEthernet{10, 0, 100, QStringLiteral("0"), 4};
    static const CommFieldRule port{10, 1, 32768, QStringLiteral("502"), 6};
    switch (field) {
    case CommField::Address:
        return address;
    case CommField::ResponseDelay:
        return responseDelay;
    case CommField::TransmissionDelay:
        return transmissionDelay;
    case CommField::ResponseDelayEthernet:
        return responseDelayEthernet;
    case CommField::TransmissionDelayEthernet:
        return transmissionDelayEthernet;
    case CommField::Port:
    default:
        return port;
    }
}

QString StationAddressText(int32_t address)
{
    // Only the low byte is shown, padded to two digits: 5 gives "05" and 256 would give "00".
    return QStringLiteral("%1").arg(address & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

namespace
{

std::optional<int64_t> readNumber(const CommFieldRule& rule, const QString& text)
{
    bool ok = false;
    // A number too big for int32_t still reaches the range check; one too big for 64 bits fails
    // here and, like an empty text, counts as no number.
    const qlonglong v = text.trimmed().toLongLong(&ok, rule.base);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

QString CommFieldRangeText(CommField field)
{
    const CommFieldRule& r = RuleOf(field);
    switch (field) {
    case CommField::Address:
        // The limit is spelled out here, so a change to the address rule's maximum must be
        // repeated in this text.
        return QStringLiteral("Station number ranges from 1 - ") + QStringLiteral("FE") + QStringLiteral("h");
    case CommField::ResponseDelay:
    case CommField::ResponseDelayEthernet:
        return QStringLiteral("Response delay range ") + QString::number(r.min) + QStringLiteral(" - ") +
               QString::number(r.max) + QStringLiteral("ms");
    case CommField::TransmissionDelay:
    case CommField::TransmissionDelayEthernet:
        return QStringLiteral("Transmission delay range ") + QString::number(r.min) + QStringLiteral(" - ") +
               QString::number(r.max) + QStringLiteral("ms");
    case CommField::Port:
    default:
        return QStringLiteral("Port range ") + QString::number(r.min) + QStringLiteral(" - ") + QString::number(r.max);
    }
}

namespace
{

QString canonical(CommField field, int64_t value)
{
    return field == CommField::Address ? StationAddressText(static_cast<int32_t>(value)) : QString::number(value);
}

} // namespace

CommFieldCheck CheckCommField(CommField field, const QString& text)
{
    const CommFieldRule& r = RuleOf(field);
    const std::optional<int64_t> v = readNumber(r, text);
    if (!v)
        return {r.notANumber, std::nullopt};
    if (*v < r.min || *v > r.max) {
        const int64_t bound = *v < r.min ? r.min : r.max;
        // Port "70000" becomes "32768", but address "FF" (255) becomes "1F", not the bound "FE".
        return {field == CommField::Address ? QStringLiteral("1F") : canonical(field, bound),
                CommFieldRangeText(field)};
    }
    // The text has passed the range check by now, so "007" stays "007", where a response delay of
    // "0050" becomes "50".
    if (field == CommField::TransmissionDelay)
        return {text, std::nullopt};
    return {canonical(field, *v), std::nullopt};
}

int32_t CommFieldValue(CommField field, const QString& text)
{
    const CommFieldRule& r = RuleOf(field);
    const QString checked = CheckCommField(field, text).text;
    // The checked text is parsed again because it may still hold spaces or leading zeros.
    return static_cast<int32_t>(readNumber(r, checked).value_or(readNumber(r, r.notANumber).value_or(r.min)));
}

bool AddressKeyAccepted(QChar key)
{
    const char16_t c = key.unicode();
    return c == 8 || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

bool NumberKeyAccepted(QChar key)
{
    const char16_t c = key.unicode();
    return c == 3 || c == 8 || c == 22 || (c >= u'0' && c <= u'9');
}

bool IpAddressKeyAccepted(QChar key)
{
    const char16_t c = key.unicode();
    return NumberKeyAccepted(key) || c == u'.' || c == u'-' || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

namespace
{

bool isHostNameLabel(const QString& label)
{
    // The empty test must come first, since front() and back() need a character. It also refuses
    // "a..b" and a trailing dot, which split into empty labels.
    if (label.isEmpty() || label.size() > 63 || label.front() == u'-' || label.back() == u'-')
        return false;
    return std::all_of(label.begin(), label.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-';
    });
}

bool isHostName(const QString& text)
{
    if (text.isEmpty() || text.size() > 253)
        return false;
    const QStringList labels = text.split(u'.');
    if (!std::all_of(labels.begin(), labels.end(), isHostNameLabel))
        return false;
    // Digits and dots alone are a mistyped address, not a name.
    const QString& last = labels.back();
    return !std::all_of(last.begin(), last.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

bool IsIpAddressOrHostName(const QString& text)
{
    return IsValidIPv4Text(text) || isHostName(text);
}

CommFieldCheck CheckIpAddressField(const QString& text, const QString& previous)
{
    const QString typed = text.trimmed();
    if (IsIpAddressOrHostName(typed))
        return {typed, std::nullopt};
    const QString what = QStringLiteral("four numbers from 0 to 255 separated by dots (such as 192.168.1.20) or a "
                                        "host name.");
    return {previous, typed.isEmpty() ? QStringLiteral("Enter an IP address: ") + what
                                      : QStringLiteral("The IP address \"") + typed +
                                            QStringLiteral("\" is not valid. Enter ") + what};
}
