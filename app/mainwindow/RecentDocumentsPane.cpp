/*
 * Lists recent projects, recent folders and the current folder on the backstage's Open and Save As
 * pages, and turns a click or key on an entry into one of the calls handed in by the owner. The
 * entries live in the controller's groups; the tree widgets only mirror them, refilled through
 * Watch, and send pin changes back with SetPinned. One pane serves both pages and moves to
 * whichever is in front when the tab changes. WatchBackstage has to be called once, or the current
 * folder is not refreshed when the backstage opens. Each callback is tested before use, so an
 * absent one just skips its step.
 */
#include "RecentDocumentsPane.h"

#include "app/project/ProjectFileDialogs.h"
#include "files/RecentDocuments.h"
#include "model/DriveRecords.h"
#include "model/ProgramGlobals.h"
#include "platform/VisibleText.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// The values are the tree widgets' column numbers. A click on the caption opens the entry, one on
// the pin column only changes its check mark.
enum Column { CaptionColumn = 0, PinColumn = 1 };

// The size is relative to the label's own font: 10 points become 12.
QLabel* heading(const QString& text, const QString& name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    l->setFont(f);
    return l;
}

// Checkable, so that the exclusive group in the constructor can make the two buttons switch like
// radio buttons.
QToolButton* location(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

// Runs the operation with the dialog starting in the folder, and puts the
// dialog's starting folder back afterwards, also when the operation throws.
bool inFolder(TFileDialog* dialog, const QString& folder, const std::function<bool()>& operation)
{
    // False means "not done", on which the callers leave the backstage open.
    if (!dialog || !operation)
        return false;
    // The old folder has to be copied here, before InitialDir is overwritten below; the other way
    // round the new folder would be "restored".
    struct Restore {
        TFileDialog* d;
        QString folder;
        ~Restore() { d->InitialDir = folder; }
    } restore{dialog, dialog->InitialDir};
    dialog->InitialDir = folder;
    return operation();
}

} // namespace

