#pragma once
// The rows of the parameter report: the main window's current view of a
// drive record (its monitors, or the parameters of the search, modified,
// quick setup or full view) as six text columns. Heading rows carry a group
// title in "prm"; item rows one parameter or monitor. The texts use the
// report's simple markup: group headings bold and underlined, modified marks
// bold red; every text taken from the drive is escaped.

#include "ReportEngine.h"
#include "model/ScriptTables.h"
#include "model/SpecialTreeNodes.h"
#include "platform/OneBased.h"

#include <QString>
#include <cstdint>

constexpr int32_t kPrintOverviewMaxRows = 5000;

struct TPrint_Overview_Table {
    OneBased<QString, kPrintOverviewMaxRows> prm;
    OneBased<QString, kPrintOverviewMaxRows> title;
    OneBased<QString, kPrintOverviewMaxRows> value;
    OneBased<QString, kPrintOverviewMaxRows> value2;
    OneBased<QString, kPrintOverviewMaxRows> info;
    OneBased<QString, kPrintOverviewMaxRows> info2;
    // What "value" and "value2" hold as numbers.
    OneBased<TReportTextKind, kPrintOverviewMaxRows> valueKind;
};

extern TPrint_Overview_Table Print_Overview_Table;
extern int32_t Print_Overview_Rows;
// Pump drives of the multiplex network the report draws; 0 for none.
extern int32_t Report_Multiplex_Nodes;

// The main window's view that the rows follow.
struct TPrintOverviewView {
    int32_t Drive_Record = 1;
    bool MonitorEntry = false; // the tree's monitor entry is selected
    bool SearchView = false;   // the overview is the search view
    int32_t TreeNodeId = 0;    // of the selected parameter entry
    QString SearchText;
    const LPSCRIPTGETDBINFO* ApplicationList = nullptr;
    const LPSCRIPTGETDBINFO* QuickSetupList = nullptr;
};

// Fills the row table for the view; rows beyond the table's 5000 are left out.
void Initialize_Print_Overview(const TPrintOverviewView& View);

// The markup patterns of the rows.
QString PrintHeadingText(const QString& Text);  // "<b><u>%s</u></b>"
QString PrintModifiedText(const QString& Text); // "<FONT COLOR=\"#FF0000\"><b>%s</b></FONT>"
