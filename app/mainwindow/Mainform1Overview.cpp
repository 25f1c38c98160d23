// The main window's parameter and monitor overview: the group tree, the two
// grid levels (parameters and monitors, one shown at a time), their filters
// and colours, the live monitor rows and the way into the parameter editor.
// The rows themselves are built by TParameterOverview and TMonitorOverview.

#include "Mainform1.h"
#include "app/dialogs/HVMessage.h"
#include "app/mainwindow/ReportPanel.h"
#include "app/parameters/PRMGRP2.h"
#include "app/parameters/ParameterGroupTree.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/ParameterLookup.h"
#include "model/ParameterVisibility.h"
#include "platform/Messages.h"
#include "script/ScriptEngineHooks.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

// Tree selection drives the code here: a new current node reaches ParameterGroupTreeChange, which
// picks the kind of overview and its filter and then updates the rows. BoolTreeNotActive silences
// that path while the tree is rebuilt, Refresh_Overview asks for a rebuild with new data, and
// Last_Overview_Mode lets later refreshes repeat the last filter. The parameter grid keeps
// Overview_Selected_Parameter up to date, and the edit button and the Enter key hand it to
// display_parameter_group. buildOverviewGrids has to run before connectOverview, because a view
// has no selection model until its model is set.
int32_t Overview_Selected_Parameter = 0;

namespace
{

const QString kNoQuickSetupNote =
    QStringLiteral("No pump quick setup parameters are known for this drive and its application.");

// One level pair of the grid: the master caption and row above the detail rows.
QWidget* makeLevel(QWidget* parent, const QString& caption, QLabel*& master, QTableView*& view, const QString& viewName,
                   TOverviewFilterProxy& model)
{
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Their looks come from the application style sheet, by these names.
    auto* head = new QLabel(caption, page);
    head->setObjectName(viewName + QStringLiteral("Caption"));
    layout->addWidget(head);
    master = new QLabel(page);
    master->setObjectName(viewName + QStringLiteral("GroupName"));
    layout->addWidget(master);
    view = new QTableView(page);
    view->setObjectName(viewName);
    // Setting the model also creates the selection model that connectOverview listens to. The view
    // does not take ownership, so the overview objects behind the model must be kept alive as long
    // as the view uses it.
    view->setModel(&model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setWordWrap(false);
    view->horizontalHeader()->setObjectName(viewName + QStringLiteral("Header"));
    view->horizontalHeader()->setSectionsMovable(false);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setHighlightSections(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // With the Fixed mode set above, every row keeps this height and the user cannot drag it: a
    // font 16 pixels high gives rows of 22.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    layout->addWidget(view, 1);
    return page;
}

// Relies on a column's position in Columns() being its number in the view. This gives the starting
// state only: later calls show or hide single columns directly, and running it again would undo
// them.
void hideColumns(QTableView* view, const TOverviewTableModel& model)
{
    for (int c = 0; c < static_cast<int>(model.Columns().size()); ++c)
        view->setColumnHidden(c, !model.Columns()[static_cast<size_t>(c)].Shown);
}

QLabel* legendSquare(QWidget* parent, const QColor& colour)
{
    auto* l = new QLabel(parent);
    l->setFixedSize(12, 12);
    l->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(colour.name()));
    return l;
}

// Group numbers start at 1 and index GroupItems directly. With 12 groups, 12 is looked up while 0
// and 13 give nullptr. The entry itself may be null too, so callers test the result and use node
// id 0 in its place.
const Parameter_Group_Item* groupItemOf(int32_t d, int32_t treeIndex)
{
    if (!IsValidDriveNumber(d))
        return nullptr;
    const Drive_Prm_Array& drive = DriveRecord(d);
    if (treeIndex < 1 || treeIndex > drive.Parameter_Group_Tree.Number_Of_Groups || treeIndex > kMaxGroupItems)
        return nullptr;
    return drive.Parameter_Group_Tree.GroupItems[treeIndex];
}

// Gives an empty string when the drive or its series cannot be resolved, which leaves the tree
// caption with its prefix alone. The range tests must stay in front of the pointer test, since
// that one already reads the array.
QString seriesDisplayName(int32_t d)
{
    if (!IsValidDriveNumber(d))
        return {};
    const int32_t s = DriveRecord(d).Active_Drive_Series_Index;
    if (s < 1 || s > Product_Series_Count || s > kMaxSeries || !Product_Series[s])
        return {};
    return Product_Series[s]->display_name;
}

// Shows the hourglass and the "Please wait...." label while it lives.
class BusyOverview
{
public:
    explicit BusyOverview(QLabel* label) : label_(label)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (label_)
            label_->show();
    }
    // Qt stacks override cursors, so each one set needs one restore. Doing it in the destructor
    // covers early returns and exceptions, which would otherwise leave the hourglass on for the
    // whole application.
    ~BusyOverview()
    {
        if (label_)
            label_->hide();
        QApplication::restoreOverrideCursor();
    }

private:
    QLabel* label_;
};

} // namespace

