/*
 * Keeps the English texts of the drive link in one table, keyed by IDS_ strings, and hands out a
 * constant reference to it. TDriveScan takes the table in its constructor and looks up its window
 * title (IDS_368), its progress text (IDS_367) and the message for a failed step by key. Some
 * entries are fragments with an opening bracket or a leading blank, such as IDS_247 and IDS_266,
 * so their spaces and brackets are part of the text.
 */
#include "DriveLinkTexts.h"

// The table lives until the program ends, so a caller may hold on to the reference. It is const,
// so one caller cannot change a text under another.
const TsiLang& DriveLinkFormTexts()
{
    // Built on the first call and not at program start, so code that runs during static
    // initialization also finds it filled. The keys are plain strings the compiler does not check:
    // renaming IDS_391 here means changing the literals in TDriveScan too, in both the dialog scan
    // and the project scan.
    static const TsiLang texts{
        {"IDS_244", "ERROR : Invalid reference drive network!"},
        {"IDS_245", " - RS232/OPR]"},
        {"IDS_246", " - RS485/RS422]"},
        {"IDS_247", "[IP:"},
        {"IDS_265", "Serial ["},
        {"IDS_266", ", Addr: "},
        {"IDS_267", "Ethernet <"},
        {"IDS_268", "Ethernet [IP:"},
        {"IDS_367", "Please wait scanning drive..."},
        {"IDS_368", "Scan Drive Setup"},
        {"IDS_369", "Unable to scan drive software version. Please check communication connection and try again."},
        {"IDS_373", "Unable to scan drive model. Please check communication connection and try again."},
        {"IDS_377", "Drive model connected is currently not supported by this software. Please check if an update "
                    "for this software is available."},
        {"IDS_379", "Unable to scan control method. Please check communication connection and try again."},
        {"IDS_381", "The control method of the drive connected is currently not supported by this software. Please "
                    "check if an update for this software is available."},
        {"IDS_382", "The drive connected is a Sorel bypass unit. Its parameters cannot be read or written with this "
                    "software."},
        {"IDS_385", "The initialization mode of the drive connected is currently not supported by this software. "
                    "Please check if an update for this software is available."},
        {"IDS_387", "Drive series not supported by this software."},
        {"IDS_389", "Unable to determine drive series. Please check communication settings, connection and try "
                    "again."},
        {"IDS_391", "The software version of the drive connected is currently not supported by this software. Please "
                    "check if an update for this software is available."},
        {"IDS_432", "Unknown response from the Zendra."},
        {"IDS_433", "Writing data to Zendra..."},
        {"IDS_435", "Number of modified parameters that can be stored in the Zendra exceed. Please try reducing "
                    "modified parameters."},
        {"IDS_437", "Zendra option is not available for the selected drive series."},
        {"IDS_438", "Error loading Zendra File"},
        {"IDS_439", "Reading data from Zendra..."},
        {"IDS_440", "Zendra Data Error"},
        {"IDS_444", " Project"},
        {"IDS_445", "Stored drive series is currently not supported by this software. Please check if an update for "
                    "this software is available."},
        {"IDS_447", "Stored drive software version is currently not supported by this software. Please check if an "
                    "update for this software is available."},
        {"IDS_449", "Stored drive model (KVA) is currently not supported by this software. Please check if an update "
                    "for this software is available."},
        {"IDS_451", "Stored drive control mode is currently not supported by this software. Please check if an "
                    "update for this software is available."},
        {"IDS_453", "Stored drive initialization mode is currently not supported by this software. Please check if "
                    "an update for this software is available."},
    };
    return texts;
}
