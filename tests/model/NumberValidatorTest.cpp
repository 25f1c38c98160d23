// The one validator of the fields that take a number: what can no longer
// become a number is Invalid, a start of one Intermediate, a number Acceptable.

#include "model/NumberValidator.h"
#include "model/ProgramGlobals.h"

#include <QString>
#include <gtest/gtest.h>

namespace
{

TEST(NumberValidator, JudgesATextByTheRulesOfItsField)
{
    // The expected states assume these two characters, so the global separators are set before any
    // text is judged.
    Decimal_Separator = u'.';
    Thousand_Separator = u',';
    using S = QValidator::State;
    // The default rules allow decimals and thousands but no sign; the sets below each change what
    // their cases need.
    TNumberEntryRules plain;
    TNumberEntryRules signedMinus;
    signedMinus.Sign = u'-';
    TNumberEntryRules signedPlus;
    signedPlus.Sign = u'+';
    TNumberEntryRules whole;
    whole.Decimals = false;
    whole.Thousands = false;
    TNumberEntryRules hex;
    hex.Hexadecimal = true;
    const struct {
        const char* what;
        // A reference, so the rule sets above have to outlive this table.
        const TNumberEntryRules& rules;
        const char* text;
        S state;
    } cases[] = {
        {"empty", plain, "", S::Intermediate},
        {"digits", plain, "1250", S::Acceptable},
        {"decimals", plain, "12.5", S::Acceptable},
        {"thousands", plain, "1,250.5", S::Acceptable},
        {"a separator alone", plain, ".", S::Intermediate},
        {"two decimal separators", plain, "1.2.5", S::Invalid},
        {"thousands after the decimals", plain, "1.2,5", S::Invalid},
        {"no sign without a minimum below zero", plain, "-5", S::Invalid},
        {"a sign alone", signedMinus, "-", S::Intermediate},
        {"a sign in front", signedMinus, "-5", S::Acceptable},
        {"a sign after a digit", signedMinus, "1-5", S::Invalid},
        {"the other sign", signedMinus, "+5", S::Invalid},
        {"the signed display's plus", signedPlus, "+25", S::Acceptable},
        {"a letter", plain, "1e5", S::Invalid},
        {"no decimals", whole, "1.5", S::Invalid},
        {"no thousands", whole, "1,500", S::Invalid},
        {"hexadecimal digits", hex, "1aF", S::Acceptable},
        {"a letter beyond F", hex, "1G", S::Invalid},
        {"no sign in hexadecimal", hex, "-1", S::Invalid},
        {"a digit beyond code 255", plain, "1\u0661", S::Invalid},
    };
    for (const auto& c : cases) {
        TNumberValidator validator(c.rules);
        QString text = QString::fromUtf8(c.text);
        // The cursor stands at the end, as it does after typing the last character.
        int position = static_cast<int>(text.size());
        EXPECT_EQ(validator.validate(text, position), c.state) << c.what;
        // A validator may also correct its input; this one must judge it and leave it alone.
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.what << ": the text stays as it is";
    }
}

} // namespace