// Expects ParameterGroupTree to exist already. Both overview objects are created before the pages,
// because makeLevel binds each view to the filtered model that its overview object owns.
QWidget* TMainform1::buildOverviewGrids(QWidget* Parent)
{
    parameterOverview_ = std::make_unique<TParameterOverview>();
    monitorOverview_ = std::make_unique<TMonitorOverview>();
    monitorOverview_->MasterPrefix = siLang1[QStringLiteral("IDS_137")];
    // This model is emptied and refilled but not replaced, so the tree keeps the selection model
    // to which connectOverview attaches its handler.
    treeModel_ = new QStandardItemModel(this);
    ParameterGroupTree->setModel(treeModel_);

    auto* panel = new QWidget(Parent);
    panel->setObjectName(QStringLiteral("ParameterOverviewPanel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    OverviewLevels = new QStackedWidget(panel);
    // The order of the two addWidget calls fixes the page numbers, parameters 0 and monitors 1, on
    // which showMonitorLevels and MonitorLevelsShown depend.
    OverviewLevels->addWidget(makeLevel(OverviewLevels, QStringLiteral("Parameter Groups"), ParameterGroupName, PRMGRID,
                                        QStringLiteral("PRMGRID"), parameterOverview_->Shown()));
    OverviewLevels->addWidget(makeLevel(OverviewLevels, QStringLiteral("Monitors"), MonitorGroupName, MonitorView,
                                        QStringLiteral("MonitorGrid"), monitorOverview_->Shown()));
    PRMGRID->setToolTip(QStringLiteral("Double click to edit parameter"));
    hideColumns(PRMGRID, parameterOverview_->Rows());
    hideColumns(MonitorView, monitorOverview_->Rows());
    // Naming std::pair once gives the list its element type, and the braced entries follow it.
    // Widths are set for hidden columns as well: the header remembers them, so DriveSetting comes
    // up 240 wide when show_drive_setting_overview reveals it.
    for (const auto& [column, width] : {std::pair{PrmCol::ParameterNumber, 70},
                                        {PrmCol::PrmAddressInfo, 110},
                                        {PrmCol::Title, 280},
                                        {PrmCol::WORKVALUE, 150},
                                        // wide enough for a value named as outside the project's range
                                        {PrmCol::DriveSetting, 240},
                                        {PrmCol::Description, 280},
                                        {PrmCol::Description2, 220},
                                        {PrmCol::DEFAULTSETTING, 130}})
        PRMGRID->setColumnWidth(column, width);
    for (const auto& [column, width] : {std::pair{MonCol::MonitorNumber, 70},
                                        {MonCol::MonAddressInfo, 110},
                                        {MonCol::MonitorTitle, 320},
                                        {MonCol::MonitorValue, 160}})
        MonitorView->setColumnWidth(column, width);
    // Lets eventFilter take Return and Enter before the grid handles them.
    PRMGRID->installEventFilter(this);
    // The rows are chosen with the arrow keys: Tab goes on to the next control.
    PRMGRID->setTabKeyNavigation(false);
    MonitorView->setTabKeyNavigation(false);
    layout->addWidget(OverviewLevels, 1);

    auto* bottom = new QWidget(panel);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(4, 2, 4, 2);
    bottomLayout->addWidget(new QLabel(QStringLiteral("Working Value Modified:"), bottom));
    bottomLayout->addWidget(legendSquare(bottom, OverviewColours::ModifiedFromDefault));
    bottomLayout->addWidget(new QLabel(QStringLiteral("Default"), bottom));
    bottomLayout->addSpacing(10);
    bottomLayout->addWidget(legendSquare(bottom, OverviewColours::DriveDiffers));
    bottomLayout->addWidget(new QLabel(QStringLiteral("Drive"), bottom));
    bottomLayout->addSpacing(20);
    Creating_overview = new QLabel(QStringLiteral("Please wait...."), bottom);
    Creating_overview->setObjectName(QStringLiteral("Creating_overview"));
    Creating_overview->hide();
    bottomLayout->addWidget(Creating_overview);
    bottomLayout->addStretch(1);
    Edit_Parameter = new QPushButton(QStringLiteral("Edit Pa&rameter"), bottom);
    Edit_Parameter->setObjectName(QStringLiteral("Edit_Parameter"));
    Edit_Parameter->setToolTip(QStringLiteral("Edit selected parameter"));
    bottomLayout->addWidget(Edit_Parameter);
    layout->addWidget(bottom);
    showMonitorLevels(false);
    return panel;
}

void TMainform1::connectOverview()
{
    // Fires for mouse, keyboard and selection by code alike. A mouse press moves the current node
    // first and the clicked signal follows on release, so the flag tells ParameterGroupTreeClick
    // that the rows have already been done. Moves made while the tree is blocked are not flagged,
    // as ParameterGroupTreeChange ignores them.
    connect(ParameterGroupTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!BoolTreeNotActive)
            treeChangedSinceClick_ = true;
        ParameterGroupTreeChange();
    });
    connect(ParameterGroupTree, &QTreeView::clicked, this, [this] { ParameterGroupTreeClick(); });
    // Needed beside currentChanged below: clicking the row that is already current changes nothing
    // in the selection model, yet must select its parameter again. The arrow keys, in turn, move
    // the row without a click.
    connect(PRMGRID, &QTableView::clicked, this, &TMainform1::ParameterCellClick);
    connect(PRMGRID, &QTableView::doubleClicked, this, &TMainform1::ParameterCellDblClick);
    connect(PRMGRID->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { ParameterFocusedRecordChanged(current); });
    connect(Edit_Parameter, &QPushButton::clicked, this, &TMainform1::Edit_ParameterClick);
    connect(SearchEdit, &QLineEdit::textChanged, this, [this] { SearchEditPropertiesChange(); });
    // The lambda looks at GroupPRM2 on each call, so it stays right before the editor is first
    // created and after it closes. In both cases the hook yields nullptr.
    ScriptEngineHooks().VisibleGroupEditor = [] {
        return GroupPRM2 && GroupPRM2->isVisible() ? static_cast<QWidget*>(GroupPRM2) : nullptr;
    };
}

