/*
 * Builds the main window's English message texts, keyed by IDS number, as a fresh TsiLang on each
 * call, so a caller can set the language on its own copy.
 */
#include "MainformTexts.h"

TsiLang MainformTranslationTable()
{
    // Several entries are fragments joined around an inserted value, so their spaces and brackets
    // matter: IDS_177 ends in "(." and IDS_178 starts with ")", which leaves room for an extension
    // without its dot.
    return TsiLang{
        {"IDS_3", "There is currently no project active!"},
        {"IDS_14", "There is currently no project active, would you like to start a new project?"},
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
    };
}