// The gallery handlers keep references to the controller's groups, so the controller must outlive
// their use. loading_ is cleared last; until then BackstageViewTabChanged returns at once.
TRecentDocumentsPane::TRecentDocumentsPane(TRecentDocumentsController& Controller, RecentDocumentsPaneCalls Calls,
                                           QWidget* Parent)
    : QWidget(Parent), controller_(Controller), calls_(std::move(Calls))
{
    setObjectName(QStringLiteral("gbLocationsMain"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* locations = new QWidget(this);
    locations->setObjectName(QStringLiteral("bvgcLocations"));
    locations->setFixedWidth(200);
    auto* locationLayout = new QVBoxLayout(locations);
    locationLayout->setContentsMargins(0, 0, 0, 0);
    recentItem_ = location(QStringLiteral("Recent Projects"), QStringLiteral("bvgcLocationsRecentDocumentsItem"), this);
    computerItem_ = location(QStringLiteral("This Computer"), QStringLiteral("bvgcLocationsComputerItem"), this);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(recentItem_);
    group->addButton(computerItem_);
    locationLayout->addWidget(recentItem_);
    locationLayout->addWidget(computerItem_);
    locationLayout->addStretch(1);
    outer->addWidget(locations);
    // buttonClicked comes from a click, not from setChecked, so code that checks a button itself
    // must call bvgcLocationsItemClick afterwards.
    connect(group, &QButtonGroup::buttonClicked, this, [this] { bvgcLocationsItemClick(); });

    recentPane_ = new QWidget(this);
    recentPane_->setObjectName(QStringLiteral("gbRecentDocumentsPane"));
    auto* recentLayout = new QVBoxLayout(recentPane_);
    recentLayout->addWidget(
        heading(QStringLiteral("Recent Projects"), QStringLiteral("lbRecentDocuments"), recentPane_));
    bvgcRecentDocuments = makeGallery(Controller.FRecentDocuments, QStringLiteral("bvgcRecentDocuments"));
    recentLayout->addWidget(bvgcRecentDocuments, 1);
    outer->addWidget(recentPane_, 1);

    computerPane_ = new QWidget(this);
    computerPane_->setObjectName(QStringLiteral("gbRecentPathsPane"));
    auto* computerLayout = new QVBoxLayout(computerPane_);
    computerLayout->addWidget(heading(QStringLiteral("Computer"), QStringLiteral("lbComputer"), computerPane_));
    currentFolderPane_ = new QWidget(computerPane_);
    currentFolderPane_->setObjectName(QStringLiteral("gbRecentPathsPaneCurrentFolder"));
    auto* currentLayout = new QVBoxLayout(currentFolderPane_);
    currentLayout->setContentsMargins(0, 0, 0, 0);
    currentLayout->addWidget(new QLabel(QStringLiteral("Current Folder"), currentFolderPane_));
    bvgcCurrentFolder = makeGallery(Controller.FCurrentFolder, QStringLiteral("bvgcCurrentFolder"));
    bvgcCurrentFolder->setParent(currentFolderPane_);
    bvgcCurrentFolder->setColumnHidden(PinColumn, true); // the current folder is not pinned
    // An entry takes two lines, caption and hint; the third leaves room for frame and margins.
    bvgcCurrentFolder->setFixedHeight(bvgcCurrentFolder->fontMetrics().height() * 3);
    currentLayout->addWidget(bvgcCurrentFolder);
    computerLayout->addWidget(currentFolderPane_);
    currentFolderPane_->setVisible(Controller.FCurrentFolder.Count() > 0);
    computerLayout->addWidget(new QLabel(QStringLiteral("Recent Folders"), computerPane_));
    bvgcRecentPaths = makeGallery(Controller.FRecentPaths, QStringLiteral("bvgcRecentPaths"));
    computerLayout->addWidget(bvgcRecentPaths, 1);
    auto* browse = new QPushButton(QStringLiteral("Browse"), computerPane_);
    browse->setObjectName(QStringLiteral("btnBrowsePath"));
    computerLayout->addWidget(browse, 0, Qt::AlignLeft);
    outer->addWidget(computerPane_, 1);
    connect(browse, &QPushButton::clicked, this, [this] { btnBrowsePathClick(); });

    for (QTreeWidget* gallery : {bvgcRecentDocuments, bvgcRecentPaths, bvgcCurrentFolder}) {
        // A click in the pin column must not open the entry, hence the column test.
        connect(gallery, &QTreeWidget::itemClicked, this, [this, gallery](QTreeWidgetItem* item, int column) {
            if (column == CaptionColumn)
                openEntry(gallery, gallery->indexOfTopLevelItem(item));
        });
        gallery->installEventFilter(this);
    }
    bvgcRecentDocuments->setContextMenuPolicy(Qt::CustomContextMenu);
    // The index is stored first, because exec() waits for the choice and the delete then reads it
    // back. Both outcomes end with the index at -1. The position is relative to the viewport, so
    // the viewport maps it to the screen.
    connect(bvgcRecentDocuments, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QTreeWidgetItem* item = bvgcRecentDocuments->itemAt(pos);
        bvgcRecentDocumentsContextPopup(item ? bvgcRecentDocuments->indexOfTopLevelItem(item) : -1);
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("dxBarPopupMenuRecentFiles"));
        QAction* remove = menu.addAction(QStringLiteral("Remove Project from List"));
        menu.addAction(QStringLiteral("Cancel"));
        if (menu.exec(bvgcRecentDocuments->viewport()->mapToGlobal(pos)) == remove)
            btnDocumentDeleteFromListClick();
        else if (calls_.recentFileIndexSelected)
            *calls_.recentFileIndexSelected = -1;
    });

    recentItem_->setChecked(true);
    bvgcLocationsItemClick();
    loading_ = false;
}

