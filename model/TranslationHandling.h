#pragma once
// The user-interface language that every window takes (always English), and
// the file names that do not depend on it.

#include "uReg.h"

#include <QString>

class TTranslationHandlingForm {
public:
    TTranslationHandlingForm();

    TReg REGIST;
    int32_t intLanguageIndex = 1;

    int32_t GetLanguageIndex();
    void StoreLanguageIndex(int32_t intIndex);
    QString Get_ACTIVE_Help_FILE() const { return QStringLiteral("KSIMTVP.chm"); }
    QString Get_ACTIVE_Rev_FILE() const { return QStringLiteral("KSIMTV_REV.rtf"); }
    QString Get_ACTIVE_PRM_REPORT_FILE() const { return QStringLiteral("PRMREPORT_Tvp.fr3"); }
    QString Get_ACTIVE_MONITOR_REPORT_FILE() const { return QStringLiteral("MONREPORT_Tvp.fr3"); }
};

extern TTranslationHandlingForm* TranslationHandlingForm;

// The language index the windows take: the translation handling form's, or English before it exists.
int32_t ActiveLanguageIndex();
