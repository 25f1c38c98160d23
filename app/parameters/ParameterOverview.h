#pragma once
// The parameter half of the main window's overview grid, without widgets:
// the rows of the active drive's parameters (built once per project or drive
// change, afterwards rewritten only for parameters marked Refresh_Prm), the
// master row text, the row filter of a tree node and the cell colours.

#include "OverviewGrid.h"
#include "model/DriveRecords.h"
#include "model/ScriptTables.h"
#include "model/SpecialTreeNodes.h"

#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>

// Columns of the "Parameter" view, in order.
namespace PrmCol
{
enum : int {
    ParameterNumber,
    PrmAddressInfo,
    Title,
    WORKVALUE,
    DriveSetting,
    Description,
    Description2,
    PRMNUM,
    CTRLMODE0, // .. CTRLMODE9
    PRMSEARCH = CTRLMODE0 + 10,
    DEFAULTSETTING,
    MODIFIED_FLAG_PRM_DEF,
    MODIFIED_FLAG_DRV_DEF,
    MODIFIED_FLAG_PRM_DRV,
    PRMDISPLAYFLAG,
    TreeGroupIndex,
    TreeSubGroupIndex,
    MODIFIED_FLAG_PRM_APP,
    QUICKSETUP_FLAG_PRM,
    Count
};
} // namespace PrmCol

// One of the special tree nodes (model/SpecialTreeNodes.h).
bool IsSpecialTreeNode(int32_t TreeNodeId);

// Colours of the grid.
namespace OverviewColours
{
inline const QColor KeyCell{221, 232, 249};   // number, working value, default
inline const QColor OtherCell{217, 234, 247}; // columns other than title and info
inline const QColor Header{49, 106, 197};
inline const QColor Selection{49, 106, 197};
inline const QColor MasterRow{0, 86, 185};
inline const QColor ModifiedFromDefault{255, 0, 0};
inline const QColor DriveDiffers{255, 255, 0};
inline const QColor DisplayOnlyText{128, 128, 128};
} // namespace OverviewColours

// What one rebuild or refresh of the rows works with.
struct TParameterTableRequest {
    int32_t Tree_Index = 0;
    int32_t Drive_Record = 0;
    Parameter_Overview_Filter_Type Mode = Parameter_Overview_Filter_Type::None;
    bool New_Data = false;
    // The application presets and the pump quick setup rows of the drive's application.
    const LPSCRIPTGETDBINFO* ApplicationList = nullptr;
    const LPSCRIPTGETDBINFO* QuickSetupList = nullptr;
    // Rewrites rows only: the filter stays (a search, a modified view).
    bool KeepFilter = false;
};

class TParameterOverview
{
public:
    TParameterOverview();

    TOverviewTableModel& Rows() { return rows_; }
    const TOverviewTableModel& Rows() const { return rows_; }
    TOverviewFilterProxy& Shown() { return shown_; }

    // The master row's text (the group under which the rows were built); empty without a master row.
    const QString& MasterText() const { return masterText_; }
    bool HasMasterRow() const { return hasMaster_; }

    // Rebuilds (New_Data) or refreshes the rows of the request's drive and
    // sets the filter of its tree node and mode (unless KeepFilter).
    void Update(const TParameterTableRequest& Request);
    // Empties rows, master row and filter.
    void Clear();

    // The parameter index of a row (its PRMNUM); 0 when it is not a valid one.
    int32_t ParameterIndexOfRow(int SourceRow) const;
    // The source row that shows a parameter index; -1 when none.
    int RowOfParameter(int32_t ParameterIndex) const;

    // The filter that a tree node and a mode give for a drive.
    static TOverviewFilter FilterFor(int32_t Drive_Record, int32_t Tree_Index, Parameter_Overview_Filter_Type Mode);
    // The filter of the search box: with Search_Overview every parameter of the
    // drive's display range whose search text holds the text (taken literally,
    // without regard to case; an empty text holds every one); with None only
    // the display flags.
    static TOverviewFilter SearchFilterFor(int32_t Drive_Record, Parameter_Overview_Filter_Type Mode,
                                           const QString& Text);
    // The cell colours.
    static TOverviewCellStyle CellStyle(const TOverviewTableModel& Model, int Row, int Column);

private:
    TOverviewTableModel rows_;
    TOverviewFilterProxy shown_;
    QString masterText_;
    bool hasMaster_ = false;
};

// The texts of one parameter row as the grid shows them (Fresh rows are
// filled whole; an existing row gets only the columns a refresh rewrites).
void FillParameterRowTexts(int32_t Drive_Record, const Drive_Prm_Array& Drive, int32_t Index, bool NewData,
                           const std::function<void(int Column, const QString& Text)>& Set);
