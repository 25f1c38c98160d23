// The recent projects and folders in the backstage view's handlers (the list
// itself: tests/files/RecentDocumentsTest.cpp).

#include "files/RecentDocuments.h"
#include "ScriptedFileDialogs.h"
#include "TestSupport.h"
#include "app/mainwindow/BackstageAboutPage.h"
#include "app/mainwindow/Mainform1.h"
#include "app/mainwindow/RecentDocumentsPane.h"
#include "app/project/ProjectCommands.h"
#include "app/project/ProjectFileDialogs.h"
#include "controls/Backstage.h"
#include "files/CommandLineFile.h"
#include "files/ProjectFileFixture.h"
#include "files/ProjectFileTestSupport.h"
#include "files/RecentDocumentsTestSupport.h"
#include "model/Catalogue.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "pumpmodel/UnitInitialization.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace project_test;
using namespace recent_documents_test;

namespace
{

// The window's lists, opened and saved through the backstage view.
class RecentDocumentsWindow : public ::testing::Test
{
protected:
    // The file of lists is removed before the window is built, because a new window takes over
    // whatever an earlier one saved there. The fixture comes first too, so the program's state is
    // ready when the window is made. pause and processMessages do nothing here, and dataBaseOpen
    // answers true without a database being opened.
    void SetUp() override
    {
        testing_support::useFreshSettings();
        InitializeProgramUnits();
        QFile::remove(RecentDocumentsFileName());
        fixture = std::make_unique<project_fixture::ProjectFileFixture>();
        folder = freshFolder();
        MainWindowServices s = MainWindowServices::Program();
        s.pause = [](int) {};
        s.processMessages = [] {};
        s.dataBaseOpen = [] { return true; };
        window = std::make_unique<TMainform1>(s);
        pane = window->findChild<TRecentDocumentsPane*>();
        ASSERT_NE(pane, nullptr);
    }
    void TearDown() override
    {
        // The window goes first, since its destruction writes the lists. Removing the file before
        // that would leave the entries of this test to the next one.
        window.reset();
        fixture.reset();
        QFile::remove(RecentDocumentsFileName());
        Project_Status = Project_Tabs_Type::Project_Closed;
        InitializeProgramUnits();
    }
    // Writes a valid project under that name into the test's folder and returns its full path. It
    // does not enter the project in the lists; a test does that by opening the file or through the
    // controller's Add.
    QString project(const QString& name)
    {
        const QString path = folder + "/" + name;
        writeLines(path, validProject());
        return path;
    }

