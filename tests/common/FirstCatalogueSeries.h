#pragma once
// A series made by a test, with its one software version, in the catalogue's
// first place until restore() or the end of the object; then the series that
// was there is back.

#include "model/Catalogue.h"
#include "model/DriveRecords.h"

#include <algorithm>
#include <cstdint>

class FirstCatalogueSeries
{
public:
    FirstCatalogueSeries() = default;
    ~FirstCatalogueSeries() { restore(); }
    FirstCatalogueSeries(const FirstCatalogueSeries&) = delete;
    FirstCatalogueSeries& operator=(const FirstCatalogueSeries&) = delete;

    void put(Drive_Series_Rec& Series, Inverter_Flash_Version_Rec& Version)
    {
        restore();
        Series.Flash_Series[1] = &Version;
        Series.Flash_Version_Total = 1;
        saved_ = Product_Series[1];
        savedCount_ = Product_Series_Count;
        Product_Series[1] = &Series;
        Product_Series_Count = std::max(Product_Series_Count, 1);
        placed_ = true;
    }
    void restore()
    {
        if (!placed_)
            return;
        Product_Series[1] = saved_;
        Product_Series_Count = savedCount_;
        placed_ = false;
    }

private:
    Drive_Series_Rec* saved_ = nullptr;
    int32_t savedCount_ = 0;
    bool placed_ = false;
};

// The drive takes the series, software version and model at those places of
// the catalogue, and the version's first control method and initialization mode.
inline void ChooseCatalogueEntries(Drive_Prm_Array& Drive, int32_t Series = 1, int32_t Version = 1, int32_t Model = 1)
{
    Drive.Active_Drive_Series_Index = Series;
    Drive.Active_Flash_Series_Index = Version;
    Drive.Active_Model_Series_Index = Model;
    Drive.Active_Control_Method_Index = 1;
    Drive.Active_Init_Mode_Index = 1;
}
