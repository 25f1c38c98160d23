#pragma once
// Fills the program's global text constants from its translation table.

#include "TranslationStore.h"

class TTranslationFormVariables {
public:
    TTranslationFormVariables();

    TsiLang siLang1;

    void siLang1ChangeLanguage() { UpdateStrings(); }
    void UpdateStrings();
};

extern TTranslationFormVariables* TranslationFormVariables;

// The product texts of this program.
inline const QString kProductTitle = QStringLiteral("Tivera Pump Drive Simulator");
inline const QString kShortProductTitle = QStringLiteral("Tivera Simulator");
inline const QString kMakerName = QStringLiteral("Korvane");
inline const QString kMakerWebAddress = QStringLiteral("www.korvane.example");
inline const QString kMakerFeedbackLink = QStringLiteral("mailto:support@korvane.example");
