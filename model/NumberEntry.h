#pragma once
// What a field that takes a number lets a person type: a sign only in front
// and only where the value may be below zero, one decimal separator, thousand
// separators only before it. A text the field still cannot read (pasted, or
// left unfinished) is named in a message instead of being dropped.

#include <QChar>
#include <QString>

struct TNumberEntryRules {
    // The sign of a value below zero ('-', or '+' on the signed display); null where the value cannot be below zero.
    QChar Sign;
    bool Decimals = true;  // the decimal separator may be typed
    bool Thousands = true; // the thousand separator may be typed
    bool Hexadecimal = false;
};

// Whether Text is a number of the rules' kind, or its start while being typed
// (an empty text, a lone sign). The separators are the user's.
bool FormsNumber(const TNumberEntryRules& Rules, const QString& Text);

// The message of a typed text that is not a number: "\"1-5\" is not a number."
// ("a hexadecimal number" for Hexadecimal), "No value is entered." for an empty one.
QString NotANumberText(const QString& Typed, bool Hexadecimal);
