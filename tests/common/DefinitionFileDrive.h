#pragma once
// Drive 1 made by hand for a definition file to be read into: a series of one
// software version that the file defines, with the parameters and monitors a
// test adds. The custom definition tables start empty; everything the object
// made, and the units a reading added, goes with it.

#include "drivedata/DefinitionFileLoader.h"
#include "model/Catalogue.h"
#include "model/DriveRecords.h"

#include <QString>
#include <cstdint>

class DefinitionFileDrive
{
public:
    DefinitionFileDrive() : units_(Units_Series_Count) { Reset_Custom_Definition_Tables(); }
    ~DefinitionFileDrive()
    {
        Drive_Prm_Array& d = DriveRecord(1);
        for (int32_t i = 1; i <= d.Number_of_Parameters; ++i)
            delete d.Parameters[i];
        for (int32_t i = 1; i <= d.Number_of_Monitors; ++i)
            delete d.Monitors[i];
        d.Number_of_Parameters = d.Number_of_Monitors = 0;
        d.Active_Drive_Series_Index = d.Active_Flash_Series_Index = 0;
        for (int32_t s = 1; s <= Product_Series_Count; ++s) {
            for (int32_t v = 1; v <= Product_Series[s]->Flash_Version_Total; ++v)
                delete Product_Series[s]->Flash_Series[v];
            delete Product_Series[s];
        }
        Product_Series_Count = 0;
        while (Units_Series_Count > units_)
            delete Units_Series[Units_Series_Count--];
        Reset_Custom_Definition_Tables();
    }
    DefinitionFileDrive(const DefinitionFileDrive&) = delete;
    DefinitionFileDrive& operator=(const DefinitionFileDrive&) = delete;

    // Drive 1: series Series, software Version defined by the file at Path.
    static void defineVersion(const QString& Series, int32_t Version, const QString& Path)
    {
        auto* s = new Drive_Series_Rec;
        s->SeriesName = Series;
        auto* v = new Inverter_Flash_Version_Rec;
        v->flash_version = Version;
        v->boolExternalFileUsed = true;
        v->strExternalFileName = Path;
        s->Flash_Series[s->Flash_Version_Total = 1] = v;
        Product_Series[Product_Series_Count = 1] = s;
        Drive_Prm_Array& d = DriveRecord(1);
        d.Active_Drive_Series_Index = 1;
        d.Active_Flash_Series_Index = 1;
    }
    // A visible parameter of value 10, with its script when there is one.
    static PRM_Rec& addParameter(const QString& Number, int32_t SelectId = 0, const QString& Script = {})
    {
        Drive_Prm_Array& d = DriveRecord(1);
        auto* p = new PRM_Rec;
        p->LinkScriptableFields();
        p->Parameter_Number = Number;
        p->Menu = Number.at(0);
        p->Menu_Sub = Number.at(1);
        p->Select_Id.SetValue(SelectId);
        p->default_value.SetValue(10);
        p->Actual_Value.SetValue(10);
        p->Visible_Prm = true;
        p->Control_Display = QStringLiteral("5555555555");
        p->Script = Script;
        p->Script_Available = !Script.isEmpty();
        d.Parameters[++d.Number_of_Parameters] = p;
        return *p;
    }
    static MON_Rec& addMonitor(const QString& Number)
    {
        Drive_Prm_Array& d = DriveRecord(1);
        auto* m = new MON_Rec;
        m->Monitor_Number = Number;
        m->Control_Display = QStringLiteral("3333333");
        d.Monitors[++d.Number_of_Monitors] = m;
        return *m;
    }

private:
    int32_t units_;
};
