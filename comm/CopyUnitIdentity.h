#pragma once
// Which drive of the catalogue a copy-unit image holds: the series whose
// copy-unit code contains the image's series code, its software version of
// the image's software number, the model of the image's model code and the
// control method of its control-method value. The image carries no
// initialization mode: the series' default mode stands for it.

#include <QString>
#include <cstdint>

class TIcfFile;

// What was found; indexes are 1-based catalogue indexes, valid where their
// flag is set. A series without a control-method (or initialization-mode)
// register takes the first entry of that list.
struct CopyUnitDrive {
    bool seriesFound = false, versionFound = false, modelFound = false, controlMethodFound = false,
         initModeFound = false;
    int32_t series = 1, version = 1, model = 1, controlMethod = 1, initMode = 1;

    bool complete() const { return seriesFound && versionFound && modelFound && controlMethodFound && initModeFound; }
};

// The four characters of a series id, lowest byte first ("0A0A" is 41304130h).
QString CopyUnitSeriesCode(uint32_t SeriesID);

// Searches the catalogue for the drive of a loaded image.
CopyUnitDrive FindCopyUnitDrive(const TIcfFile& Image);
