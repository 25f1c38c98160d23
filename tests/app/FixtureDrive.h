/*
 * Builds a complete drive out of heap records that the object owns, while the global drive record,
 * the sort table and the catalogue refer to them. The constructor resets the drive, puts the
 * catalogue entry in place, chooses from it, then adds tree, parameters and monitors and sorts.
 * Each add function appends to the shared record and to an owning vector together. Slots count
 * from 1 throughout. The destructor empties the shared places first, and only then do the members
 * free the records.
 */
#pragma once
// A pump drive made by hand in drive record 1, for the overview and editor
// tests, the overview benchmark and the overview preview tool: a catalogue
// entry (series, software version, control method), a group tree with a
// modified-parameters node, groups, a sub-group and a quick setup node,
// parameters of the common edit and display types (values, selections, a
// dependency script, hexadecimal, time, display-only, not listed), and
// monitors. Everything is freed again when the object goes.
//
// Header only, so that programs outside the tests can use it too.

#include "../common/FirstCatalogueSeries.h"
#include "../common/ParameterValues.h"
#include "model/Catalogue.h"
#include "model/DriveRecords.h"
#include "model/ParameterLookup.h"

#include <QString>
#include <algorithm>
#include <memory>
#include <vector>

// Two objects must not hold the same drive number at once: both would fill the same slots, and the
// first to go would clear them under the other.
class TFixtureDrive
{
public:
    // The group tree's item indexes.
    enum Group : int32_t {
        // These are slots in GroupItems, and parameters name their group by them. The TREE_NODE_ID
        // given in buildTree is another number: BasicGroup is slot 3 but has node ID 101.
        ModifiedNode = 1,
        ApplicationCategory = 2,
        BasicGroup = 3,
        PressureGroup = 4,
        SetpointSubGroup = 5,
        OrphanSubGroup = 6, // its parent text matches no node
        QuickSetupNode = 7,
        MonitorCategoryless = 8, // a main category with no parameters
        // Equal to the last index because slots start at 1. A new node needs its own index, a
        // higher count here and a call in buildTree.
        GroupCount = 8
    };

    static constexpr uint16_t kVolatileStore = 0x0910;
    static constexpr uint16_t kNonVolatileStore = 0x0900;
    // Where a drive of the series tells who it is, and what it answers there.
    static constexpr uint16_t kSeriesRegister = 0x0020, kSeriesCode = 0x0362;
    static constexpr uint16_t kVersionRegister = 0x0021, kVersion = 1013;
    static constexpr uint16_t kModelRegister = 0x0022, kModel = 0x62;

    explicit TFixtureDrive(int32_t Drive = 1) : d_(Drive)
    {
        // The add functions take the slot after the current count, so the drive has to be reset
        // before anything is built.
        ResetDriveHeader(d_);
        ResetDriveState(d_);
        buildCatalogue();
        // Only raises the count: with 3 drives on the network and drive 1 it stays 3, with 1 drive
        // and drive 2 it becomes 2.
        Project_Network.Number_of_Drives_On_Network = std::max(Project_Network.Number_of_Drives_On_Network, d_);
        // Has to follow buildCatalogue, which puts in place the series and version to choose from.
        ChooseCatalogueEntries(drive());
        drive().Comm_setup.Serial_Address = 0x1F;
        buildTree();
        buildParameters();
        buildMonitors();
        sort();
    }

    // The records are still alive throughout this body, as members are destroyed after it. So no
    // shared slot points at freed memory at any moment.
    ~TFixtureDrive()
    {
        Drive_Prm_Array& dr = drive();
        for (int32_t i = 1; i <= dr.Number_of_Parameters; ++i)
            dr.Parameters[i] = nullptr;
        for (int32_t i = 1; i <= dr.Number_of_Monitors; ++i)
            dr.Monitors[i] = nullptr;
        for (int32_t i = 1; i <= dr.Parameter_Group_Tree.Number_Of_Groups; ++i)
            dr.Parameter_Group_Tree.GroupItems[i] = nullptr;
        // The counts go to zero only now, because they bound the loops above.
        dr.Parameter_Group_Tree.Number_Of_Groups = 0;
        dr.Number_of_Parameters = 0;
        dr.Number_of_Monitors = 0;
        Parameter_Sort_Table[d_].fill(PrmRecSort{});
        ResetDriveState(d_);
        // Undoes the put in buildCatalogue while series_ and version_ still exist.
        firstSeries_.restore();
    }