    std::unique_ptr<project_fixture::ProjectFileFixture> fixture;
    QString folder;
    std::unique_ptr<TMainform1> window;
    TRecentDocumentsPane* pane = nullptr;
};

// Runs the window twice over one file of lists: the first window opens North and saves it as
// South, the second must show both again after being built from scratch.
TEST_F(RecentDocumentsWindow, OpenedAndSavedProjectsAreListedAndKeptForTheNextRun)
{
    const QString north = project("North.KTVSIMProj");
    {
        modal::ScriptedAnswers answers;
        window->OpenFile(north);
        // The answer is set before SaveProjectAs asks for it. The name is given without an
        // extension, and the entry expected below shows that .KTVSIMProj is added.
        chooseFile(answers, file_dialogs::kSaveFileKind, folder + "/South");
        EXPECT_TRUE(window->SaveProjectAs());
    }
    TRecentDocumentsController& c = *window->FRecentDocumentsController;
    // The latest document is on top, so the saved South stands before the opened North.
    EXPECT_EQ(hints(c.FRecentDocuments), (QStringList{folder + "/South.KTVSIMProj", north}));
    EXPECT_EQ(pane->RecentDocumentsGallery()->topLevelItemCount(), 2);
    window.reset(); // the lists are saved when the window goes

    MainWindowServices s = MainWindowServices::Program();
    s.pause = [](int) {};
    s.processMessages = [] {};
    window = std::make_unique<TMainform1>(s);
    EXPECT_EQ(hints(window->FRecentDocumentsController->FRecentDocuments),
              (QStringList{folder + "/South.KTVSIMProj", north}));
    // Both projects lie in the same folder, which is listed once.
    EXPECT_EQ(hints(window->FRecentDocumentsController->FRecentPaths), QStringList{folder});
}

TEST_F(RecentDocumentsWindow, ARecentProjectOpensAndAFileThatHasGoneStaysListed)
{
    const QString north = project("North.KTVSIMProj");
    TRecentDocumentsController& c = *window->FRecentDocumentsController;
    // AddItem puts the entry into the given list alone. North is added after it and lands on top,
    // so North is row 0 and the file that does not exist is row 1.
    c.AddItem(c.FRecentDocuments, folder + "/Gone.KTVSIMProj");
    c.Add(north);
    window->ShowBackstage(true);
    {
        modal::ScriptedAnswers answers;
        pane->bvgcRecentDocumentsItemClick(1);
        // The failed opening gives one message and leaves both entries in the list.
        EXPECT_EQ(texts(answers), QStringList{"File does not exist!"});
        EXPECT_EQ(c.FRecentDocuments.Count(), 2);
    }
    window->ShowBackstage(true);
    modal::ScriptedAnswers answers;
    pane->bvgcRecentDocumentsItemClick(0);
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    EXPECT_EQ(Project_Network.Saved_File_Name, north);
    // The window is not shown in this test, so isVisible would be false in either case.
    // isVisibleTo asks whether the view would be seen if the window were.
    EXPECT_FALSE(window->BackstageView()->isVisibleTo(window.get()));
}

// A name that holds a right-to-left override would show its end reversed
// ("North<RLO>jorPmISVTK.exe" reads as an ".exe"): the gallery shows such
// characters by their codes, as it does a line break.
TEST_F(RecentDocumentsWindow, ANameWithADirectionOverrideShowsTheOverrideByItsCode)
{
    const QString name = QStringLiteral("North\u202Egpj.KTVSIMProj");
    const QString tricky = project(name);
    window->FRecentDocumentsController->Add(tricky);
    window->ShowBackstage(true);
    const QTreeWidgetItem* item = pane->RecentDocumentsGallery()->topLevelItem(0);
    ASSERT_NE(item, nullptr);
    // The text of an entry has the name on its first line and ends with the path, so the override
    // has to be replaced in both places and in the tool tip.
    const QString shown = item->text(0);
    // The doubled backslash makes this the plain text of the code, six characters from the
    // backslash to the last E, and not the override itself.
    EXPECT_TRUE(shown.startsWith("North\\u202Egpj.KTVSIMProj\n")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("/North\\u202Egpj.KTVSIMProj")) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QChar(0x202E)));
    EXPECT_FALSE(item->toolTip(0).contains(QChar(0x202E)));
}

// The pin of each entry in list order, the top entry first, to be compared in one step.
QList<bool> pins(const TRecentDocumentGroup& group)
{
    QList<bool> list;
    for (const TRecentDocumentItem& item : group.Items())
        list << item.Pinned;
    return list;
}

// A key as the user presses it, at the widget that has the focus.
void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The focus is looked up for each key, because the key before may have moved it. With no focus
    // at all the window gets the key.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, key, modifiers);
}

// Tab from where the focus is until it reaches the widget; false when it never does.
bool tabTo(QWidget* window, const QWidget* target)
{
    // The limit of 40 steps ends the search when the target cannot be reached by Tab; without it
    // the loop would go round the focus chain forever.
    for (int i = 0; i < 40 && !target->hasFocus(); ++i)
        press(window, Qt::Key_Tab);
    return target->hasFocus();
}