// Ties a tree widget to a group in both directions: a changed check mark goes to SetPinned, and a
// change in the group refills the widget. The circle ends in fill, which blocks the widget's
// signals. Group is captured by reference and must not be a temporary.
QTreeWidget* TRecentDocumentsPane::makeGallery(TRecentDocumentGroup& Group, const QString& Name)
{
    auto* gallery = new QTreeWidget(this);
    gallery->setObjectName(Name);
    gallery->setColumnCount(2);
    gallery->setHeaderHidden(true);
    gallery->setRootIsDecorated(false);
    gallery->setUniformRowHeights(true);
    // Only the current cell is marked: one sees whether the entry or its pin takes Enter.
    gallery->setSelectionBehavior(QAbstractItemView::SelectItems);
    gallery->header()->setStretchLastSection(false);
    gallery->header()->setSectionResizeMode(CaptionColumn, QHeaderView::Stretch);
    gallery->header()->setSectionResizeMode(PinColumn, QHeaderView::ResizeToContents);
    // The pin column: the user's mark that keeps an entry in a full list.
    connect(gallery, &QTreeWidget::itemChanged, this, [this, gallery, &Group](QTreeWidgetItem* item, int column) {
        if (column == PinColumn)
            Group.SetPinned(gallery->indexOfTopLevelItem(item), item->checkState(PinColumn) == Qt::Checked);
    });
    Group.Watch([this, gallery, &Group] { fill(gallery, Group); });
    fill(gallery, Group);
    return gallery;
}

// Shared by mouse and keyboard. Whatever is neither the project list nor the recent folders is
// taken for the current folder.
void TRecentDocumentsPane::openEntry(QTreeWidget* Gallery, int32_t Index)
{
    if (Gallery == bvgcRecentDocuments)
        bvgcRecentDocumentsItemClick(Index);
    else if (Gallery == bvgcRecentPaths)
        bvgcRecentPathsItemClick(Index);
    else
        bvgcCurrentFolderItemClick(Index);
}