    // A second object with the same drive number would clear the slots of the first when it goes.
    TFixtureDrive(const TFixtureDrive&) = delete;
    TFixtureDrive& operator=(const TFixtureDrive&) = delete;

    int32_t number() const { return d_; }
    Drive_Prm_Array& drive() { return DriveRecord(d_); }
    Drive_Series_Rec& series() { return *series_; }
    Inverter_Flash_Version_Rec& version() { return *version_; }

    // The number must be one already added, since index answers -1 for an unknown one and that is
    // no slot.
    PRM_Rec& prm(const QString& number) { return *drive().Parameters[index(number)]; }
    // Searches the slots themselves, not the sort table, so it also works before sort() has run,
    // as buildParameters needs. The comparison is exact, including case, and the first match wins.
    int32_t index(const QString& number)
    {
        for (int32_t i = 1; i <= drive().Number_of_Parameters; ++i)
            if (drive().Parameters[i]->Parameter_Number == number)
                return i;
        return -1;
    }
    // An unknown number gives the first monitor, U1-01 in this drive, where monIndex gives -1. Use
    // monIndex to find out whether a monitor exists.
    MON_Rec& mon(const QString& number)
    {
        for (int32_t i = 1; i <= drive().Number_of_Monitors; ++i)
            if (drive().Monitors[i]->Monitor_Number == number)
                return *drive().Monitors[i];
        return *drive().Monitors[1];
    }
    int32_t monIndex(const QString& number)
    {
        for (int32_t i = 1; i <= drive().Number_of_Monitors; ++i)
            if (drive().Monitors[i]->Monitor_Number == number)
                return i;
        return -1;
    }

    // A listed parameter in a group (or sub-group) of the tree.
    PRM_Rec& addParameter(const QString& number, const QString& name, int32_t value, int32_t min, int32_t max,
                          double multiplier, int32_t digits, const QString& unit, int32_t group, int32_t subGroup = -1)
    {
        auto p = std::make_unique<PRM_Rec>();
        Drive_Prm_Array& dr = drive();
        // Raised before use, so the first parameter gets slot 1, ID 2001 and address 0x0101.
        const int32_t i = ++dr.Number_of_Parameters;
        p->ID = 2000 + i;
        p->Parameter_Number = number;
        // The number has the form "P1-02": menu P, sub-menu 1, and the two digits after the dash
        // give 2.
        p->Menu = number.at(0);
        p->Menu_Sub = number.at(1);
        p->PRMNUM = static_cast<uint16_t>(number.mid(3, 2).toUInt());
        p->NAME = name;
        p->NAME_ENG = name;
        p->ADDRESS = 0x0100 + i;
        p->Size = 2;
        p->Edit_Type = 1;
        p->Offline_Edit = 1;
        p->Change_Flag = 1;
        p->Visible_Prm = true;
        p->Enabled_Prm = true;
        p->Control_Display = QStringLiteral("5555555555");
        p->Tree_Node_Group_ID = group;
        p->Tree_Node_Subgroup_ID = subGroup;
        p->LinkScriptableFields();
        SetParameterValues(*p, value, min, max, multiplier, digits, 1);
        p->Display_Flag.SetValue(1);
        p->Unit_Name.SetValue(unit);
        p->Drive_Value = value;
        // Cleared after the setters above, so a new parameter starts without the flag whatever
        // they did to it. Code that sets values later has to clear it again.
        p->Refresh_Prm = false;
        // The record keeps a plain pointer and the vector takes ownership. The object stays where
        // it is on the heap when the vector grows, so this pointer and the returned reference
        // remain good.
        dr.Parameters[i] = p.get();
        parameters_.push_back(std::move(p));
        return *parameters_.back();
    }

    void addSelection(PRM_Rec& p, int32_t value, const QString& text)
    {
        // Selections are stored from slot 1 in the order of the calls, apart from their values:
        // value 0 of the access level sits in slot 1 and value 2 in slot 3. Edit_Type is left to
        // the caller.
        const int32_t n = p.Selections.Total_Selections.Value() + 1;
        p.Selections.Total_Selections.SetValue(n);
        p.Selections.SelectionData[n].SetValue(value);
        p.Selections.SelectionStrArray[n].SetValue(text);
        p.Selections.ControlDisplay[n].SetValue(QStringLiteral("5555555555"));
        p.Select_Id.SetValue(10 + p.ID);
        p.Refresh_Prm = false;
    }