// Goes through the Open page by keys alone. The steps build on each other: the pin set on North
// must survive its opening, which in turn moves South to the row that End reaches later.
TEST_F(RecentDocumentsWindow, TheKeyboardOpensTheEntriesOfTheListsAndTurnsTheirPins)
{
    const QString north = project("North.KTVSIMProj");
    const QString south = project("South.KTVSIMProj");
    TRecentDocumentsController& c = *window->FRecentDocumentsController;
    c.Add(north);
    c.Add(south); // on top
    controls::Backstage& backstage = *window->BackstageView();
    backstage.setActiveTab(kBackstageOpenTab);
    window->show();
    window->activateWindow();
    // Focus moves between widgets only in an active window, so the key presses below depend on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    modal::ScriptedAnswers answers;

    // Tab to the recent projects, Down to North, Right to its pin, Space; Left, Enter opens it.
    press(window.get(), Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return backstage.isVisible(); }));
    QTreeWidget* projects = pane->RecentDocumentsGallery();
    ASSERT_TRUE(tabTo(window.get(), projects));
    // Home makes the start independent of where the focus entered the list: row 0 is South, Down
    // goes to North in row 1, and Right goes to the pin in column 1.
    press(window.get(), Qt::Key_Home);
    press(window.get(), Qt::Key_Down);
    press(window.get(), Qt::Key_Right);
    // The pin alone is marked, as the one that takes the key.
    const auto marked = [projects] { return projects->selectionModel()->selectedIndexes(); };
    EXPECT_EQ(marked(), QModelIndexList{projects->currentIndex()});
    EXPECT_EQ(projects->currentIndex().column(), 1);
    press(window.get(), Qt::Key_Space);
    // The list reads South, North, so the second value is the pin of North.
    EXPECT_EQ(pins(c.FRecentDocuments), (QList<bool>{false, true}));
    press(window.get(), Qt::Key_Space); // and back
    // The pin is set once more, so that the opening below has a pin to carry along.
    press(window.get(), Qt::Key_Space);
    // Back to the name column, where Return opens the entry. Enter and Space act on the column
    // that is current.
    press(window.get(), Qt::Key_Left);
    EXPECT_EQ(marked(), QModelIndexList{projects->currentIndex()});
    EXPECT_EQ(projects->currentIndex().column(), 0);
    press(window.get(), Qt::Key_Return);
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    EXPECT_EQ(Project_Network.Saved_File_Name, north);
    EXPECT_FALSE(backstage.isVisible());
    EXPECT_EQ(hints(c.FRecentDocuments), (QStringList{north, south})); // opened: on top, with its pin
    EXPECT_EQ(pins(c.FRecentDocuments), (QList<bool>{true, false}));

    // Space opens South; then This Computer (Down from Recent Projects), whose recent folder Space opens in the open dialog.
    press(window.get(), Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return backstage.isVisible(); }));
    backstage.setActiveTab(kBackstageOpenTab);
    ASSERT_TRUE(tabTo(window.get(), projects));
    // North moved to the top when it was opened, so the last row is now South.
    press(window.get(), Qt::Key_End);
    // In the name column Space opens the project, while in the pin column it turned the pin.
    press(window.get(), Qt::Key_Space);
    EXPECT_EQ(Project_Network.Saved_File_Name, south);

    press(window.get(), Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return backstage.isVisible(); }));
    ASSERT_TRUE(tabTo(window.get(), pane->RecentProjectsLocation())); // the chosen one of the two
    // Down both moves to the other location and chooses it, which brings up the list of folders in
    // place of the list of projects.
    press(window.get(), Qt::Key_Down);
    ASSERT_TRUE(pane->ComputerLocation()->isChecked());
    ASSERT_TRUE(pane->RecentPathsGallery()->isVisible());
    ASSERT_TRUE(tabTo(window.get(), pane->RecentPathsGallery()));
    // The answer has to be in place before the key, because the dialog is asked for while the key
    // is handled. No file name is given: the test needs just the folder the dialog starts in.
    chooseFile(answers, file_dialogs::kOpenFileKind, {});
    press(window.get(), Qt::Key_Home);
    press(window.get(), Qt::Key_Space);
    ASSERT_EQ(answers.count(file_dialogs::kOpenFileKind), 1);
    // These answers have been collecting since the start of the test, so the last request is the
    // one to look at.
    EXPECT_EQ(answers.asked().back().details.value(file_dialogs::kInitialDir).toString(), folder);
}