// Returning true swallows the event. That is done for Enter in the grid and for a release on the
// label, even when its action is disabled. The search field's events always go on to the base
// class, so the field keeps its normal editing and focus behaviour.
bool TMainform1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PRMGRID && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Both the main and the keypad key are passed on as 13, the carriage return code that
            // ParameterKeyPress tests for.
            ParameterKeyPress(13);
            return true;
        }
    }
    if (watched == AutoUpdate_Label && event->type() == QEvent::MouseButtonRelease) {
        if (QAction* a = command(QStringLiteral("AutoUpdateButton")); a && a->isEnabled())
            a->trigger();
        return true;
    }
    if (watched == SearchEdit) {
        // A press in the field runs the same handler as typing does, because text left from an
        // earlier search gives no textChanged signal.
        if (event->type() == QEvent::MouseButtonPress && SearchEdit->isEnabled())
            SearchEditPropertiesChange();
        else if (event->type() == QEvent::FocusOut)
            SearchEditExit();
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMainform1::MonitorLevelsShown() const
{
    return OverviewLevels->currentIndex() == 1;
}

void TMainform1::showMonitorLevels(bool Monitors)
{
    OverviewLevels->setCurrentIndex(Monitors ? 1 : 0);
}

// Looks at BoolMainFormActive only at the moment of the call, and not at which level is shown.
// Callers therefore run it when they switch to the monitors, and a later change of the flag needs
// another call.
void TMainform1::setHeartbeatPaceForMonitors()
{
    heartbeatTimer_->setInterval(BoolMainFormActive ? kHeartbeatFastInterval : kHeartbeatInterval);
}

void TMainform1::setAddressColumnsVisible(bool Visible)
{
    addressColumnsVisible_ = Visible;
    // The column is touched only when its state is the opposite of the one wanted. Visible true
    // with a hidden column compares true with true, so the column is shown; if it is already
    // visible, nothing happens.
    if (PRMGRID->isColumnHidden(PrmCol::PrmAddressInfo) == Visible)
        PRMGRID->setColumnHidden(PrmCol::PrmAddressInfo, !Visible);
    if (MonitorView->isColumnHidden(MonCol::MonAddressInfo) == Visible)
        MonitorView->setColumnHidden(MonCol::MonAddressInfo, !Visible);
}

void TMainform1::clearTree()
{
    const bool was = BoolTreeNotActive;
    BoolTreeNotActive = true; // clearing moves the current node: no tree change
    treeModel_->clear();
    BoolTreeNotActive = was;
}

// Returns -1 when no node is current. For parameter groups the number is also the position that
// groupItemOf looks up; the monitor node is recognised by kMonitorNodeStateIndex instead.
int32_t TMainform1::SelectedTreeStateIndex() const
{
    const QModelIndex current = ParameterGroupTree->currentIndex();
    if (!current.isValid())
        return -1;
    return TreeStateIndex(treeModel_->itemFromIndex(current));
}

// Searches all depths and takes the first match. An empty tree or an unknown number returns false
// and leaves the selection alone.
bool TMainform1::SelectTreeNode(int32_t StateIndex)
{
    const QModelIndexList found = treeModel_->match(treeModel_->index(0, 0), kTreeStateIndexRole, StateIndex, 1,
                                                    Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    if (ParameterGroupTree->currentIndex() != found.first())
        ParameterGroupTree->setCurrentIndex(found.first());
    // If the line above moved the selection, the tree change has run and this call just uses up
    // treeChangedSinceClick_, so the rows are not built twice. If the node was current already,
    // the call behaves like a second click on it.
    ParameterGroupTreeClick();
    return true;
}

// Rebuilds the nodes and selects the first one without filling the grids. The rows come with the
// next tree change or refreshOverviewForProject. A drive without groups keeps the nodes that are
// there.
void TMainform1::Initialize_parameter_tree(int32_t Active_Parameter_Record)
{
    DisplayWaitMessage(siLang1[QStringLiteral("IDS_136")]);
    if (IsValidDriveNumber(Active_Parameter_Record) &&
        DriveRecord(Active_Parameter_Record).Parameter_Group_Tree.Number_Of_Groups > 0) {
        clearTree();
        const bool was = BoolTreeNotActive;
        BoolTreeNotActive = true;
        BuildParameterGroupTree(DriveRecord(Active_Parameter_Record),
                                siLang1[QStringLiteral("IDS_137")] + seriesDisplayName(Active_Parameter_Record),
                                *treeModel_);
        BoolTreeNotActive = was;
    }
    try {
        // Must be set before processMessages, since events handled there could otherwise start a
        // tree change on a half-prepared tree.
        BoolTreeNotActive = true;
        Services.processMessages();
        const QModelIndex first = treeModel_->index(0, 0);
        if (first.isValid()) {
            ParameterGroupTree->setCurrentIndex(first);
            ParameterGroupTree->expand(first);
            ParameterGroupTreeChange(); // ignored while the tree is being rebuilt
        }
    } catch (...) {
    }
    // Reached after an exception as well, because the catch drops it. The tree is always live from
    // here on, whatever the flag was at entry, and the wait message is always taken down.
    BoolTreeNotActive = false;
    Refresh_Tree_Node = false;
    HideWaitMessage();
}

// Suffix brings its own separator. Project "Plant A", caption "Drive 1" and " - Modified Parameter
// Overview" give "Plant A: Drive 1 - Modified Parameter Overview"; an unnamed project starts at
// "Drive 1". Without an active project both subject and title are emptied.
void TMainform1::setOverviewEmailSubject(const QString& Suffix, const QString& Title)
{
    if (Project_Status != Project_Tabs_Type::Project_Active) {
        set_email_subject(QString(), QString());
        return;
    }
    // The status bar's drive caption, as it is now (the bar follows on its next pass).
    const QString caption =
        IsValidDriveNumber(Active_Drive_Record) ? DriveCaption(DriveRecord(Active_Drive_Record)) : QString();
    const QString subject = Project_Network.Project_Name.isEmpty()
                                ? caption + Suffix
                                : Project_Network.Project_Name + QStringLiteral(": ") + caption + Suffix;
    set_email_subject(subject, Title);
}

// Turns the current node into an overview kind, a mail subject and a filter. OVERVIEW_SELECTED has
// to be set before Update_Parameter_Table is called, because that method reads it to decide
// whether a search filter is kept.
void TMainform1::ParameterGroupTreeChange()
{
    if (BoolTreeNotActive)
        return;
    const int32_t state = SelectedTreeStateIndex();
    if (state == -1)
        return;
    updateSearchResultNote(false); // a group shows itself, not the search
    try {
        // Tells ParameterGroupTreeClick that a further click on this node should run the change
        // again. The click handler drops the flag for ordinary groups.
        Refresh_Tree_Node = true;
        const int32_t d = Active_Drive_Record;
        if (state == kMonitorNodeStateIndex) {
            Edit_Parameter->setEnabled(false);
            showMonitorLevels(true);
            // The monitors are updated again below once the kind is back to standard, so search
            // text from the previous view no longer filters them. Refresh_Overview stays set on
            // this path: a pending rebuild of the parameter rows waits for the next group.
            Update_Monitor_Table(state, d, OVERVIEW_SELECTED, false, true);
            setHeartbeatPaceForMonitors();
            setOverviewEmailSubject(siLang1[QStringLiteral("IDS_154")], siLang1[QStringLiteral("IDS_142")]);
            OVERVIEW_SELECTED = Overview_Type::Standard_Parameter_Overview;
            Update_Monitor_Table(state, d, OVERVIEW_SELECTED, false, true);
            return;
        }
        showMonitorLevels(false);
        Edit_Parameter->setEnabled(true);
        if (IsValidDriveNumber(d))
            DriveRecord(d).Active_Tree_Index = state;
        const Parameter_Group_Item* item = groupItemOf(d, state);
        const int32_t nodeId = item ? item->TREE_NODE_ID : 0;
        const QString parameters = siLang1[QStringLiteral("IDS_140")];
        using M = Parameter_Overview_Filter_Type;
        if (nodeId == kTreeNodeModifiedStandard || nodeId == kTreeNodeModifiedApplication) {
            OVERVIEW_SELECTED = Overview_Type::Modified_Parameter_Overview;
            if (nodeId == kTreeNodeModifiedApplication)
                setOverviewEmailSubject(QStringLiteral(" - Modified Parameter Overview"),
                                        QStringLiteral("Application Parameters"));
            else
                setOverviewEmailSubject(siLang1[QStringLiteral("IDS_158")], parameters);
            // While the drive's values are shown, the node alone does not settle the filter, so
            // the service is asked. With no service or no answer, both tables stay as they are and
            // Refresh_Overview keeps its value, so a pending rebuild is not lost. With the column
            // hidden, the node id picks the filter.
            if (!PRMGRID->isColumnHidden(PrmCol::DriveSetting)) {
                const std::optional<M> chosen =
                    Services.chooseModifiedOverview ? Services.chooseModifiedOverview() : std::nullopt;
                if (chosen) {
                    Update_Parameter_Table(state, d, *chosen, Refresh_Overview);
                    Update_Monitor_Table(state, d, OVERVIEW_SELECTED, Refresh_Overview, true);
                    Refresh_Overview = false;
                }
            } else {
                Update_Parameter_Table(state, d,
                                       nodeId == kTreeNodeModifiedStandard ? M::Modified_Overview_program_default
                                                                           : M::Modified_Overview_app,
                                       Refresh_Overview);
                Update_Monitor_Table(state, d, OVERVIEW_SELECTED, Refresh_Overview, true);
                Refresh_Overview = false;
            }
        } else if (nodeId == kTreeNodeQuickSetup) {
            OVERVIEW_SELECTED = Overview_Type::QuickSetup_Parameter_Overview;
            setOverviewEmailSubject(QStringLiteral(" - Pump Quick Setup Parameter Overview"),
                                    QStringLiteral("Pump Quick Setup Parameters"));
            Update_Parameter_Table(state, d, M::QuickSetup_Overview_App, Refresh_Overview);
            Update_Monitor_Table(state, d, OVERVIEW_SELECTED, Refresh_Overview, true);
            Refresh_Overview = false;
            // An empty view says why instead of looking broken.
            if (lblSearchResult && parameterOverview_->Shown().rowCount() == 0) {
                lblSearchResult->setText(kNoQuickSetupNote);
                lblSearchResult->show();
            }
        } else {
            OVERVIEW_SELECTED = Overview_Type::Standard_Parameter_Overview;
            setOverviewEmailSubject(siLang1[QStringLiteral("IDS_162")], parameters);
            Update_Parameter_Table(state, d, M::None, Refresh_Overview);
            Update_Monitor_Table(state, d, OVERVIEW_SELECTED, Refresh_Overview, true);
            // Cleared only after the tables were updated: if Update_Parameter_Table throws, the
            // request for new data survives until the next tree change.
            Refresh_Overview = false;
        }
    } catch (...) {
        // The grid stays as it was.
    }
}

// Runs the tree change only when the click did not already cause it. A click on a new node finds
// treeChangedSinceClick_ set and skips it; a second click on the same node finds it cleared, and
// then Refresh_Tree_Node decides.
void TMainform1::ParameterGroupTreeClick()
{
    if (Project_Status != Project_Tabs_Type::Project_Active) {
        Refresh_Tree_Node = false;
        return;
    }
    // A click that just moved the selection has run the tree change already.
    const bool changedByThisClick = treeChangedSinceClick_;
    treeChangedSinceClick_ = false;
    if (Refresh_Tree_Node && !changedByThisClick)
        ParameterGroupTreeChange();
    const int32_t state = SelectedTreeStateIndex();
    if (state == kMonitorNodeStateIndex) {
        // The level and button are set again here because a click on the node that is already
        // current may not have run a tree change.
        showMonitorLevels(true);
        setHeartbeatPaceForMonitors();
        Edit_Parameter->setEnabled(false);
        OVERVIEW_SELECTED = Overview_Type::Standard_Parameter_Overview;
        return;
    }
    showMonitorLevels(false);
    Edit_Parameter->setEnabled(true);
    const Parameter_Group_Item* item = groupItemOf(Active_Drive_Record, state);
    const int32_t nodeId = item ? item->TREE_NODE_ID : 0;
    // The modified lists depend on current values, so their nodes keep the flag and a second click
    // computes the list again. The monitor node keeps it too, having returned above. Other groups
    // are not rebuilt by a repeated click.
    if (nodeId != kTreeNodeModifiedStandard && nodeId != kTreeNodeModifiedApplication)
        Refresh_Tree_Node = false;
}

void TMainform1::ParameterOverviewClick()
{
    ShowBackstage(false);
    ParameterTabs->setCurrentIndex(1);
    ReportSelection->setCurrentIndex(0);
    Set_Filter_Overview(Active_Drive_Record, Parameter_Overview_Filter_Type::None);
    if (Project_Status != Project_Tabs_Type::Project_Active || treeModel_->rowCount() == 0)
        return;
    const QModelIndex first = treeModel_->index(0, 0);
    // Setting the node that is already current gives no signal, so the change is called directly
    // in that case.
    if (ParameterGroupTree->currentIndex() == first) {
        ParameterGroupTreeChange();
    } else {
        ParameterGroupTree->setCurrentIndex(first); // runs the tree change
        // No clicked signal follows a selection made by code. Left set, the flag would make the
        // user's next click look as if it had already been handled.
        treeChangedSinceClick_ = false;
    }
}

void TMainform1::Update_Parameter_Table(int32_t Tree_Index, int32_t Active_Parameter_Record,
                                        Parameter_Overview_Filter_Type Mode, bool New_Data)
{
    if (Active_Parameter_Record <= 0)
        return;
    // With the monitor node selected, the call is refused before it can bring the parameter level
    // to the front or alter Last_Overview_Mode.
    if (treeModel_->rowCount() > 0 && SelectedTreeStateIndex() == kMonitorNodeStateIndex)
        return;
    Last_Overview_Mode = Mode;
    const BusyOverview busy(Creating_overview);
    // Both lists are fetched before the request below points to them, so the filters that use them
    // work on the new data.
    if (New_Data) {
        GetApplicationClick();
        GetQuickPrmClick();
    }
    showMonitorLevels(false);
    TParameterTableRequest request;
    request.Tree_Index = Tree_Index;
    request.Drive_Record = Active_Parameter_Record;
    request.Mode = Mode;
    request.New_Data = New_Data;
    request.ApplicationList = &Application_Parameter_List;
    request.QuickSetupList = &QuickSetup_Parameter_List;
    // The overview stays the search's until the tree changes (which sets another view first).
    request.KeepFilter = OVERVIEW_SELECTED == Overview_Type::Search_Parameter_Overview;
    parameterOverview_->Update(request);
    ParameterGroupName->setText(parameterOverview_->MasterText());
    ParameterGroupName->setVisible(parameterOverview_->HasMasterRow());
}

// Brings the grids into line with the project and the drive's values. A pending Refresh_Overview
// takes the full route through the tree change; otherwise the existing rows are updated in place,
// with filter and level left as they are.
void TMainform1::refreshOverviewForProject()
{
    if (shown_ && !noDatabase_)
        StatusBarInfoUpdateTimer(); // the status bar's next pass now
    if (Project_Status != Project_Tabs_Type::Project_Active) {
        // The row counts are tested so that repeated calls without an active project do not clear
        // empty grids again.
        if (parameterOverview_->Rows().RowCount() > 0 || monitorOverview_->Rows().RowCount() > 0) {
            parameterOverview_->Clear();
            monitorOverview_->Clear();
            ParameterGroupName->clear();
            MonitorGroupName->clear();
        }
        return;
    }
    if (treeModel_->rowCount() == 0 || BoolTreeNotActive)
        return;
    if (Refresh_Overview) {
        ParameterGroupTreeChange(); // builds the rows, titles the mail and the report
        return;
    }
    const int32_t state = SelectedTreeStateIndex();
    if (state != kMonitorNodeStateIndex && IsValidDriveNumber(Active_Drive_Record)) {
        // Goes to the overview object directly instead of through Update_Parameter_Table, which
        // would show the hourglass, switch the level and keep a filter only during a search.
        TParameterTableRequest request;
        request.Tree_Index = state;
        request.Drive_Record = Active_Drive_Record;
        request.Mode = Last_Overview_Mode;
        request.ApplicationList = &Application_Parameter_List;
        request.QuickSetupList = &QuickSetup_Parameter_List;
        request.KeepFilter = true;
        parameterOverview_->Update(request);
    }
    Update_Monitor_Table(state, Active_Drive_Record, OVERVIEW_SELECTED, false, false);
}

void TMainform1::Update_Monitor_Table(int32_t, int32_t Active_Parameter_Record, Overview_Type Mode, bool New_Data,
                                      bool FilterActive)
{
    if (treeModel_->rowCount() == 0)
        return;
    try {
        // The optional delays the hourglass until it is known that new data is wanted; light
        // refreshes run without it. Because it lives inside the try block, the cursor is restored
        // before the catch is reached.
        std::optional<BusyOverview> busy;
        if (New_Data)
            busy.emplace(Creating_overview);
        monitorOverview_->Update(Active_Parameter_Record, New_Data, FilterActive,
                                 Mode == Overview_Type::Search_Parameter_Overview, SearchEdit->text());
        MonitorGroupName->setText(monitorOverview_->MasterText());
        MonitorGroupName->setVisible(monitorOverview_->HasMasterRow());
    } catch (...) {
    }
}

// Updates a single monitor row, and only while the monitor node is the selected one. The tree
// decides this, not the level that is visible.
void TMainform1::Update_Monitor_Table_Entry(int32_t Active_Parameter_Record, int32_t mon_index)
{
    if (SelectedTreeStateIndex() != kMonitorNodeStateIndex)
        return;
    monitorOverview_->UpdateEntry(Active_Parameter_Record, mon_index);
}

// Opens the editor for one parameter, or explains why it cannot be opened. An invalid drive or
// unassigned parameter returns silently, while the two display checks show a message.
void TMainform1::display_parameter_group(int32_t Active_Parameter_Selected)
{
    const int32_t d = Active_Drive_Record;
    if (!IsValidDriveNumber(d))
        return;
    Drive_Prm_Array& drive = DriveRecord(d);
    if (!IsParameterAssigned(drive.Parameters, Active_Parameter_Selected))
        return;
    PRM_Rec& p = *drive.Parameters[Active_Parameter_Selected];
    if (p.Display_Flag.Value() == 2) {
        ShowInformationMessage(siLang1[QStringLiteral("IDS_152")], this);
        return;
    }
    if (!IsParameterVisible(drive, Active_Parameter_Selected, false, false)) {
        ShowInformationMessage(siLang1[QStringLiteral("IDS_153")], this);
        return;
    }
    // Only the last three digits count: 6, 1006 and 2006 all start the initialize action in place
    // of the editor. The application and quick setup lists are fetched afterwards.
    if (p.Edit_Type % 1000 == 6) {
        if (Services.initializeClick)
            Services.initializeClick();
        GetApplicationClick();
        GetQuickPrmClick();
        return;
    }
    // Created on first use and reused from then on, with the main window as its owner.
    if (!GroupPRM2)
        GroupPRM2 = new TGroupPRM2(this);
    drive.Parameter_Index_Selected = Active_Parameter_Selected;
    {
        // The inner block ends the hourglass before exec, which does not return until the dialog
        // closes. Without the block the wait cursor would cover the whole edit.
        const BusyOverview busy(Creating_overview);
        GroupPRM2->FillControls(d, &drive, false, false);
    }
    GroupPRM2->exec();
    if (GroupPRM2->Parameter_Saved || GroupPRM2->Parameter_Transmitted) {
        // After a transmission the drive holds the working value, so the stored drive value is
        // brought up to it before the rows are compared again. Saving alone leaves it untouched.
        // The table update repeats the last filter without fetching new data.
        if (GroupPRM2->Parameter_Transmitted)
            p.Drive_Value = p.Actual_Value.Value();
        Update_Parameter_Table(SelectedTreeStateIndex(), d, Last_Overview_Mode, false);
        Update_Monitor_Table(SelectedTreeStateIndex(), d, OVERVIEW_SELECTED, false, true);
    }
}

void TMainform1::Edit_ParameterClick()
{
    if (Project_Status != Project_Tabs_Type::Project_Active) {
        ShowInformationMessage(siLang1[QStringLiteral("IDS_3")], this);
        return;
    }
    // Catches both states without a parameter: 0 after a start or a clear, and -1 when the focused
    // row has none.
    if (Overview_Selected_Parameter < 1) {
        ShowInformationMessage(siLang1[QStringLiteral("IDS_122")], this);
        return;
    }
    display_parameter_group(Overview_Selected_Parameter);
}

void TMainform1::ParameterCellClick(const QModelIndex& Index)
{
    ParameterFocusedRecordChanged(Index);
}

void TMainform1::ParameterFocusedRecordChanged(const QModelIndex& Current)
{
    // Reset first, so an invalid index or a row without a parameter cannot leave the previous
    // parameter selected for editing.
    Overview_Selected_Parameter = -1;
    if (!Current.isValid())
        return;
    // Current.row() counts the filtered rows and has to be turned into a row of the full table. If
    // the filter hides the first four rows, view row 0 is source row 4.
    const int32_t i = parameterOverview_->ParameterIndexOfRow(parameterOverview_->Shown().SourceRow(Current.row()));
    if (i > 0)
        Overview_Selected_Parameter = i;
}

// Works from the row under the pointer and not from Overview_Selected_Parameter. Both lists are
// fetched afterwards even if the row has no parameter or the editor was cancelled.
void TMainform1::ParameterCellDblClick(const QModelIndex& Index)
{
    const int32_t i = Index.isValid()
                          ? parameterOverview_->ParameterIndexOfRow(parameterOverview_->Shown().SourceRow(Index.row()))
                          : 0;
    if (i > 0)
        display_parameter_group(i);
    GetApplicationClick();
    GetQuickPrmClick();
}

void TMainform1::ParameterKeyPress(int Key)
{
    if (Key != 13 || !IsValidDriveNumber(Active_Drive_Record))
        return;
    // The selected number may come from a drive with more parameters, so it is checked against the
    // active one: with 200 parameters, 200 opens and 201 is ignored. Unlike the edit button, the
    // key gives no message.
    if (Overview_Selected_Parameter >= 1 &&
        Overview_Selected_Parameter <= DriveRecord(Active_Drive_Record).Number_of_Parameters)
        display_parameter_group(Overview_Selected_Parameter);
}

// BoolTreeNotActive acts as a request here: a caller that wants tree and rows emptied sets it
// first. Otherwise only the filter mode is reset and a rebuild asked for. The flag is always off
// afterwards, so the tree responds again.
void TMainform1::Clear_Parameter_Overview()
{
    Last_Overview_Mode = Parameter_Overview_Filter_Type::None;
    if (BoolTreeNotActive) {
        clearTree();
        Overview_Selected_Parameter = 0;
        parameterOverview_->Clear();
        ParameterGroupName->clear();
    }
    BoolTreeNotActive = false;
    Refresh_Overview = true;
}

// Uses the same request flag as Clear_Parameter_Overview and also switches it off. To empty both
// grids, the flag has to be set before each of the two calls.
void TMainform1::Clear_Monitor_Overview()
{
    Last_Overview_Mode = Parameter_Overview_Filter_Type::None;
    if (BoolTreeNotActive) {
        clearTree();
        monitorOverview_->Clear();
        MonitorGroupName->clear();
    }
    BoolTreeNotActive = false;
    Refresh_Overview = true;
}

// Hiding DriveSetting also changes behaviour: the modified nodes then take their filter from the
// node itself instead of asking for one.
void TMainform1::clear_drive_setting_overview()
{
    OVERVIEW_SELECTED = Overview_Type::Standard_Parameter_Overview;
    PRMGRID->setColumnHidden(PrmCol::DriveSetting, true);
    PRMGRID->setColumnHidden(PrmCol::Description2, true);
}

// With DriveSetting visible, the next change to a modified node asks which filter to use. The rows
// and the current kind of overview are left as they are.
void TMainform1::show_drive_setting_overview()
{
    PRMGRID->setColumnHidden(PrmCol::DriveSetting, false);
    PRMGRID->setColumnHidden(PrmCol::Description2, false);
}
