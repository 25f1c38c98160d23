/*
 * Matches a copy-unit image against the catalogue, turning the numbers stored in the image into
 * catalogue indexes from the outside in. A series gives the versions to look through, and the
 * version gives the lists for model, control method and initialization mode. A level that succeeds
 * sets its flag and index in the result, so the caller can tell how far the match got.
 */
#include "CopyUnitIdentity.h"

#include "IcfFile.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"

QString CopyUnitSeriesCode(uint32_t SeriesID)
{
    QString code;
    for (int i = 0; i < 4; ++i)
        code += QChar(static_cast<char16_t>((SeriesID >> (8 * i)) & 0xFF));
    return code;
}

namespace
{

// The series' default initialization mode: the first whose value is its own default.
int32_t defaultInitMode(int32_t s, int32_t v)
{
    // Entries count from 1, which leaves 0 free to mean an unknown version or no mode that holds
    // its own default.
    const Inverter_Flash_Version_Rec* f = CatalogueVersion(s, v);
    if (!f)
        return 0;
    for (int32_t i = 1; i <= f->Initmode_Series_Total; ++i)
        if (f->Initmode_Series[i] && f->Initmode_Series[i]->init_mode_data == f->Initmode_Series[i]->default_value)
            return i;
    return 0;
}

} // namespace

CopyUnitDrive FindCopyUnitDrive(const TIcfFile& Image)
{
    CopyUnitDrive out;
    const QString code = CopyUnitSeriesCode(Image.GetSeriesID());
    for (int32_t s = 1; s <= Product_Series_Count; ++s) {
        const Drive_Series_Rec* series = CatalogueSeries(s);
        if (!series || series->ZendraSeriesID.isEmpty() || !series->ZendraSeriesID.contains(code))
            continue;
        out.seriesFound = true;
        out.series = s;
        int32_t version = 0;
        for (int32_t v = 1; v <= series->Flash_Version_Total && version == 0; ++v) {
            const Inverter_Flash_Version_Rec* f = CatalogueVersion(s, v);
            if (f && f->flash_version == Image.GetSoftNo())
                version = v;
        }
        // A series can match by code and still lack the software number; seriesFound then stays
        // set while later series are tried.
        if (version == 0)
            continue;
        out.versionFound = true;
        out.version = version;
        const int32_t model = FindModelByKVA(s, version, Image.GetKVAID());
        // An unknown model ends the search; later series are not tried.
        if (model == 0)
            break;
        out.modelFound = true;
        out.model = model;
        if (series->controlmethod_address > 0) {
            const int32_t method = FindControlMethodByValue(s, version, Image.GetCtrlModeNo());
            out.controlMethodFound = method > 0;
            // Index 1 stands in on a miss, so the index stays 1-based while the flag reports the
            // failure.
            out.controlMethod = method > 0 ? method : 1;
        } else {
            out.controlMethodFound = true;
            out.controlMethod = 1;
        }
        if (series->initmode_address > 0) {
            const int32_t mode = defaultInitMode(s, version);
            out.initModeFound = mode > 0;
            out.initMode = mode > 0 ? mode : 1;
        } else {
            out.initModeFound = true;
            out.initMode = 1;
        }
        if (out.complete())
            break;
    }
    return out;
}
