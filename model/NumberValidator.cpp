/*
 * Grades field text by FormsNumber first, then by whether it holds a digit yet.
 */
#include "NumberValidator.h"

TNumberValidator::TNumberValidator(const TNumberEntryRules& Rules, QObject* Parent) : QValidator(Parent), rules_(Rules)
{
}

QValidator::State TNumberValidator::validate(QString& Text, int& /*Position*/) const
{
    if (!FormsNumber(rules_, Text))
        return Invalid;
    // In hexadecimal mode the letters left here are a to f, so f alone is Acceptable.
    for (const QChar c : Text)
        if (c.isDigit() || (rules_.Hexadecimal && c.isLetter()))
            return Acceptable;
    return Intermediate;
}