    MON_Rec& addMonitor(const QString& number, const QString& name, int32_t value, double multiplier, int32_t digits,
                        const QString& unit)
    {
        auto m = std::make_unique<MON_Rec>();
        Drive_Prm_Array& dr = drive();
        const int32_t i = ++dr.Number_of_Monitors;
        m->ID = 5000 + i;
        m->Monitor_Number = number;
        m->NAME = name;
        m->NAME_FULL = name;
        m->ADDRESS = 0x0040 + i;
        // The value is raw: 5850 with multiplier 0.01 and two digits stands for 58.50 Hz.
        m->Actual_Value = value;
        m->Display_Type = 1;
        m->Unit_Multiplier.SetValue(multiplier);
        m->Display_Digits.SetValue(digits);
        m->Unit_Name = unit;
        m->Control_Display = QStringLiteral("5555555555");
        m->Visible_Mon = true;
        dr.Monitors[i] = m.get();
        monitors_.push_back(std::move(m));
        return *monitors_.back();
    }

    // Fills the drive up to Count parameters, spread over the groups, as a large drive has them.
    void fillTo(int32_t Count)
    {
        // Parameters already present count towards the total: with the 11 made by hand,
        // fillTo(100) adds 89. A Count at or below the present number adds none, and
        // kMaxParameters caps it. A second call starts k at 0 again and so repeats numbers.
        int32_t n = drive().Number_of_Parameters;
        for (int32_t k = 0; n < Count && n < kMaxParameters; ++k) {
            // Each letter covers 16 hexadecimal digits of 100 numbers, which makes 1600: k = 1234
            // gives "CC-34" and k = 1600 gives "D0-00".
            const QChar letter = QChar(u'C' + (k / 1600) % 20);
            const int32_t digit = (k / 100) % 16;
            const QString number = QStringLiteral("%1%2-%3")
                                       .arg(letter)
                                       .arg(QString::number(digit, 16).toUpper())
                                       .arg(k % 100, 2, 10, QLatin1Char('0'));
            // Even k goes to the basic group, odd k to the pressure group. The sub-group is used
            // where k % 4 is 1, which is always odd, so it comes only with its own parent.
            const int32_t group = k % 2 == 0 ? BasicGroup : PressureGroup;
            PRM_Rec& p = addParameter(number, QStringLiteral("Setting %1").arg(number), (k * 7) % 1000, 0, 1000,
                                      k % 3 == 0 ? 0.1 : 1.0, k % 3 == 0 ? 1 : 0, k % 3 == 0 ? u"s"_qs : u"%"_qs, group,
                                      k % 4 == 1 ? SetpointSubGroup : -1);
            // Every fifth parameter differs from its default. Values end at 999, so the default
            // stays within the maximum of 1000.
            if (k % 5 == 0)
                p.default_value.SetValue(p.Actual_Value.Value() + 1);
            p.Refresh_Prm = false;
            ++n;
        }
        // Sorted once at the end; addParameter alone leaves the table without the new rows.
        sort();
    }