// The right click stores the index of its entry in the window, and the remove command works from
// that stored index. The test follows it from unset, through a click beside the entries, to its
// reset after the removal.
TEST_F(RecentDocumentsWindow, RemoveTakesTheEntryOfTheLastRightClickOnAnEntry)
{
    TRecentDocumentsController& c = *window->FRecentDocumentsController;
    // New entries go on top, so adding c, b, a gives the order a, b, c.
    for (const char* name : {"/p/c.KTVSIMProj", "/p/b.KTVSIMProj", "/p/a.KTVSIMProj"})
        c.AddItem(c.FRecentDocuments, name);
    pane->btnDocumentDeleteFromListClick(); // nothing remembered
    EXPECT_EQ(c.FRecentDocuments.Count(), 3);
    // Row 1 is b. The following click with -1 must leave this index alone, and so b is what the
    // command removes.
    pane->bvgcRecentDocumentsContextPopup(1);
    pane->bvgcRecentDocumentsContextPopup(-1); // empty space
    EXPECT_EQ(window->RecentFileIndexSelected, 1);
    pane->btnDocumentDeleteFromListClick();
    EXPECT_EQ(hints(c.FRecentDocuments), (QStringList{"/p/a.KTVSIMProj", "/p/c.KTVSIMProj"}));
    // The index is reset after the removal. Kept at 1, it would now stand for c, and a second
    // remove would take an entry that nobody clicked.
    EXPECT_EQ(window->RecentFileIndexSelected, -1);
    EXPECT_EQ(pane->RecentDocumentsGallery()->topLevelItemCount(), 2);
    // The pin column of the gallery is the entry's pin.
    pane->RecentDocumentsGallery()->topLevelItem(1)->setCheckState(1, Qt::Checked);
    // Row 1 is c after the removal. Checking its box in the gallery reaches the entry through the
    // gallery's change handler.
    EXPECT_TRUE(c.FRecentDocuments.Item(1).Pinned);
}

// Clicks the pin box of a gallery's entry with the mouse, where the view shows it.
void clickPin(QTreeWidget* gallery, int row)
{
    // Column 1 holds the pin. The row must be in view, since visualRect gives an empty rectangle
    // for an item that is not shown.
    const QModelIndex index = gallery->model()->index(row, 1);
    QStyleOptionViewItem option;
    option.initFrom(gallery);
    option.widget = gallery;
    option.rect = gallery->visualRect(index);
    // Without this feature the style reckons with an item that has no check box and would give no
    // useful place for it.
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = gallery->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, gallery);
    // visualRect counts in viewport coordinates, so the click goes to the viewport and not to the
    // gallery around it.
    QTest::mouseClick(gallery->viewport(), Qt::LeftButton, {}, box.center());
}

// Real mouse clicks run through the view's own event handling, unlike a call of setCheckState, so
// this also shows that a handler does not replace the item under the mouse while the view is still
// working with it.
TEST_F(RecentDocumentsWindow, PinsClickedInTheGalleriesStayAndAreKeptAtOnce)
{
    TRecentDocumentsController& c = *window->FRecentDocumentsController;
    // Three different folders, so that Add gives the list of folders three entries as well as the
    // list of projects.
    for (const char* name : {"/a/South.KTVSIMProj", "/b/West.KTVSIMProj", "/c/North.KTVSIMProj"})
        c.Add(touch(folder + QString::fromLatin1(name)));
    window->show();
    window->ShowBackstage(true);
    window->BackstageView()->setActiveTab(kBackstageOpenTab);

    struct Case {
        const char* name;
        QAbstractButton* location;
        QTreeWidget* gallery;
        // A pointer to member names the list without tying it to one controller: the same case
        // reads it from the window's controller and from the one loaded from the file.
        TRecentDocumentGroup TRecentDocumentsController::*list;
    };
    const Case cases[] = {
        {"recent projects", pane->RecentProjectsLocation(), pane->RecentDocumentsGallery(),
         &TRecentDocumentsController::FRecentDocuments},
        {"recent folders", pane->ComputerLocation(), pane->RecentPathsGallery(),
         &TRecentDocumentsController::FRecentPaths},
    };
    for (const Case& k : cases) {
        // The gallery belongs to its location and is shown when that is chosen. The clicks need it
        // visible and laid out.
        k.location->click();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(k.gallery->isVisible()) << k.name;
        ASSERT_EQ(k.gallery->topLevelItemCount(), 3) << k.name;
        const TRecentDocumentGroup& group = c.*k.list;
        // A copy taken before the clicks, whereas group is a reference and follows them. Comparing
        // the two shows that pinning does not reorder the list while it is on view.
        const QStringList order = hints(group);
        // Row 0 is clicked twice. From no pins the clicks give true, false, false; then true,
        // false, true; then true, true, true; and at last false, true, true.
        for (int row : {0, 2, 1, 0}) {
            // A persistent index follows its item. Had the handler removed the item and made a new
            // one, its row would be -1; had the item moved, it would show the new row.
            const QPersistentModelIndex clicked(k.gallery->model()->index(row, 0));
            clickPin(k.gallery, row);
            // Qt still uses the item after its handlers: it lives on, in its place.
            EXPECT_EQ(clicked.row(), row) << k.name << " " << row;
        }
        EXPECT_EQ(pins(group), (QList<bool>{false, true, true})) << k.name;
        EXPECT_EQ(hints(group), order) << k.name;
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(k.gallery->topLevelItem(row)->checkState(1) == Qt::Checked, group.Item(row).Pinned)
                << k.name << " " << row;
        // Written when they changed, not only at the end of the run.
        TRecentDocumentsController kept;
        kept.LoadFromIniFile(RecentDocumentsFileName());
        EXPECT_EQ(hints(kept.*k.list), order) << k.name;
        // The window is still alive here, so the pins in the file cannot come from the saving at
        // its end.
        EXPECT_EQ(pins(kept.*k.list), pins(group)) << k.name;
    }
}

