#include "ReadWriteStatus.h"

#include "model/TranslationHandling.h"

TReadWriteStatusForm::TReadWriteStatusForm()
    : siLang1{
          {"IDS_0", "ERROR : Invalid reference drive network!"},
          {"IDS_1", "Drive configuration does not match."},
          {"IDS_2", "The drive connected does not match the drive selection in the active project, would you like to "
                    "update the active project and read the "},
          {"IDS_3", " parameters?"},
          {"IDS_4", "Reading parameters from the "},
          {"IDS_5", "No parameters to read."},
          {"IDS_6", "Communication has not been established with the drive, click on communication setup to go "
                    "online."},
          {"IDS_8", "Comparing parameters against the "},
          {"IDS_9", "There are no differences between the working values and drive parameters for the selected mode "
                    "and access level."},
          {"IDS_10", "No parameters to compare."},
          {"IDS_11", "Drive parameters comparison function can only performed when drive series, software version and "
                     "control mode matches the current project settings."},
          {"IDS_107", " Project"},
          {"IDS_108", "Stored drive series is currently not supported by this software. Please check if an update "
                      "for this software is available."},
          {"IDS_110", "Stored drive software version is currently not supported by this software. Please check if "
                      "an update for this software is available."},
          {"IDS_112", "Stored drive model (KVA) is currently not supported by this software. Please check if an "
                      "update for this software is available."},
          {"IDS_114", "Stored drive control mode is currently not supported by this software. Please check if an "
                      "update for this software is available."},
          {"IDS_116", "Stored drive initialization mode is currently not supported by this software. Please check "
                      "if an update for this software is available."},
          {"IDS_117", "Zendra configuration does not match."},
          {"IDS_118", "The configuration stored in the Zendra does not match the drive selection in the active "
                      "project, would you like to update the active project and read the modified parameters from "
                      "the Zendra?"},
          {"IDS_119", "Zendra Project"},
          {"IDS_120", "Please wait processing dependencies..."},
      }
{
    siLang1.ActiveLanguage = ActiveLanguageIndex();
}

TReadWriteStatusForm& ReadWriteStatusForm()
{
    static TReadWriteStatusForm form;
    return form;
}