    // The sort table in ascending parameter number, as the loader leaves it.
    void sort()
    {
        Drive_Prm_Array& dr = drive();
        std::vector<PrmRecSort> rows;
        for (int32_t i = 1; i <= dr.Number_of_Parameters; ++i)
            rows.push_back({i, dr.Parameters[i]->Parameter_Number});
        // Case is ignored, and equal numbers keep their slot order because the sort is stable.
        std::stable_sort(rows.begin(), rows.end(), [](const PrmRecSort& a, const PrmRecSort& b) {
            return a.PRMNUM.compare(b.PRMNUM, Qt::CaseInsensitive) < 0;
        });
        // Entry 1 takes rows[0]. After fillTo, "C0-00" in slot 12 stands at entry 2, between A1-01
        // and P1-01. Entries past the count are not touched.
        for (size_t k = 0; k < rows.size(); ++k)
            Parameter_Sort_Table[d_][static_cast<int32_t>(k) + 1] = rows[k];
    }

private:
    void buildCatalogue()
    {
        series_ = std::make_unique<Drive_Series_Rec>();
        series_->SeriesName = QStringLiteral("TVP");
        series_->display_name = QStringLiteral("Tivera Pump");
        series_->Advanced_Mode_Data = 9;
        series_->MainDrivePrmFilter = 0;
        series_->InverterType = 1;
        series_->Inv_Adr_Non_Volatile = kNonVolatileStore;
        series_->Inv_Adr_Volatile = kVolatileStore;
        series_->Inv_Scan_Adr = kSeriesRegister;
        series_->Inv_Scan_Adr_Data = kSeriesCode;
        series_->SW_Version_Adr = kVersionRegister;
        series_->InvModel_Adr = kModelRegister;
        version_ = std::make_unique<Inverter_Flash_Version_Rec>();
        version_->flash_version = kVersion;
        version_->display_name = QStringLiteral("1013");
        method_ = std::make_unique<Inverter_Control_Method_Rec>();
        method_->control_method_data = 0;
        method_->ControlDisplay_position = 1;
        method_->display_name = QStringLiteral("V/f");
        // The version only points at the method, and below at the model; both stay owned by this
        // object.
        version_->ControlMethod_Series[1] = method_.get();
        version_->ControlMethod_Total = 1;
        model_ = std::make_unique<Inverter_Model_Rec>();
        model_->KVA_Data = kModel;
        model_->display_name = QStringLiteral("TVP-2A0012");
        version_->Model_Series[1] = model_.get();
        version_->Inverter_Model_Total = 1;
        firstSeries_.put(*series_, *version_);
    }

    void group(int32_t i, const QString& title, const QString& parent, bool main, bool isGroup, int32_t nodeId)
    {
        auto g = std::make_unique<Parameter_Group_Item>();
        g->MAINTITLE = title;
        g->SUBCATEGORY = parent;
        g->MAIN_CATEGORY = main;
        g->PARAMETER_GROUP = isGroup;
        // Derived from the other two flags: an item that is neither a main category nor a group is
        // a sub-group.
        g->PARAMETER_SUB_GROUP = !main && !isGroup;
        g->TREE_NODE_ID = nodeId;
        g->VALID = g->VISIBLE = true;
        drive().Parameter_Group_Tree.GroupItems[i] = g.get();
        groups_.push_back(std::move(g));
    }

    void buildTree()
    {
        group(ModifiedNode, QStringLiteral("Modified Parameters"), {}, true, false, 29999);
        group(ApplicationCategory, QStringLiteral("Application"), {}, true, false, 100);
        group(BasicGroup, QStringLiteral("P1 Basic Setup"), QStringLiteral("Application"), false, true, 101);
        // Parents are named by title, not by slot. This one and the next differ from the titles in
        // case, so a lookup finds them only if it ignores case.
        group(PressureGroup, QStringLiteral("P2 Pressure Control"), QStringLiteral("APPLICATION"), false, true, 102);
        group(SetpointSubGroup, QStringLiteral("P2-0 Setpoints"), QStringLiteral("p2 pressure control"), false, false,
              103);
        group(OrphanSubGroup, QStringLiteral("Orphan"), QStringLiteral("No such group"), false, false, 104);
        group(QuickSetupNode, QStringLiteral("Pump Quick Setup"), {}, true, false, 29998);
        group(MonitorCategoryless, QStringLiteral("Tuning"), {}, true, false, 105);
        drive().Parameter_Group_Tree.Number_Of_Groups = GroupCount;
    }

