#pragma once
// The five dependent lists of the drive selection (series, software version,
// model, control method, initialization mode) with their fills and defaults.
// The drive link form shows them in its combo boxes; the rules live here so
// they work without a window. Position p of a list is catalogue index p + 1.

#include "model/Catalogue.h"
#include "model/DriveRecords.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// One drop-down list: its texts, the chosen position (-1 none) and whether it can be used.
struct TSelectionList {
    QStringList Items;
    int32_t ItemIndex = -1;
    bool Enabled = true;

    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
    void Clear()
    {
        Items.clear();
        ItemIndex = -1;
    }
    // Chooses a position; one outside the list chooses nothing.
    void Choose(int32_t Position) { ItemIndex = (Position >= 0 && Position < Count()) ? Position : -1; }
};

// The options the defaults follow.
struct TDriveSelectionOptions {
    bool DEFAULT_TO_LATEST_SOFTWARE = true;
    bool DefaultToLastDriveSeries = true;
    QString LastDriveSeriesName;
    int32_t intDefRegionSelection = 0;
};

class TDriveSelectionLists
{
public:
    TDriveSelectionLists();

    TSelectionList DriveSeries_Combo;
    TSelectionList SoftwareVersion_Combo;
    TSelectionList ModelRating_Combo;
    TSelectionList ControlMethod_Combo;
    TSelectionList Initialization_Combo;

    // The lists are being filled: their change events do nothing.
    bool Updating_Drive_Series = false;
    bool Updating_Software_Version = false;

    // Where the options and the project state come from (the program's by default).
    std::function<TDriveSelectionOptions()> Options;
    std::function<bool()> ProjectActive;

    // Fills.
    bool Initialize_Drive_Series();
    bool Update_Software_Version_Series();
    bool Update_Model_Series();
    bool Update_ControlMode_Series();
    bool Update_InitMode_Series();
    // Defaults.
    void Set_ControlMode_Default();
    void Set_InitMode_Default(bool boolCheckProjectClosed);
    // The default software version of the chosen series.
    void Set_SoftwareVersion_Default();

    // Change events (each does nothing while Updating_Drive_Series).
    void DriveSeriesChanged();
    void SoftwareVersionChanged();
    void InitializationChanged();

    // The lists of a drive record: its own selection, or for a drive without a
    // series the default series (the last one used, or the first) with its defaults.
    void SelectDriveRecord(const Drive_Prm_Array& Drive);
    // The same for a drive given by catalogue indexes (a scan, a copy-unit image).
    void SelectDrive(int32_t SeriesIndex, int32_t FlashIndex, int32_t ModelIndex, int32_t ControlIndex,
                     int32_t InitIndex);

    // The catalogue records of the current choice (nullptr when none).
    const Drive_Series_Rec* Series() const;
    const Inverter_Flash_Version_Rec* Version() const;

    // The text of a model entry under the chosen initialization mode.
    QString ModelText(const Inverter_Flash_Version_Rec& Version, const Inverter_Model_Rec& Model) const;

private:
    TDriveSelectionOptions options() const;
};

// True when id is one of the decimal numbers of strCpudata (separated by "," or ";").
bool Check_cpu_id(int32_t id, const QString& strCpudata);