// One click handler serves both pages: the active tab decides whether a folder opens the save
// dialog or the open dialog.
TEST_F(RecentDocumentsWindow, ARecentFolderStartsTheDialogOfThePageThere)
{
    // Saving needs a project, so a drive is opened and the status set by hand before the Save As
    // page is used.
    fixture->openDrive();
    Project_Status = Project_Tabs_Type::Project_Active;
    TRecentDocumentsController& c = *window->FRecentDocumentsController;
    c.AddItem(c.FRecentPaths, folder);
    TProjectCommands& commands = window->ProjectCommands();

    window->BackstageView()->setActiveTab(kBackstageSaveAsTab);
    {
        modal::ScriptedAnswers answers;
        chooseFile(answers, file_dialogs::kSaveFileKind, folder + "/Line");
        pane->bvgcRecentPathsItemClick(0);
        ASSERT_EQ(answers.count(file_dialogs::kSaveFileKind), 1);
        EXPECT_EQ(answers.asked()[0].details.value(file_dialogs::kInitialDir).toString(), folder);
        EXPECT_TRUE(QFileInfo::exists(folder + "/Line.KTVSIMProj"));
        // The folder applies to this one dialog. InitialDir is empty again afterwards, so a later
        // dialog does not start in a folder chosen for an earlier one.
        EXPECT_TRUE(commands.SaveDriveFile.InitialDir.isEmpty());
    }
    window->BackstageView()->setActiveTab(kBackstageOpenTab);
    modal::ScriptedAnswers answers;
    chooseFile(answers, file_dialogs::kOpenFileKind, {});
    pane->bvgcRecentPathsItemClick(0);
    ASSERT_EQ(answers.count(file_dialogs::kOpenFileKind), 1);
    EXPECT_EQ(answers.asked()[0].details.value(file_dialogs::kInitialDir).toString(), folder);
    EXPECT_TRUE(commands.LoadDriveFile.InitialDir.isEmpty());
}

// The two pages share a single pane, which is moved to the page that becomes active. Its choice of
// location therefore carries over from one page to the other.
TEST_F(RecentDocumentsWindow, TheLocationAreaFollowsTheOpenAndSaveAsPages)
{
    controls::Backstage& backstage = *window->BackstageView();
    backstage.setActiveTab(kBackstageSaveAsTab);
    EXPECT_EQ(pane->parentWidget(), backstage.tabPage(kBackstageSaveAsTab));
    // Save As offers no recent projects, so that location is hidden and This Computer is the
    // chosen one.
    EXPECT_FALSE(pane->RecentProjectsLocation()->isVisibleTo(pane));
    EXPECT_TRUE(pane->ComputerLocation()->isChecked());
    backstage.setActiveTab(kBackstageOpenTab);
    EXPECT_EQ(pane->parentWidget(), backstage.tabPage(kBackstageOpenTab));
    EXPECT_TRUE(pane->RecentProjectsLocation()->isVisibleTo(pane));
    EXPECT_TRUE(pane->ComputerLocation()->isChecked()); // "This Computer" stays chosen
    pane->RecentProjectsLocation()->click();
    EXPECT_TRUE(pane->RecentDocumentsGallery()->isVisibleTo(pane));
    EXPECT_FALSE(pane->RecentPathsGallery()->isVisibleTo(pane));
}