    void buildParameters()
    {
        Drive_Prm_Array& dr = drive();
        // The access level: its value 2 shows the characters up to "C".
        PRM_Rec& access = addParameter(u"A1-01"_qs, u"Access Level"_qs, 2, 0, 3, 1.0, 0, {}, BasicGroup);
        access.FixedID = 2;
        access.Edit_Type = 2;
        addSelection(access, 0, u"Operation Only"_qs);
        addSelection(access, 1, u"User Parameters"_qs);
        addSelection(access, 2, u"Advanced Level"_qs);
        // Holds the slot in Parameters, 1 here, and not the register address 0x0101.
        dr.access_level_address = index(u"A1-01"_qs);

        addParameter(u"P1-01"_qs, u"Frequency Reference"_qs, 6000, 0, 6000, 0.01, 2, u"Hz"_qs, BasicGroup);
        addParameter(u"P1-02"_qs, u"Acceleration Time"_qs, 100, 0, 6000, 0.1, 1, u"s"_qs, BasicGroup);
        PRM_Rec& mode = addParameter(u"P1-03"_qs, u"Pump Mode"_qs, 0, 0, 2, 1.0, 0, {}, BasicGroup);
        mode.Edit_Type = 2;
        addSelection(mode, 0, u"Simplex"_qs);
        addSelection(mode, 1, u"Duplex"_qs);
        addSelection(mode, 2, u"Triplex"_qs);

        PRM_Rec& setpoint = addParameter(u"P2-01"_qs, u"Pressure Setpoint"_qs, 500, 0, 2000, 0.1, 1, u"PSI"_qs,
                                         PressureGroup, SetpointSubGroup);
        setpoint.default_value.SetValue(400); // modified from its default
        PRM_Rec& scaling =
            addParameter(u"P2-02"_qs, u"Feedback Scaling"_qs, 100, 0, 500, 1.0, 0, u"PSI"_qs, PressureGroup);
        scaling.Script_Available = true;
        // Doubles P2-02 into P2-03. With 100 here and 200 there, the two agree from the start.
        scaling.Script = u"N\r\nSET P2-03.VAL = VAL P2-02.VAL * 2"_qs;
        addParameter(u"P2-03"_qs, u"Feedback Display Maximum"_qs, 200, 0, 1000, 1.0, 0, u"PSI"_qs, PressureGroup);
        PRM_Rec& shown =
            addParameter(u"P2-04"_qs, u"Pressure Feedback Level"_qs, 123, 0, 1000, 1.0, 0, u"PSI"_qs, PressureGroup);
        shown.Display_Flag.SetValue(2); // display only
        PRM_Rec& hidden = addParameter(u"P2-05"_qs, u"Factory Trim"_qs, 7, 0, 10, 1.0, 0, {}, PressureGroup);
        hidden.Offline_Edit = 0; // never listed
        PRM_Rec& hex = addParameter(u"P2-06"_qs, u"Input Terminal Mask"_qs, 0x1F, 0, 0xFF, 1.0, 0, {}, PressureGroup);
        hex.Display_Type.SetValue(5);
        PRM_Rec& time = addParameter(u"P2-07"_qs, u"Sleep Start Time"_qs, 730, 0, 2400, 1.0, 0, {}, PressureGroup);
        time.Display_Type.SetValue(12);
        // Defaults, display types and selections were set after addParameter had cleared the flag,
        // so it is cleared once more for all.
        for (int32_t i = 1; i <= dr.Number_of_Parameters; ++i)
            dr.Parameters[i]->Refresh_Prm = false;
    }

    void buildMonitors()
    {
        addMonitor(u"U1-01"_qs, u"Frequency Reference"_qs, 6000, 0.01, 2, u"Hz"_qs);
        addMonitor(u"U1-02"_qs, u"Output Frequency"_qs, 5850, 0.01, 2, u"Hz"_qs);
        // Hidden but still counted: it keeps slot 3, and mon and monIndex find it.
        addMonitor(u"U1-03"_qs, u"Internal Counter"_qs, 3, 1.0, 0, {}).Visible_Mon = false;
        addMonitor(u"U1-04"_qs, u"Output Current"_qs, 125, 0.1, 1, u"A"_qs);
        addMonitor(u"U1-05"_qs, u"Pressure Feedback"_qs, 612, 0.1, 1, u"PSI"_qs);
    }

    int32_t d_;
    std::unique_ptr<Drive_Series_Rec> series_;
    std::unique_ptr<Inverter_Flash_Version_Rec> version_;
    std::unique_ptr<Inverter_Control_Method_Rec> method_;
    std::unique_ptr<Inverter_Model_Rec> model_;
    std::vector<std::unique_ptr<Parameter_Group_Item>> groups_;
    std::vector<std::unique_ptr<PRM_Rec>> parameters_;
    std::vector<std::unique_ptr<MON_Rec>> monitors_;
    // Declared last and so destroyed first, before the series and version it was given.
    FirstCatalogueSeries firstSeries_;
};
