/*
 * Builds the program's English texts under string keys and copies them to global variables, which
 * other code can read without a lookup. The constructor fills siLang1, takes the active language
 * from ActiveLanguageIndex and then calls UpdateStrings, which does the copying. A language change
 * runs UpdateStrings again; without that call the globals keep their previous texts. A text that a
 * global carries needs its key in both places, added in the constructor and read in UpdateStrings,
 * spelled alike.
 */
#include "TranslationConstVariables.h"

#include "ProgramGlobals.h"
#include "TranslationHandling.h"
#include "platform/Messages.h"

// Constructing the object does not set this pointer; whoever creates the object assigns it.
TTranslationFormVariables* TranslationFormVariables = nullptr;

TTranslationFormVariables::TTranslationFormVariables()
{
    // Passes the English text alone, so the Japanese and German fields stay empty and a lookup
    // falls back to English whatever ActiveLanguage holds.
    auto add = [this](const char* key, const QString& text) { siLang1.add(QString::fromLatin1(key), text); };
    const QString product = kProductTitle;
    add("strPROGRAM_NAME", product);
    add("strPROGRAM_NAME_AUTO_UPDATE_TITLE", product);
    add("strPROGRAM_NAME_MAINFORM_TITLE", product);
    add("strMAIN_TITLE", product);
    add("strMAIN_TITLE2", product);
    add("strMAIN_TITLE3", product);
    add("strMAIN_TITLE4", kShortProductTitle);
    add("strPRINT_TITLE", kShortProductTitle + u' ' + kMakerName);
    add("strPROGRAM_ID", product);
    add("strPROGRAM_ID_CM6", QStringLiteral("Ctrlmate 6"));
    add("strPROGRAM_ID_CMPLUS", QStringLiteral("Ctrlmate Plus"));
    add("strPROGRAM_ID_CMM", QStringLiteral("Ctrlmate Mobile"));
    add("strPROGRAM_ID_ZENDRA", QStringLiteral("Zendra (ZC-100)"));
    add("strCompany_Name", kMakerName);
    add("strCompany_Name2", kMakerName);
    add("strWebAddress", kMakerWebAddress);
    add("strAUU_STR", QStringLiteral("Checking for updates..."));
    add("strAUU_Update_Available", QStringLiteral("Update Available"));
    add("strAUU_Update_Available2", QStringLiteral("Click to Update"));
    add("strAUU_Update_Hint", QStringLiteral("Click here to run the update wizard."));
    add("strAUU_Update_Message", QStringLiteral("Automatic Update is currently running."));
    add("strAUU_No_Update_Available",
        QStringLiteral("No update available, you are currently using the most recent version of this software."));
    add("strDefault_Filename", QStringLiteral("Tivera Simulator Project"));
    add("strDefault_Filename_Trender", QStringLiteral("KCMTVP Trender File"));
    add("strDefault_Filename_Trace", QStringLiteral("KCM Trace File"));
    add("strDefault_Filename_DataLog", QStringLiteral("KCM Data Log File"));
    add("strFile_Name_Prg", QStringLiteral("Ctrlmate Tivera Application Project"));
    add("strFile_Id_Prg", QStringLiteral("PARAMETERS KCM"));
    add("strFile_Name_BACKUP", QStringLiteral("Ctrlmate Recovery Backup Files"));
    add("strFile_Ext_Backup", QStringLiteral("KCMTVBackup"));
    add("strFile_Name_Mon", QStringLiteral("Ctrlmate Monitor Files"));
    add("strFile_Ext_Mon", QStringLiteral("KCMTVMON"));
    add("strFile_Name_Osc", QStringLiteral("Ctrlmate Trend Recorder Files"));
    add("strFile_Name_Trace", QStringLiteral("Ctrlmate Trace Recorder Files"));
    add("strFile_Name_DataLog", QStringLiteral("Ctrlmate Data Log Files"));
    add("strFile_Name_Info", QStringLiteral("Information Center Contents"));
    add("IDS_1", QStringLiteral("Please wait processing dependencies"));
    add("IDS_2", QStringLiteral("I accept"));
    add("IDS_3", QStringLiteral("I do not accept"));
    add("strdefault_project_info_file", QStringLiteral("KCM_PROJ_INFO.rtf"));
    add("strFeedback_Link", kMakerFeedbackLink);
    const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // The digit is appended as text, not added: i = 0 gives "IDS_100" for Sunday and i = 6 gives
    // "IDS_106" for Saturday. UpdateStrings builds the same keys, so both loops must change
    // together.
    for (int i = 0; i < 7; ++i)
        siLang1.add(QStringLiteral("IDS_10") + QString::number(i), QString::fromLatin1(days[i]));

    // Must come before UpdateStrings, because each lookup there picks its text by ActiveLanguage.
    siLang1.ActiveLanguage = ActiveLanguageIndex();
    UpdateStrings();
}