// Choosing the Save tab acts as a command. What follows depends on whether the project already has
// a file name.
TEST_F(RecentDocumentsWindow, TheSavePageSavesAProjectWithANameAndOffersSaveAsOtherwise)
{
    controls::Backstage& backstage = *window->BackstageView();
    fixture->openDrive();
    Project_Status = Project_Tabs_Type::Project_Active;
    window->ShowBackstage(true);
    {
        modal::ScriptedAnswers answers;
        backstage.setActiveTab(kBackstageSaveTab);
        EXPECT_EQ(answers.asked().size(), 0u);
        // Without a name nothing is asked yet; the view goes on to the Save As page, where the
        // user picks the place.
        EXPECT_EQ(backstage.activeTab(), kBackstageSaveAsTab);
    }
    Project_Network.Saved_File_Name = folder + "/Line.KTVSIMProj";
    // Set so that the save has something to clear: the flag being false afterwards shows that the
    // project was written as its saved state.
    Project_Network.Project_Modified = true;
    modal::ScriptedAnswers answers;
    backstage.setActiveTab(kBackstageSaveTab);
    EXPECT_EQ(texts(answers), QStringList());
    EXPECT_TRUE(QFileInfo::exists(folder + "/Line.KTVSIMProj"));
    EXPECT_FALSE(Project_Network.Project_Modified);
    // The view does not stay on the Save tab after saving, and it closes.
    EXPECT_EQ(backstage.activeTab(), kBackstageHelpTab);
    EXPECT_FALSE(backstage.isVisibleTo(window.get()));
}

TEST_F(RecentDocumentsWindow, TheCurrentFolderIsThatOfTheActiveProjectsFile)
{
    fixture->openDrive();
    Project_Status = Project_Tabs_Type::Project_Active;
    // The popup handler works out the current folder afresh. The test calls it after each change
    // of the project, since setting the globals alone does not update the pane.
    pane->BackstageViewPopup();
    // isHidden reads the pane's own state and so works although the window is not shown.
    EXPECT_TRUE(pane->CurrentFolderPane()->isHidden()); // a project without a file has none

    Project_Network.Saved_File_Name = folder + "/Line.KTVSIMProj";
    pane->BackstageViewPopup();
    EXPECT_FALSE(pane->CurrentFolderPane()->isHidden());
    ASSERT_EQ(pane->CurrentFolderGallery()->topLevelItemCount(), 1);
    // The entry is the folder of the file, not the file itself.
    EXPECT_EQ(hints(window->FRecentDocumentsController->FCurrentFolder), QStringList{folder});

    window->BackstageView()->setActiveTab(kBackstageOpenTab);
    modal::ScriptedAnswers answers;
    chooseFile(answers, file_dialogs::kOpenFileKind, {});
    pane->bvgcCurrentFolderItemClick(0);
    ASSERT_EQ(answers.count(file_dialogs::kOpenFileKind), 1);
    EXPECT_EQ(answers.asked()[0].details.value(file_dialogs::kInitialDir).toString(), folder);

    // The folder is not kept for the next run, and goes with the project.
    Project_Status = Project_Tabs_Type::Project_Closed;
    // The saved name is still set here; the closed status alone is enough to hide the pane.
    pane->BackstageViewPopup();
    EXPECT_TRUE(pane->CurrentFolderPane()->isHidden());
}

// Puts two databases of its own into the global list, one valid and one not, and expects the page
// to name the valid one.
TEST_F(RecentDocumentsWindow, TheAboutPageNamesTheProgramItsLinksAndTheValidDatabases)
{
    Database_Record valid, outdated;
    valid.DBValid = true;
    valid.strDisplayName = "Tivera Standard Drives";
    valid.strRevNumber = "1.2.0";
    outdated.strDisplayName = "Old Drives";
    // The list is restored at the end, because its entries point to records that live in this
    // function.
    const auto savedList = Database_Series;
    const int32_t savedCount = Database_Series_Count;
    // The series are counted from 1, so the two records take places 1 and 2 and the count is 2.
    Database_Series[1] = &outdated;
    Database_Series[2] = &valid;
    Database_Series_Count = 2;

    TBackstageAboutPage& about = *window->AboutPage();
    about.SetLinks();
    EXPECT_EQ(about.lblProgramName->text(), strPROGRAM_NAME_MAINFORM_TITLE);
    EXPECT_EQ(about.lblVersion01->text(), "2.0.0.2");
    ASSERT_EQ(about.RevisionBox->count(), 1);
    // The line is made of the display name, ": V" and the revision number.
    EXPECT_EQ(about.RevisionBox->itemText(0), "Tivera Standard Drives: V1.2.0");
    EXPECT_EQ(about.RevisionBox->currentIndex(), 0);
    EXPECT_EQ(TBackstageAboutPage::LinkTarget(about.VPLink03), "https://" + strWebAddress);
    // This is the feedback link, which has no address of its own and asks the user first when it
    // is clicked.
    EXPECT_TRUE(TBackstageAboutPage::LinkTarget(about.VPLink06).isEmpty());

    QStringList opened;
    // Replaced so that a click records its target here and starts no browser.
    about.openLink = [&](const QString& target) { opened << target; };
    emit about.VPLink04->linkActivated("link");
    EXPECT_EQ(opened, QStringList{TBackstageAboutPage::LinkTarget(about.VPLink04)});
    {
        modal::ScriptedAnswers answers; // the feedback link asks first
        emit about.VPLink06->linkActivated("link");
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_TRUE(answers.asked().front().text.startsWith("If you require immediate support"));
    }
    Database_Series = savedList;
    Database_Series_Count = savedCount;
}

