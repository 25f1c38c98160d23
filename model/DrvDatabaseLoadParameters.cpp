// The database branch of the drive loader: one parameter record per row of
// the drive's working parameter table, in parameter-number order.

#include "DrvDatabaseLoad.h"

#include "CatalogueLookups.h"
#include "DrvDatabase.h"

using namespace drive_load;

namespace
{

// The columns of the working parameter table, looked up once.
struct ParameterColumns {
    // Each column is required here: any one that is missing throws ReadFailure, and since this
    // runs before the row loop, no parameter has been added by then.
    explicit ParameterColumns(const TableRows& t)
        : ParameterID(t.column(QStringLiteral("ParameterID"))), Constant(t.column(QStringLiteral("Constant"))),
          ParamName(t.column(QStringLiteral("ParamName"))), UnitID(t.column(QStringLiteral("UnitID"))),
          CategoryName(t.column(QStringLiteral("CategoryName"))),
          CategoryNameID(t.column(QStringLiteral("CategoryNameID"))), Address(t.column(QStringLiteral("Address"))),
          NewAddress(t.column(QStringLiteral("NewAddress"))), DependScript(t.column(QStringLiteral("DependScript"))),
          EditType(t.column(QStringLiteral("EditType"))), Dispflg(t.column(QStringLiteral("Dispflg"))),
          MinVal(t.column(QStringLiteral("MinVal"))), MaxVal(t.column(QStringLiteral("MaxVal"))),
          UnitCoef(t.column(QStringLiteral("UnitCoef"))), Size(t.column(QStringLiteral("Size"))),
          LimitCheck(t.column(QStringLiteral("LimitCheck"))), DefVal(t.column(QStringLiteral("DefVal"))),
          ControlDisp(t.column(QStringLiteral("ControlDisp"))), DispType(t.column(QStringLiteral("DispType"))),
          UnitDigit(t.column(QStringLiteral("UnitDigit"))), OfflineEdit(t.column(QStringLiteral("OfflineEdit"))),
          MotorType(t.column(QStringLiteral("MotorType"))), UserConst(t.column(QStringLiteral("UserConst"))),
          fixed_id(t.column(QStringLiteral("fixed_id"))), KVADependent(t.column(QStringLiteral("KVADependent"))),
          Changeflg(t.column(QStringLiteral("Changeflg"))), SelectID(t.column(QStringLiteral("SelectID")))
    {
    }
    int ParameterID, Constant, ParamName, UnitID, CategoryName, CategoryNameID, Address, NewAddress, DependScript,
        EditType, Dispflg, MinVal, MaxVal, UnitCoef, Size, LimitCheck, DefVal, ControlDisp, DispType, UnitDigit,
        OfflineEdit, MotorType, UserConst, fixed_id, KVADependent, Changeflg, SelectID;
};

} // namespace

// Appends one record per row to the drive's parameter slots. Slot numbers matter beyond this
// method: roles store them, and the loader's tag lookup returns them.
void TDDB::loadDatabaseParameters(int32_t Drive_Record)
{
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    // Numbers in the database's order: letters without regard to case.
    TableRows rows(MAINDB, d.ParameterTableName, QStringLiteral("\"Constant\" COLLATE NOCASE"));
    const ParameterColumns c(rows);
    startSteps(rows.count());

    while (rows.next()) {
        // Rows past the limit make no record, but they are still read and reported by rowDone.
        if (d.Number_of_Parameters < kMaxParameters) {
            const int32_t i = ++d.Number_of_Parameters;
            PRM_Rec* record = NewParameterRecord();
            // The record goes into its slot before it is filled, because the unit and selection
            // helpers below are given the drive and slot number, not the record.
            d.Parameters[i] = record;
            PRM_Rec& p = *record;
            p.ID = rows.integer(c.ParameterID);
            p.Parameter_Number = rows.text(c.Constant);
            p.NAME = rows.text(c.ParamName);
            p.Unit_Id.SetValue(rows.integer(c.UnitID));
            // The unit id has to be set before this call, which receives only the drive, the slot
            // and the kind of value.
            ApplyUnitToDriveParameter(Drive_Record, i, TScriptableValueMode::svmValue);
            p.Category_Name = rows.text(c.CategoryName);
            p.Category_ID = rows.integer(c.CategoryNameID);
            p.ADDRESS = rows.integer(c.Address);
            p.ADDRESS_NEW = rows.integer(c.NewAddress);
            // Trimming makes a script of blanks empty, so Script_Available is true only when there
            // is some text.
            p.Script = rows.text(c.DependScript).trimmed();
            p.Script_Available = !p.Script.isEmpty();
            // The selection count starts at zero before Create_Parameter_Select_List runs further
            // down.
            p.Selections.Total_Selections.SetValue(0);
            p.Selections.SelectionEditType = 0;
            p.Edit_Type = rows.integer(c.EditType);
            p.NotDisplayedinModified = false;
            p.NotInitialized = false;
            p.EnterRequired = false;
            p.Display_Status = rows.integer(c.Dispflg);
            p.Min.SetValue(rows.integer(c.MinVal));
            p.Max.SetValue(rows.integer(c.MaxVal));
            p.Unit_Multiplier.SetValue(rows.real(c.UnitCoef));
            p.Size = rows.integer(c.Size);
            p.Limit_Check = rows.integer(c.LimitCheck);
            // The default also seeds the previous and the actual value. With all three equal,
            // Value_Modified_From_Default can rightly start as false.
            const int32_t def = rows.integer(c.DefVal);
            p.default_value.SetValue(def);
            p.Previous_Value.SetValue(def);
            p.Value_Modified_From_Default = false;
            p.Actual_Value.SetValue(def);
            p.Control_Display = rows.text(c.ControlDisp);
            p.Display_Type.SetValue(rows.integer(c.DispType));
            // The flag starts as a copy of Display_Status, so that field must be read first.
            p.Display_Flag.SetValue(p.Display_Status);
            p.Display_Digits.SetValue(rows.integer(c.UnitDigit));
            p.Offline_Edit = rows.integer(c.OfflineEdit);
            p.MotorType = rows.integer(c.MotorType);
            p.User_Constant = rows.integer(c.UserConst);
            p.FixedID = rows.integer(c.fixed_id);
            // Role assignment reads FixedID and, for fixed id 105, ADDRESS, so both must be in the
            // record. What it stores is the slot number.
            AssignDatabaseRole(d, i, p);
            // Only the low 16 bits are kept, so 65537 becomes 1 and -1 becomes 65535.
            p.PrmDependency = static_cast<uint16_t>(rows.integer(c.KVADependent) & 0xFFFF);
            p.Conversion_Record_ID = 0;
            p.Change_Flag = rows.integer(c.Changeflg);
            p.Select_Id.SetValue(rows.integer(c.SelectID));
            // It follows the line that stores Select_Id, so the record holds its selection id when
            // the list is made.
            Create_Parameter_Select_List(Drive_Record, i, TScriptableValueMode::svmValue, true);
            p.Tree_Node_Top_Level_ID = -1;
            p.Tree_Node_Group_ID = -1;
            p.Tree_Node_Subgroup_ID = -1;
            // This is the last step because it judges the number, Control_Display, Offline_Edit,
            // User_Constant and Edit_Type together. It may also change Offline_Edit to 2, so the
            // table's value must not be written after it.
            ApplyParameterVisibility(p);
        }
        // Outside the limit test, so the steps done match the row count given to startSteps.
        rowDone();
    }
    stepsDone();
}
