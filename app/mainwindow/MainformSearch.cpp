// The ways of narrowing the overview beyond its group: the search box and the
// "Parameter Search" dialog, the modified-parameter views, the pump quick
// setup list, and the compare with the connected drive.

#include "Mainform1.h"
#include "app/drivelink/DriveSelectSerialSetup.h"
#include "app/parameters/ParameterGroupTree.h"
#include "app/parameters/SearchIt.h"
#include "model/ParameterLookup.h"
#include "platform/Messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>

// The dialog runs first and a cancel leaves everything as it was. On accept the parameter overview
// is shown before the text goes into the search box, so the search filter is the last one applied.
void TMainform1::FindParametersClick()
{
    if (Project_Status != Project_Tabs_Type::Project_Active) {
        ShowInformationMessage(siLang1[QStringLiteral("IDS_3")], this);
        return;
    }
    TSearchIt& dialog = ParameterSearchDialog();
    if (!dialog.ShowModal())
        return;
    ParameterOverviewClick();
    // QLineEdit reports a change only when its text really differs, so equal text needs the direct
    // call. The dialog's text is cut to kSearchTextMaxLength for the comparison: a longer one
    // whose start already fills the box counts as the same.
    if (SearchEdit->text() == dialog.SearchStr.left(kSearchTextMaxLength))
        SearchEditPropertiesChange(); // the same text searches again
    else
        SearchEdit->setText(dialog.SearchStr);
    Refresh_Tree_Node = true;
}

void TMainform1::SearchEditPropertiesChange()
{
    if (Project_Status != Project_Tabs_Type::Project_Active)
        return;
    Set_Filter_Overview(Active_Drive_Record, Parameter_Overview_Filter_Type::Search_Overview);
    OVERVIEW_SELECTED = Overview_Type::Search_Parameter_Overview;
    // Must come after Set_Filter_Overview, because the note counts the rows which that filter
    // left.
    updateSearchResultNote(true);
}

// The label appears only when a search with a non-empty text left no rows in the view of the
// selected tree node. In the other cases it is hidden and its old text stays.
void TMainform1::updateSearchResultNote(bool Searching)
{
    if (!lblSearchResult)
        return;
    const QString text = SearchEdit->text();
    const bool monitors = SelectedTreeStateIndex() == kMonitorNodeStateIndex;
    const int rows = monitors ? monitorOverview_->Shown().rowCount() : parameterOverview_->Shown().rowCount();
    const bool nothing = Searching && !text.isEmpty() && rows == 0;
    // Both values go into one arg() call, so a typed "%2" is shown as it stands and not taken for
    // a place marker.
    if (nothing)
        lblSearchResult->setText(QStringLiteral("No %1 contains \"%2\".")
                                     .arg(monitors ? QStringLiteral("monitor") : QStringLiteral("parameter"), text));
    lblSearchResult->setVisible(nothing);
}

void TMainform1::SearchEditExit()
{
    // The next click on the selected tree node shows its group again.
    Refresh_Tree_Node = true;
}

// One search text narrows both views. The parameter filter gets the full Mode, the monitor filter
// only whether this is a search.
void TMainform1::Set_Filter_Overview(int32_t Active_Parameter_Record, Parameter_Overview_Filter_Type Mode)
{
    try {
        const bool search = Mode == Parameter_Overview_Filter_Type::Search_Overview;
        const QString text = SearchEdit->text();
        parameterOverview_->Shown().SetFilter(TParameterOverview::SearchFilterFor(Active_Parameter_Record, Mode, text));
        // Only a search renames the subject. The caption stays empty if no button has that object
        // name.
        if (search) {
            QString caption;
            if (auto* b = findChild<QToolButton*>(QStringLiteral("stDriveInfoLabel")))
                caption = b->text();
            if (SelectedTreeStateIndex() == kMonitorNodeStateIndex)
                set_email_subject(caption + siLang1[QStringLiteral("IDS_141")], siLang1[QStringLiteral("IDS_142")]);
            else
                set_email_subject(caption + siLang1[QStringLiteral("IDS_139")], siLang1[QStringLiteral("IDS_140")]);
        }
        monitorOverview_->Shown().SetFilter(TMonitorOverview::SearchFilterFor(Active_Parameter_Record, search, text));
    } catch (...) {
        // The views keep what they show.
    }
}

