/*
 * Keeps the interface language at index 1, English: REGIST is read and written, yet neither the
 * stored value nor the requested index changes the result.
 */
#include "TranslationHandling.h"

TTranslationHandlingForm* TranslationHandlingForm = nullptr;

TTranslationHandlingForm::TTranslationHandlingForm()
{
    // Set first, because GetLanguageIndex below reads through REGIST.
    REGIST.setPath(kSetupKeyPath);
    intLanguageIndex = GetLanguageIndex();
}

int32_t TTranslationHandlingForm::GetLanguageIndex()
{
    REGIST.ReadInteger(QStringLiteral("PRG"), QStringLiteral("Language"), 1);
    return 1; // the user interface is always English
}

void TTranslationHandlingForm::StoreLanguageIndex(int32_t)
{
    REGIST.WriteString(QStringLiteral("PRG"), QStringLiteral("Language"), QStringLiteral("1"));
}

int32_t ActiveLanguageIndex()
{
    return TranslationHandlingForm ? TranslationHandlingForm->intLanguageIndex : 1;
}
