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