// Turns a node id into the index of the drive's group, or -1 for an invalid drive number or an id
// that is not found. A group counts only if the tree model also has a node with its index.
int32_t TMainform1::TreeIndexOfNodeId(int32_t TreeNodeId) const
{
    if (!IsValidDriveNumber(Active_Drive_Record))
        return -1;
    const PARAMETER_GROUP& tree = DriveRecord(Active_Drive_Record).Parameter_Group_Tree;
    // Slots are counted from 1 and may be null. The second bound holds even if Number_Of_Groups is
    // larger than kMaxGroupItems.
    for (int32_t i = 1; i <= tree.Number_Of_Groups && i <= kMaxGroupItems; ++i) {
        const Parameter_Group_Item* item = tree.GroupItems[i];
        if (item && item->TREE_NODE_ID == TreeNodeId &&
            !treeModel_
                 ->match(treeModel_->index(0, 0), kTreeStateIndexRole, i, 1, Qt::MatchExactly | Qt::MatchRecursive)
                 .isEmpty())
            return i;
    }
    return -1;
}

bool TMainform1::selectTreeNodeById(int32_t TreeNodeId)
{
    const int32_t index = TreeIndexOfNodeId(TreeNodeId);
    if (index < 0)
        return false;
    // The list cannot be empty here: TreeIndexOfNodeId gave an index only after the same match had
    // succeeded.
    const QModelIndexList found = treeModel_->match(treeModel_->index(0, 0), kTreeStateIndexRole, index, 1,
                                                    Qt::MatchExactly | Qt::MatchRecursive);
    // Setting the index that is already current raises no change, so the handler is called
    // directly.
    if (ParameterGroupTree->currentIndex() == found.first()) {
        ParameterGroupTreeChange();
    } else {
        ParameterGroupTree->setCurrentIndex(found.first()); // runs the tree change
        // Cleared after the change has run, so a selection made by code leaves the flag false.
        treeChangedSinceClick_ = false;
    }
    return true;
}

// Shows the parameter overview and then moves to the modified-standard node. If the tree lacks
// that node, selectTreeNodeById returns false and the overview stays as it is.
void TMainform1::ModifiedParameterOverviewClick()
{
    if (Project_Status != Project_Tabs_Type::Project_Active) {
        ShowInformationMessage(siLang1[QStringLiteral("IDS_3")], this);
        return;
    }
    ParameterOverviewClick();
    // The first node has just been shown: it is not shown twice.
    if (treeModel_->rowCount() > 0 && SelectedTreeStateIndex() != TreeIndexOfNodeId(kTreeNodeModifiedStandard))
        selectTreeNodeById(kTreeNodeModifiedStandard);
}

// Works like ModifiedParameterOverviewClick, but with the node for modified application
// parameters.
void TMainform1::ModifiedParameterAppOverviewClick()
{
    if (Project_Status != Project_Tabs_Type::Project_Active) {
        ShowInformationMessage(QStringLiteral("There is currently no project active!"), this);
        return;
    }
    ParameterOverviewClick();
    if (treeModel_->rowCount() > 0 && SelectedTreeStateIndex() != TreeIndexOfNodeId(kTreeNodeModifiedApplication))
        selectTreeNodeById(kTreeNodeModifiedApplication);
}

void TMainform1::GetQuickPrmClick()
{
    // Zeroed before the list is fetched, so the count does not promise entries if the service
    // throws. Without a service the list is empty and the count stays 0.
    QuickSetup_Parameter_Count = 0;
    QuickSetup_Parameter_List =
        Services.quickSetupParameterList ? Services.quickSetupParameterList(Active_Drive_Record) : LPSCRIPTGETDBINFO{};
    QuickSetup_Parameter_Count = static_cast<int32_t>(QuickSetup_Parameter_List.size());
}

void TMainform1::CompareParametersClick()
{
    // Lives until the function ends, so it also covers the early returns.
    const LongCommandScope inactive(BoolMainFormActive);
    if (Project_Status != Project_Tabs_Type::Project_Active || !IsValidDriveNumber(Active_Drive_Record)) {
        ShowInformationMessage(siLang1[QStringLiteral("IDS_3")], this);
        return;
    }
    // The number is copied once, so the compare and both table updates use the same drive even if
    // the active one changes meanwhile.
    const int32_t d = Active_Drive_Record;
    if (!Drive_Select_Serial_Setup || !Drive_Select_Serial_Setup->Compare_Parameters_With_Drive(d))
        return; // the transfer has told the user why; the overview stays
    show_drive_setting_overview();
    Update_Parameter_Table(SelectedTreeStateIndex(), d, Last_Overview_Mode, false);
    Update_Monitor_Table(SelectedTreeStateIndex(), d, OVERVIEW_SELECTED, false, true);
    ParameterOverviewClick();
}
