/*
 * Supplies the main window's English texts as a table of pairs, an ID and its string. Other code
 * asks for a text by its ID, as the search code does with siLang1 and "IDS_3". Several entries are
 * only pieces of a sentence, which the caller joins with a name or another value.
 */
#include "MainformTexts.h"

// Each call builds a new table and returns it by value. The IDs are plain strings that the
// compiler does not check, so one renamed here must be renamed wherever it is looked up. The
// entries do not stand in numeric order: IDS_127 follows IDS_162.
TsiLang MainformTranslationTable()
{
    // Spaces at the ends of the pieces belong to the text. The search code appends IDS_139 to the
    // drive caption, so "Drive 1" becomes "Drive 1 - Parameter Search Overview"; without the
    // leading space the two would run together. A long text split over two literals is one string
    // to the compiler, so the space at the break, as after "go " in IDS_21, must stay in one of
    // the halves.
    return TsiLang{
        {"IDS_3", "There is currently no project active!"},
        {"IDS_14", "There is currently no project active, would you like to start a new project?"},
        {"IDS_20", "Please wait until initialization is completed..."},
        {"IDS_21", "Communication has not been established with the drive, click on communication setup to go "
                   "online."},
        {"IDS_23", "Restore "},
        {"IDS_24", " parameters in the active project to factory default?"},
        {"IDS_25", "Parameters will be set to factory default for the selected drive rating, control and "
                   "initialization mode."},
        {"IDS_32", "Product Database"},
        {"IDS_33", "To activate the selected product database the program must be restarted, restart now?"},
        {"IDS_117", "Zendra (QLMA-527)"},
        {"IDS_118", "To use this option a Zendra has to be connected to this computer."},
        {"IDS_120", "To use this option please select the serial communication option in the communication setup."},
        {"IDS_121", "Overwrite current project parameters with the Zendra data?"},
        {"IDS_122", "Select parameter first!"},
        {"IDS_136", "Please wait initializing parameter groups..."},
        {"IDS_137", "Monitors "},
        {"IDS_139", " - Parameter Search Overview"},
        {"IDS_140", "Parameters"},
        {"IDS_141", " - Monitor Search Overview"},
        {"IDS_142", "Monitors"},
        {"IDS_152", "The selected parameter is read-only and cannot be modified."},
        {"IDS_153", "To modify this parameter requires factory level access."},
        {"IDS_154", " - Monitor Overview"},
        {"IDS_158", " - Modified Parameter Overview"},
        {"IDS_162", " - Parameter Overview"},
        {"IDS_127", "The drive database "},
        {"IDS_128", " is not available or is out of date and requires updating before this version of the "
                    "program can be used. "},
        {"IDS_129", "Please download and install the latest update or run the automatic update function."},
        {"IDS_130", "To select another database go to the program setup and select a different database file "
                    "then restart this program."},
        {"IDS_167", "ONLINE"},
        {"IDS_168", "OFFLINE"},
        {"IDS_172", "Save "},
        {"IDS_173", " File"},
        {"IDS_174", " already exists!"},
        {"IDS_175", "Do you want to replace it?"},
        {"IDS_176", "The current project filename extention ("},
        {"IDS_177", ") does not match the default filename extention (."},
        {"IDS_178", ") the program will automatically update the active project filename extention to the "
                    "default extention."},
        {"IDS_179", "Overwrite project file?"},
        {"IDS_181", "Save active project?"},
        {"IDS_182", " Conversion to "},
        {"IDS_186", "PDF File not found!"},
        {"IDS_189", "If you require immediate support please contact the Korvane technical support department."},
        {"IDS_190", "Click \"Ok\" to Submit comments, suggestion or bugs via e-mail."},
    };
}