// A project named on the command line by a path relative to the working
// folder is listed by its full path: the entry is still there when the
// program starts from another folder.
TEST_F(RecentDocumentsWindow, AProjectNamedOnTheCommandLineIsListedByItsFullPath)
{
    const QString north = project("North.KTVSIMProj");
    const QString working = QDir::currentPath();
    // The working folder becomes the parent of the test's folder, so that the folder's name
    // followed by /North.KTVSIMProj is a valid relative path to the project.
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(folder).path()));
    ReadStartupFileFromCommandLine({"/usr/bin/tvsim", QFileInfo(folder).fileName() + "/North.KTVSIMProj"});
    {
        modal::ScriptedAnswers answers;
        window->FormShow(); // the window's first showing opens the command line's file
    }
    // The working folder and the startup values belong to the whole process. They are put back
    // before the checks, so that a later test does not start from them.
    ASSERT_TRUE(QDir::setCurrent(working));
    Startup_File_Name.clear();
    Startup_File_Exists = false;
    EXPECT_EQ(Project_Network.Saved_File_Name, north);
    EXPECT_EQ(hints(window->FRecentDocumentsController->FRecentDocuments), QStringList{north});

    window.reset(); // the lists are saved when the window goes
    // The second window starts from a different folder, where a relative entry would point to
    // another place.
    ASSERT_TRUE(QDir::setCurrent(freshFolder()));
    MainWindowServices s = MainWindowServices::Program();
    s.pause = [](int) {};
    s.processMessages = [] {};
    window = std::make_unique<TMainform1>(s);
    ASSERT_TRUE(QDir::setCurrent(working));
    EXPECT_EQ(hints(window->FRecentDocumentsController->FRecentDocuments), QStringList{north});
    EXPECT_EQ(hints(window->FRecentDocumentsController->FRecentPaths), QStringList{folder});
}

// A command line that names no file, or a name whose bytes are not UTF-8 (it
// reaches the program with U+FFFD where a byte is no character), opens nothing
// and says which name it was, as the Open dialog does.
TEST_F(RecentDocumentsWindow, ACommandLineThatNamesNoFileIsNamedAtTheStart)
{
    // The message text is the same for both cases, and its comment tells them apart. detailHolds
    // is the part of that comment to look for: the full sentence for the missing file, a few words
    // for the unreadable name.
    const struct {
        QString argument;
        QString detailHolds;
    } cases[] = {
        {folder + "/Missing Line.KTVSIMProj", "The command line names \"" + folder + "/Missing Line.KTVSIMProj\", which is no file."},
        {folder + "/Nord\uFFFD.KTVSIMProj", "is not UTF-8 text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        ReadStartupFileFromCommandLine({"/usr/bin/tvsim", c.argument});
        modal::ScriptedAnswers answers;
        window->FormShow();
        // Cleared before the first ASSERT, which would leave the function on failure and pass the
        // name on to the next test.
        Startup_File_Name.clear();
        ASSERT_EQ(texts(answers), QStringList{"File does not exist!"});
        EXPECT_TRUE(answers.asked().front().comment.contains(c.detailHolds))
            << answers.asked().front().comment.toStdString();
        EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Closed);
    }
}

} // namespace
