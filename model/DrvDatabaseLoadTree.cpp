// The parameter tree of a loaded drive: the root, one main group per
// category, the three fixed groups and one sub group per group letter and
// digit, with the tree ids of every parameter and the number-order table.

#include "DrvDatabaseLoad.h"

#include "DefinitionFileTables.h"
#include "DriveDllTable.h"
#include "DrvDatabase.h"

#include <QHash>

using namespace drive_load;

namespace
{

// Appends to the 1-based item array: the count is raised first, so the new item sits in the slot
// equal to the new count. No capacity check is made here; a caller must test Number_Of_Groups
// against kMaxGroupItems first, or, like the root, add to an empty tree. linkId is the parent's
// node id, 0 for the root.
Parameter_Group_Item* addItem(PARAMETER_GROUP& tree, const QString& title, const QString& parentTitle, int32_t nodeId,
                              int32_t linkId)
{
    auto* item = new Parameter_Group_Item;
    item->MAINTITLE = title;
    item->SUBCATEGORY = parentTitle;
    item->TREE_NODE_ID = nodeId;
    item->TREE_NODE_LINK_ID = linkId;
    item->VISIBLE = true;
    tree.GroupItems[++tree.Number_Of_Groups] = item;
    return item;
}

} // namespace

// Works in two passes over the parameters. The first collects main groups and fills the order
// table, the second walks that table to create sub groups and stamp ids. The drive must already
// have a series, a version and a record in every slot 1..n, as all are dereferenced unchecked.
void TDDB::buildParameterTree(int32_t Drive_Record)
{
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const Drive_Series_Rec& s = *SeriesOf(d);
    const Inverter_Flash_Version_Rec& v = *VersionOf(d);
    const int32_t n = std::min(d.Number_of_Parameters, kMaxParameters);
    PARAMETER_GROUP& tree = d.Parameter_Group_Tree;

    // Phase 1: a main group where both the category and the letter change,
    // and the number-order table in loading order.
    Parameter_Sort_Array& order = Parameter_Sort_Table[Drive_Record];
    d.Num_of_Main_Groups_Sorted = 0;
    int32_t previousCategory = -1;
    QChar previousLetter; // no letter equals it
    bool anyLetter = false;
    setStatusText(siLang1.text(QStringLiteral("IDS_11")));
    startSteps(n);
    for (int32_t i = 1; i <= n; ++i) {
        PRM_Rec& p = *d.Parameters[i];
        order[i].index = i;
        order[i].PRMNUM = p.Parameter_Number;
        if (p.Menu != u'-' && !p.Tuning_Prm) {
            // Both values are compared with the parameter that last passed this test, not with the
            // row before. After category 3 with letter A, a row of category 4 with letter A opens
            // nothing, while category 4 with letter B does.
            if (p.Category_ID != previousCategory && (!anyLetter || p.Menu != previousLetter) && p.Category_ID != 0) {
                previousCategory = p.Category_ID;
                previousLetter = p.Menu;
                anyLetter = true;
                // A category may return after another one, so the whole list is searched to keep a
                // single entry per ID.
                bool listed = false;
                for (int32_t k = 1; k <= d.Num_of_Main_Groups_Sorted && !listed; ++k)
                    listed = d.Sorted_Main_Groups[k].ID == p.Category_ID;
                if (!listed && d.Num_of_Main_Groups_Sorted < kMaxSortedGroups)
                    d.Sorted_Main_Groups[++d.Num_of_Main_Groups_Sorted] = {p.Category_ID, p.Category_Name};
            }
            // 1 is the node id the root receives below.
            p.Tree_Node_Top_Level_ID = 1;
        }
        rowDone();
    }
    stepsDone();

    // Sorting has to come before the tree is built, since node ids are taken from list positions.
    // Without an external file both lists stay in loading order, and phase 2 then walks the
    // parameters in that order.
    if (v.boolExternalFileUsed) {
        Sort_Main_Group_Items(d.Sorted_Main_Groups, 1, d.Num_of_Main_Groups_Sorted);
        Sort_Parameter_Numbers(order, 1, n);
    }

    tree.Number_Of_Groups = 0;
    Parameter_Group_Item* root =
        addItem(tree, siLang1.text(QStringLiteral("IDS_21")) + u' ' + s.display_name, QString(), 1, 0);
    root->MAIN_CATEGORY = true;
    const QString rootTitle = root->MAINTITLE;
    // The id argument is evaluated before addItem raises the count, so id and slot agree: the
    // first main group gets slot 2 and id 2, linked to root id 1.
    for (int32_t k = 1; k <= d.Num_of_Main_Groups_Sorted && tree.Number_Of_Groups < kMaxGroupItems; ++k)
        addItem(tree, d.Sorted_Main_Groups[k].Node_Name, rootTitle, tree.Number_Of_Groups + 1, 1)->PARAMETER_GROUP =
            true;
    // Taken before the fixed groups are added, so that the search by first letter in phase 2
    // cannot pick one of them; a key starting with P would otherwise match "Pump Quick Setup".
    const int32_t mainItems = tree.Number_Of_Groups; // items 2..mainItems
    // These ids do not follow the slot number, yet the groups use up slots. With five main groups
    // they fill slots 7 to 9, and the first sub group gets id 10. Ids stay distinct only while
    // kMaxGroupItems is below 29998.
    const std::pair<QString, int32_t> fixedGroups[] = {{siLang1.text(QStringLiteral("IDS_24")), 30001},
                                                       {siLang1.text(QStringLiteral("IDS_23")), 29999},
                                                       {QStringLiteral("Pump Quick Setup"), 29998}};
    for (const auto& [title, id] : fixedGroups)
        if (tree.Number_Of_Groups < kMaxGroupItems)
            addItem(tree, title, rootTitle, id, 1)->PARAMETER_GROUP = true;

    // Phase 2: sub groups in number order, and every visible parameter's ids.
    // The key of the last sub group, as its two letters ("@@" before the first).
    QChar previousMenu = u'@';
    QChar previousSub = u'@';
    d.Num_of_Sub_Groups_Sorted = 0;
    // A visible parameter met before any sub group exists keeps -1 for both ids.
    int32_t currentSub = -1;
    int32_t currentGroup = -1;
    // The ids of each key's sub group, for a key met again later.
    QHash<QString, std::pair<int32_t, int32_t>> subGroupOf;
    subGroupOf.reserve(kMaxSortedGroups);
    setStatusText(siLang1.text(QStringLiteral("IDS_12")));
    startSteps(n);
    for (int32_t k = 1; k <= n; ++k) {
        PRM_Rec& p = *d.Parameters[order[k].index];
        // Rows that are hidden or have category 0 do not change the current key, so a visible row
        // of category 0 takes the ids of the sub group before it.
        if ((p.Menu != previousMenu || p.Menu_Sub != previousSub) && p.Category_ID != 0 && p.Visible_Prm) {
            previousMenu = p.Menu;
            previousSub = p.Menu_Sub;
            const QString key = QString(p.Menu) + p.Menu_Sub;
            bool listed = false;
            for (int32_t j = 1; j <= d.Num_of_Sub_Groups_Sorted && !listed; ++j)
                listed = d.Sorted_Sub_Groups[j].Node_Name == key;
            // In unsorted order a key can return: for b1, b2, b1 the third run fetches the ids of
            // the first b1 from the hash instead of adding a second item.
            if (listed) {
                if (const auto known = subGroupOf.constFind(key); known != subGroupOf.cend())
                    std::tie(currentSub, currentGroup) = *known;
            } else if (d.Num_of_Sub_Groups_Sorted < kMaxSortedGroups) {
                d.Sorted_Sub_Groups[++d.Num_of_Sub_Groups_Sorted] = {p.Category_ID, key};
                // The main group is found by the first character of its title, ignoring case: key
                // b1 goes under the first main group whose title begins with B.
                const QChar letter = key.at(0).toUpper();
                const Parameter_Group_Item* main = nullptr;
                for (int32_t m = 2; m <= mainItems && !main; ++m) {
                    const QString& title = tree.GroupItems[m]->MAINTITLE;
                    if (!title.isEmpty() && title.at(0).toUpper() == letter)
                        main = tree.GroupItems[m];
                }
                if (main && tree.Number_Of_Groups < kMaxGroupItems) {
                    QString title;
                    if (v.boolExternalDLLUsed) {
                        int32_t messageId = 0;
                        QString text;
                        if (CallDriveDllKey(DriveDllFunctions.GetResourceMessageId, key.toUpper(), messageId) == 0)
                            CallDriveDllText(DriveDllFunctions.GetResourceString, messageId, v.loiDisplayLanguageID,
                                             TVSIM_DLL_NAME_TEXT_BYTES, text);
                        title = key + u' ' + text;
                    } else {
                        // The title found here is a default; with an external file, the first
                        // custom case with the same key replaces it.
                        Get_Sub_Catergory_List(Drive_Record, s.InverterID, v.flash_version, key, title);
                        if (v.boolExternalFileUsed)
                            for (int32_t g = 1; g <= Custom_Sub_Group_Count; ++g)
                                if (Custom_Sub_Group_Cases[g].Group_Menu == key) {
                                    title = Custom_Sub_Group_Cases[g].Group_Description;
                                    break;
                                }
                    }
                    Parameter_Group_Item* sub =
                        addItem(tree, title, main->MAINTITLE, tree.Number_Of_Groups + 1, main->TREE_NODE_ID);
                    sub->PARAMETER_SUB_GROUP = true;
                    currentSub = sub->TREE_NODE_ID;
                    currentGroup = main->TREE_NODE_ID;
                    subGroupOf.insert(key, {currentSub, currentGroup});
                }
            }
        }
        if (p.Visible_Prm) {
            p.Tree_Node_Subgroup_ID = currentSub;
            p.Tree_Node_Group_ID = currentGroup;
        } else {
            p.Tree_Node_Subgroup_ID = -1;
            p.Tree_Node_Group_ID = -1;
        }
        rowDone();
    }
    stepsDone();
}
