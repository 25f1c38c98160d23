/*
 * Holds the wording of the messages shown while parameters are read, compared, written or
 * initialized, in one table keyed by "IDS_n". The constructor fills the table and then selects its
 * language; ReadWriteStatusForm hands out one shared object, from which a message is fetched by
 * its number through text(). Many entries are only pieces of a sentence, meant to be joined around
 * a name, so a change of wording has to be checked against the code that joins them.
 */
#include "ReadWriteStatus.h"

#include "model/TranslationHandling.h"

// The spaces at the ends of a piece belong to the text: IDS_2 ends in "read the " and IDS_3 begins
// with " parameters?", so a name set between them gives one sentence, and trimming either end
// would run words together. The numbers have gaps (there is no IDS_7 or IDS_12), so pass text()
// only a number listed here.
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
          {"IDS_13", "The "},
          {"IDS_22", "Initializing data transfer to the "},
          {"IDS_24", "Drive series does not match!"},
          {"IDS_26", " connected does not match the drive series selected in the active project!"},
          {"IDS_27", "Drive series software is not compatible!"},
          {"IDS_29", " software is not compatible with the software selected in the active project!"},
          {"IDS_33", " size (KVA) does not match size selected in the project!"},
          {"IDS_34", "Some parameters are drive size (e.g. motor setup) dependent and therefore cannot be "
                     "transferred."},
          {"IDS_35", "Transfer non-drive size related parameters only?"},
          {"IDS_36", " is currently running!"},
          {"IDS_37", "The drive can only be initialized when it is not running"},
          {"IDS_38", "Please wait while initialization is completed..."},
          {"IDS_43", "Some parameters cannot be modified while the "},
          {"IDS_44", " is running."},
          {"IDS_45", "Transfer parameters that are allowed to be changed during running?"},
          {"IDS_49", "Writing parameters to the "},
          {"IDS_52", "Updating dependency parameters..."},
          {"IDS_53", "No parameters to write."},
          {"IDS_65", "Drive is currently running. The drive has to be stopped before selected parameters can be "
                     "written."},
          {"IDS_66", "Writing parameter to the "},
          {"IDS_87", "This parameter cannot be modified while the "},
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
    // The language index is read here once, when the object is built; this code does not follow a
    // later change of the active language.
    siLang1.ActiveLanguage = ActiveLanguageIndex();
}

// Callers get a reference to the shared object, not a copy: siLang1 is public, so a change made
// through one reference shows for every user of the table.
TReadWriteStatusForm& ReadWriteStatusForm()
{
    // Built on the first call rather than at program load, so the active language should be
    // settled before anything asks for a text.
    static TReadWriteStatusForm form;
    return form;
}