// Overwrites every global listed here, so a value assigned to one of them elsewhere is lost at the
// next call. A misspelled key raises no error; its global just becomes empty.
void TTranslationFormVariables::UpdateStrings()
{
    const TsiLang& t = siLang1;
    strPROGRAM_NAME = t["strPROGRAM_NAME"];
    // Handed on after the assignment above and at each refresh, so that message titles follow the
    // current name and not the previous one.
    messages::SetProgramName(strPROGRAM_NAME);
    strPROGRAM_NAME_AUTO_UPDATE_TITLE = t["strPROGRAM_NAME_AUTO_UPDATE_TITLE"];
    strPROGRAM_NAME_MAINFORM_TITLE = t["strPROGRAM_NAME_MAINFORM_TITLE"];
    strMAIN_TITLE = t["strMAIN_TITLE"];
    strMAIN_TITLE2 = t["strMAIN_TITLE2"];
    strMAIN_TITLE3 = t["strMAIN_TITLE3"];
    strMAIN_TITLE4 = t["strMAIN_TITLE4"];
    strPRINT_TITLE = t["strPRINT_TITLE"];
    strPROGRAM_ID = t["strPROGRAM_ID"];
    strPROGRAM_ID_CM6 = t["strPROGRAM_ID_CM6"];
    strPROGRAM_ID_CMPLUS = t["strPROGRAM_ID_CMPLUS"];
    strPROGRAM_ID_CMM = t["strPROGRAM_ID_CMM"];
    // Has no key of its own: it reads the key of strPROGRAM_ID_CMM, so the two are equal after
    // each refresh.
    strPROGRAM_ID_CMM2 = t["strPROGRAM_ID_CMM"];
    strPROGRAM_ID_ZENDRA = t["strPROGRAM_ID_ZENDRA"];
    strCompany_Name = t["strCompany_Name"];
    strCompany_Name2 = t["strCompany_Name2"];
    strWebAddress = t["strWebAddress"];
    strAUU_STR = t["strAUU_STR"];
    strAUU_Update_Available = t["strAUU_Update_Available"];
    strAUU_Update_Available2 = t["strAUU_Update_Available2"];
    strAUU_Update_Hint = t["strAUU_Update_Hint"];
    strAUU_Update_Message = t["strAUU_Update_Message"];
    strAUU_No_Update_Available = t["strAUU_No_Update_Available"];
    strDefault_Filename = t["strDefault_Filename"];
    strDefault_Filename_Trender = t["strDefault_Filename_Trender"];
    strDefault_Filename_Trace = t["strDefault_Filename_Trace"];
    strDefault_Filename_DataLog = t["strDefault_Filename_DataLog"];
    strFile_Name_Prg = t["strFile_Name_Prg"];
    strFile_Id_Prg = t["strFile_Id_Prg"];
    strFile_Name_BACKUP = t["strFile_Name_BACKUP"];
    strFile_Ext_Backup = t["strFile_Ext_Backup"];
    strFile_Name_Mon = t["strFile_Name_Mon"];
    strFile_Ext_Mon = t["strFile_Ext_Mon"];
    strFile_Name_Osc = t["strFile_Name_Osc"];
    strFile_Name_Trace = t["strFile_Name_Trace"];
    strFile_Name_DataLog = t["strFile_Name_DataLog"];
    strFile_Name_Info = t["strFile_Name_Info"];
    strWait_Processing_Dependencies = t["IDS_1"];
    // Day_Names counts from 0 for Sunday to 6 for Saturday and needs room for seven entries.
    for (int i = 0; i < 7; ++i)
        Day_Names[i] = t.text(QStringLiteral("IDS_10") + QString::number(i));
}