// Returns true if the key was used, which makes eventFilter stop it. On false the tree widget
// handles it as usual, for example Up and Down.
bool TRecentDocumentsPane::galleryKey(QTreeWidget* Gallery, const QKeyEvent& Key)
{
    // Enter on the number pad carries KeypadModifier and is accepted; Ctrl+Enter or Shift+Space is
    // passed on.
    if (Key.modifiers() & ~Qt::KeypadModifier)
        return false;
    const QModelIndex current = Gallery->currentIndex();
    if (!current.isValid())
        return false;
    switch (Key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int column = Key.key() == Qt::Key_Right ? PinColumn : CaptionColumn;
        // The pin column is hidden for the current folder, so Right must not move the current cell
        // there.
        if (current.column() == column || Gallery->isColumnHidden(column))
            return false;
        Gallery->setCurrentIndex(current.siblingAtColumn(column));
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Repeats of a held key are swallowed; otherwise holding Enter would open the entry again
        // and again or flip its pin back and forth.
        if (Key.isAutoRepeat())
            return true;
        if (current.column() == PinColumn) {
            QTreeWidgetItem* item = Gallery->topLevelItem(current.row());
            // This raises itemChanged, so the pin reaches the group the same way as after a mouse
            // click.
            item->setCheckState(PinColumn, item->checkState(PinColumn) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        } else {
            openEntry(Gallery, current.row());
        }
        return true;
    default:
        return false;
    }
}

// Without the signal blocker below, setting texts and check marks would raise itemChanged and
// write pins back into the group during its own update. Going from 5 entries to 3 deletes the last
// two rows and rewrites rows 0 to 2; going from 3 to 5 appends two.
void TRecentDocumentsPane::fill(QTreeWidget* Gallery, const TRecentDocumentGroup& Group)
{
    // The items are updated in place, never made anew: a change may come from
    // the handler of one of them (its pin clicked), which Qt still uses after it.
    const QSignalBlocker block(Gallery);
    const int count = Group.Count();
    // takeTopLevelItem hands the item over to the caller, so it has to be deleted here.
    while (Gallery->topLevelItemCount() > count)
        delete Gallery->takeTopLevelItem(Gallery->topLevelItemCount() - 1);
    for (int i = 0; i < count; ++i) {
        const TRecentDocumentItem& entry = Group.Item(i);
        QTreeWidgetItem* item =
            i < Gallery->topLevelItemCount() ? Gallery->topLevelItem(i) : new QTreeWidgetItem(Gallery);
        // A name may hold a line break or a direction override: shown by their codes, never acting.
        item->setText(CaptionColumn, platform::VisibleText(entry.Caption) + u'\n' + platform::VisibleText(entry.Hint));
        item->setToolTip(CaptionColumn, platform::VisibleText(entry.Description));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(PinColumn, entry.Pinned ? Qt::Checked : Qt::Unchecked);
        item->setToolTip(PinColumn, QStringLiteral("Pin to list"));
    }
}

// An index outside the group, such as the -1 for an unknown item, is ignored.
void TRecentDocumentsPane::bvgcRecentDocumentsItemClick(int32_t Index)
{
    const TRecentDocumentGroup& group = controller_.FRecentDocuments;
    if (Index < 0 || Index >= group.Count())
        return;
    // A copy, not a reference, because opening the file may change the group while the name is
    // still in use.
    const QString file = group.Item(Index).Hint;
    // An existing file hides the backstage before it is opened, a missing one only after openFile
    // has returned. With an existing file hideBackstage therefore runs twice and must tolerate
    // that.
    if (QFileInfo(file).isFile() && calls_.hideBackstage)
        calls_.hideBackstage();
    if (calls_.openFile)
        calls_.openFile(file); // a file that has gone is reported there; the entry stays
    if (calls_.hideBackstage)
        calls_.hideBackstage();
}

// An index of -1, from a click on empty space, leaves the stored value alone.
void TRecentDocumentsPane::bvgcRecentDocumentsContextPopup(int32_t Index)
{
    if (Index >= 0 && calls_.recentFileIndexSelected)
        *calls_.recentFileIndexSelected = Index;
}

void TRecentDocumentsPane::btnDocumentDeleteFromListClick()
{
    if (!calls_.recentFileIndexSelected)
        return;
    // A reference to the owner's variable, so setting it to -1 below clears the choice there too.
    // The range test skips an index that no longer fits the list.
    int32_t& selected = *calls_.recentFileIndexSelected;
    TRecentDocumentGroup& group = controller_.FRecentDocuments;
    if (selected >= 0 && selected < group.Count()) {
        group.BeginUpdate();
        group.Delete(selected);
        group.EndUpdate();
    }
    selected = -1;
}

void TRecentDocumentsPane::bvgcRecentPathsItemClick(int32_t Index)
{
    const TRecentDocumentGroup& group = controller_.FRecentPaths;
    if (Index >= 0 && Index < group.Count())
        useFolder(group.Item(Index).Hint);
}

void TRecentDocumentsPane::bvgcCurrentFolderItemClick(int32_t Index)
{
    const TRecentDocumentGroup& group = controller_.FCurrentFolder;
    if (Index >= 0 && Index < group.Count())
        useFolder(group.Item(Index).Hint);
}

// On the Save As tab the folder goes to the save dialog, on other tabs or without activeTab to the
// load dialog. The backstage closes only if the operation reports success. folder may refer to
// text inside a group, so it must not be read after the operation, which can change the list.
void TRecentDocumentsPane::useFolder(const QString& folder)
{
    const bool saveAs = calls_.activeTab && calls_.activeTab() == kBackstageSaveAsTab;
    const bool done = saveAs ? inFolder(calls_.saveDialog, folder, calls_.saveProject)
                             : inFolder(calls_.loadDialog, folder, calls_.openProject);
    if (done && calls_.hideBackstage)
        calls_.hideBackstage();
}

// Leaves the dialog's starting folder alone, and on the Save As tab calls saveProjectAs where
// useFolder calls saveProject.
void TRecentDocumentsPane::btnBrowsePathClick()
{
    const bool saveAs = calls_.activeTab && calls_.activeTab() == kBackstageSaveAsTab;
    const std::function<bool()>& operation = saveAs ? calls_.saveProjectAs : calls_.openProject;
    if (operation && operation() && calls_.hideBackstage)
        calls_.hideBackstage();
}

void TRecentDocumentsPane::bvgcLocationsItemClick()
{
    recentPane_->setVisible(recentItem_->isChecked());
    computerPane_->setVisible(computerItem_->isChecked());
}

// Backstage must not be null. The same eventFilter serves it and the galleries and tells them
// apart by the watched object.
void TRecentDocumentsPane::WatchBackstage(QWidget* Backstage)
{
    backstage_ = Backstage;
    Backstage->installEventFilter(this);
}

bool TRecentDocumentsPane::eventFilter(QObject* Watched, QEvent* Event)
{
    // The Show event is only noticed, not consumed, so the backstage still handles it.
    if (Watched == backstage_ && Event->type() == QEvent::Show)
        BackstageViewPopup();
    auto* gallery = qobject_cast<QTreeWidget*>(Watched);
    if (gallery && Event->type() == QEvent::KeyPress && galleryKey(gallery, *static_cast<QKeyEvent*>(Event)))
        return true;
    return QWidget::eventFilter(Watched, Event);
}

// SetCurrentFolder is given the project's file name, not a folder. The folder block is shown only
// if the group then has an entry. Running the tab change again puts the pane on the page now in
// front.
void TRecentDocumentsPane::BackstageViewPopup()
{
    // The current folder is that of the active project's file.
    controller_.SetCurrentFolder(Project_Status == Project_Tabs_Type::Project_Active ? Project_Network.Saved_File_Name
                                                                                     : QString());
    currentFolderPane_->setVisible(controller_.FCurrentFolder.Count() > 0);
    if (calls_.activeTab)
        BackstageViewTabChanged(calls_.activeTab());
}

void TRecentDocumentsPane::BackstageViewTabChanged(const QString& Tab)
{
    if (loading_)
        return;
    if (Tab == kBackstageOpenTab || Tab == kBackstageSaveAsTab) {
        const bool openPage = Tab == kBackstageOpenTab;
        recentItem_->setVisible(openPage);
        // Open starts with the recent projects unless "This Computer" is already checked. Save As
        // has no recent list and always checks the computer, so going from there to Open keeps the
        // computer view.
        if (openPage && !computerItem_->isChecked())
            recentItem_->setChecked(true);
        else
            computerItem_->setChecked(true);
        bvgcLocationsItemClick();
        // setParent hides a widget, so show() is needed after the move. If the pane already sits
        // on the page, nothing is moved.
        if (QWidget* page = calls_.tabPage ? calls_.tabPage(Tab) : nullptr; page && parentWidget() != page) {
            setParent(page);
            if (!page->layout())
                new QVBoxLayout(page);
            page->layout()->addWidget(this);
            show();
        }
    } else if (Tab == kBackstageSaveTab) {
        // The Save tab acts as a command: a project with a file name is saved at once.
        if (!Project_Network.Saved_File_Name.isEmpty()) {
            if (calls_.saveProject)
                calls_.saveProject();
            if (calls_.hideBackstage)
                calls_.hideBackstage();
            // Leaves the Save tab, since BackstageViewPopup replays the active tab and would save
            // again at the next opening.
            if (calls_.setActiveTab)
                calls_.setActiveTab(kBackstageHelpTab);
        } else if (calls_.setActiveTab) {
            // A project without a file name needs one first, so the Save As page is shown instead.
            calls_.setActiveTab(kBackstageSaveAsTab);
        }
    }
}
