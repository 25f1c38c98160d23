// Every window and dialog the main window's commands open, on a new project
// of the shipped drive database, as a user sees them with the default fonts
// at the scale of the run (QT_SCALE_FACTOR): on every page each text and
// each field's value shows whole, no control reaches outside the widget that
// holds it or out of reach and no two controls claim one access letter; on
// each screen of the run (1024 x 768 the smallest the program is made for,
// 1600 x 900 at 150 % lower still), every window opens on the screen. The
// main window too: with each ribbon tab shown, every ribbon command lies in
// the window.

#include "LoopbackTestDrive.h"
#include "MnemonicClashes.h"
#include "ProjectStartFixture.h"
#include "WidgetFit.h"
#include "app/dialogs/HVMessage.h"
#include "app/dialogs/HvsAutoUpdate.h"
#include "app/dialogs/InformationWindows.h"
#include "app/dialogs/MessagePresenters.h"
#include "app/dialogs/PRMADV.h"
#include "app/dialogs/WINMSG.h"
#include "app/mainwindow/CommandPage.h"
#include "app/mainwindow/MainWindowDialogs.h"
#include "app/mainwindow/RecentDocumentsPane.h"
#include "app/parameters/MODSELECT.h"
#include "app/parameters/PRMGRP2.h"
#include "app/parameters/ParameterCombos.h"
#include "app/startup/Loadscr.h"
#include "comm/CommErrorQuestion.h"
#include "comm/DriveControlWarning.h"
#include "comm/DriveInformationQuestion.h"
#include "comm/MeterSettings.h"
#include "comm/ParameterTransferLog.h"
#include "comm/SignalScaling.h"
#include "comm/forms/Commerr.h"
#include "comm/forms/DriveInfo.h"
#include "comm/forms/DriveMessage.h"
#include "comm/forms/MonitorPanel.h"
#include "comm/forms/OprPanelForm.h"
#include "comm/forms/SetMoni.h"
#include "comm/forms/SignalScalingDialog.h"
#include "comm/forms/StatusDialog.h"
#include "comm/forms/WarningForm.h"
#include "controls/AppStyle.h"
#include "controls/Backstage.h"
#include "controls/ElidedToolButton.h"
#include "controls/Ribbon.h"
#include "controls/uLink.h"
#include "drivedata/DefinitionFileLoader.h"
#include "files/forms/DriveImport.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "platform/uHelp.h"
#include "simulators/SimulatorServices.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace project_test;

namespace
{

// ---- Checking a window, page by page ---------------------------------------

using widget_fit::nameOf;

// The tab widgets and stacked widgets of a window (not a tab widget's own stack).
QList<QWidget*> pageHolders(QWidget* window)
{
    QList<QWidget*> holders;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (qobject_cast<QTabWidget*>(w) ||
            (qobject_cast<QStackedWidget*>(w) && !qobject_cast<QTabWidget*>(w->parentWidget())))
            holders << w;
    }
    return holders;
}

int pageCount(const QWidget* holder)
{
    if (const auto* tabs = qobject_cast<const QTabWidget*>(holder))
        return tabs->count();
    return static_cast<const QStackedWidget*>(holder)->count();
}

QWidget* pageOf(const QWidget* holder, int i)
{
    if (const auto* tabs = qobject_cast<const QTabWidget*>(holder))
        return tabs->widget(i);
    return static_cast<const QStackedWidget*>(holder)->widget(i);
}

int currentPage(const QWidget* holder)
{
    if (const auto* tabs = qobject_cast<const QTabWidget*>(holder))
        return tabs->currentIndex();
    return static_cast<const QStackedWidget*>(holder)->currentIndex();
}

void setPage(QWidget* holder, int i)
{
    if (auto* tabs = qobject_cast<QTabWidget*>(holder))
        tabs->setCurrentIndex(i);
    else
        static_cast<QStackedWidget*>(holder)->setCurrentIndex(i);
}

bool pageOffered(const QWidget* holder, int i)
{
    const auto* tabs = qobject_cast<const QTabWidget*>(holder);
    return !tabs || tabs->isTabVisible(i);
}

QString pageName(const QWidget* holder, int i)
{
    if (const auto* tabs = qobject_cast<const QTabWidget*>(holder))
        return widget_fit::shownText(tabs->tabText(i));
    return nameOf(holder) + u' ' + QString::number(i);
}

// Shows page i of a holder, and the pages of the holders around it that hold it.
void revealPage(QWidget* holder, int i, const QList<QWidget*>& holders)
{
    for (QWidget* outer = holder->parentWidget(); outer; outer = outer->parentWidget()) {
        if (!holders.contains(outer))
            continue;
        for (int p = 0; p < pageCount(outer); ++p)
            if (pageOf(outer, p)->isAncestorOf(holder))
                setPage(outer, p);
    }
    setPage(holder, i);
}

// A widget that shows a text of its own.
bool showsText(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().isEmpty();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return !b->text().isEmpty();
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w);
}

// What the window shows cut as it stands: cut texts, controls that reach
// outside the widget that holds them (a scrolled area's contents may) or that
// a user cannot bring into view, and texts that lie over one another.
QStringList fitFaults(QWidget* window)
{
    QCoreApplication::processEvents();
    QStringList faults = widget_fit::CutTexts(window);
    for (const QString& control : widget_fit::UnreachableControls(window))
        faults << control + QStringLiteral(" cannot be reached");
    QList<QWidget*> widgets{window};
    widgets += window->findChildren<QWidget*>();
    for (const QWidget* w : widgets) {
        if (!w->isVisible())
            continue;
        const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
        if (area && area->viewport() == w)
            continue;
        for (const QString& child : widget_fit::OutsideOf(w))
            faults << child + QStringLiteral(" reaches outside ") + nameOf(w);
        QList<const QWidget*> texts;
        for (const QWidget* child : w->findChildren<const QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible() && showsText(child))
                texts << child;
        for (qsizetype i = 0; i < texts.size(); ++i)
            for (const QString& other : widget_fit::Overlapping(texts[i], texts.mid(i + 1)))
                faults << nameOf(texts[i]) + QStringLiteral(" lies over ") + other;
    }
    return faults;
}

// What a check finds on every page of a shown window; each fault once, with
// the page it shows on. A window with a ribbon is checked with each of the
// ribbon's tabs shown in turn: the ribbon's letters go with every page the
// rest of the window shows at the same time.
using PageCheck = std::function<QStringList(QWidget*)>;

QStringList faultsOnEveryPage(QWidget* window, const PageCheck& check)
{
    QStringList faults;
    QSet<QString> seen;
    const auto note = [&](const QString& where) {
        for (const QString& f : check(window))
            if (!seen.contains(f)) {
                seen.insert(f);
                faults << (where.isEmpty() ? f : f + QStringLiteral(" (on ") + where + u')');
            }
    };
    auto* ribbon = window->findChild<controls::Ribbon*>();
    QList<QWidget*> holders;
    for (QWidget* h : pageHolders(window))
        if (!ribbon || !ribbon->isAncestorOf(h))
            holders << h; // the ribbon's tabs are walked on their own
    std::vector<int> shown;
    for (QWidget* h : holders)
        shown.push_back(currentPage(h));
    const QString shownTab = ribbon ? ribbon->currentTab() : QString();
    QStringList tabs;
    if (ribbon) {
        for (const QString& tab : ribbon->tabNames())
            if (ribbon->isTabVisible(tab))
                tabs << tab;
    }
    if (tabs.isEmpty())
        tabs << QString();
    for (const QString& tab : tabs) {
        QString onTab;
        if (ribbon && !tab.isEmpty()) {
            ribbon->setCurrentTab(tab);
            onTab = ribbon->tabCaption(tab);
        }
        const auto at = [&onTab](const QString& page) {
            return onTab.isEmpty() ? page : onTab + QStringLiteral(", ") + page;
        };
        note(onTab);
        for (QWidget* h : holders) {
            for (int i = 0; i < pageCount(h); ++i) {
                if (!pageOffered(h, i))
                    continue;
                revealPage(h, i, holders);
                note(at(pageName(h, i)));
            }
        }
        for (size_t k = 0; k < shown.size(); ++k)
            setPage(holders[int(k)], shown[k]);
    }
    if (ribbon && !shownTab.isEmpty())
        ribbon->setCurrentTab(shownTab);
    QCoreApplication::processEvents();
    return faults;
}

// ---- Opening the windows ---------------------------------------------------

// The letters two controls of a window claim at once.
QStringList mnemonicClashes(QWidget* window)
{
    QCoreApplication::processEvents();
    return mnemonics::Clashes(window);
}

// The windows checked, and what the check found on each: by default what
// each showed cut, and whether it lay off the screen.
struct FitRecord {
    QStringList checked;
    QStringList faults;
    PageCheck pageCheck = fitFaults;
    bool screenCheck = true;
    void check(QWidget* w)
    {
        checked << nameOf(w);
        for (const QString& f : faultsOnEveryPage(w, pageCheck))
            faults << nameOf(w) + QStringLiteral(": ") + f;
        if (const QString off = widget_fit::OutsideTheScreen(w); screenCheck && !off.isEmpty())
            faults << off;
    }
};

// Checks each window that opens modally, then closes it: the way a case names
// for that window, else as Escape does.
class ModalWindowCheck
{
public:
    using Closer = std::function<void(QWidget*)>;
    ModalWindowCheck(FitRecord& record, std::map<QString, Closer> closers)
        : record_(record), closers_(std::move(closers))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(5);
    }

private:
    void tick()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w == current_) {
            if (w && w == current_ && deadline_.hasExpired()) {
                ADD_FAILURE() << "the modal window stayed open: " << qPrintable(nameOf(w));
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->done(-99);
            }
            return;
        }
        current_ = w;
        deadline_ = QDeadlineTimer(10000);
        record_.check(w);
        const auto found = closers_.find(nameOf(w));
        const Closer closer = found == closers_.end() ? Closer() : found->second;
        // Apart from this tick: what the closing opens waits in loops of its own.
        QTimer::singleShot(0, w, [w, closer] {
            if (closer)
                closer(w);
            else if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
        });
    }

    FitRecord& record_;
    std::map<QString, Closer> closers_;
    QTimer timer_;
    QPointer<QWidget> current_;
    QDeadlineTimer deadline_;
};

class WindowFit;

struct WindowCase {
    const char* name;
    std::function<void(WindowFit&)> open;
    // How a window (by object name) is closed once checked, when not as Escape does.
    std::map<QString, ModalWindowCheck::Closer> closers = {};
};

void PrintTo(const WindowCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowFit : public ProjectStartTest, public ::testing::WithParamInterface<WindowCase>
{
public:
    void SetUp() override
    {
        ProjectStartTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startNewShippedProject());
        window->Dialogs = MainWindowDialogs::Program();
        window->show();
        window->refreshCommandStates();
        // Questions show the program's own boxes, which are checked too.
        RegisterMessagePresenters();
    }
    void TearDown() override
    {
        for (const QString& kind : {messages::kMessageKind, messages::kMessageDialogKind, kDefinitionFileErrorKind})
            modal::unregisterPresenter(kind);
        TLink::SetOpener(nullptr);
        TCustomHelp::SetPageViewer(nullptr);
        SimulatorServices().getHelp = nullptr;
        if (link)
            link->close_communications();
        testDrive.server.reset();
        update.reset();
        UpdateAvailableDialog = nullptr;
        // The windows made on first use over the main window go with it.
        const auto drop = [](auto*& made) {
            delete made;
            made = nullptr;
        };
        drop(WarningForm);
        drop(ERRFORM);
        drop(DriveInformation);
        drop(DriveMsg);
        drop(GroupPRM2);
        ProjectStartTest::TearDown();
    }

    using ProjectStartTest::link;
    using ProjectStartTest::parameterIndex;
    using ProjectStartTest::pickerLite;
    using ProjectStartTest::pickerMax;
    using ProjectStartTest::pickerOmni;
    using ProjectStartTest::window;
    using ProjectStartTest::zendraConnected;

    // Presses a command of the main window.
    void command(const char* name)
    {
        QAction* a = window->command(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }
    // The group editor for a parameter of project drive 1, as the overview
    // opens it; a list shows its longest entry.
    void editParameter(const QString& number)
    {
        Drive_Prm_Array& d = DriveRecord(1);
        d.Parameter_Index_Selected = parameterIndex(1, number);
        ASSERT_GT(d.Parameter_Index_Selected, 0) << qPrintable(number);
        if (!GroupPRM2)
            GroupPRM2 = new TGroupPRM2(window.get());
        GroupPRM2->FillControls(1, &d, false, false);
        if (QComboBox* list = GroupPRM2->ValueList()) {
            int longest = 0;
            for (int k = 1; k < list->count(); ++k)
                if (list->itemText(k).size() > list->itemText(longest).size())
                    longest = k;
            list->setCurrentIndex(longest);
        }
        GroupPRM2->exec();
    }
    // The parameter of project drive 1 whose selection list has the longest entry.
    static QString longestListParameter()
    {
        const Drive_Prm_Array& d = DriveRecord(1);
        QString number;
        qsizetype longest = 0;
        for (int32_t i = 1; i <= d.Number_of_Parameters; ++i) {
            const PRM_Rec* p = d.Parameters[i];
            if (!p || p->Edit_Type % 1000 != 2)
                continue;
            QComboBox list;
            FillParameterSelectionCombo(1, *p, &list, Parameter_Value_Type::Current_Value);
            for (int k = 0; k < list.count(); ++k)
                if (list.itemText(k).size() > longest) {
                    longest = list.itemText(k).size();
                    number = p->Parameter_Number;
                }
        }
        return number;
    }

    // Opens the case's windows and checks each (seen's check) as it shows.
    void checkEveryWindow();

    FitRecord seen;
    LoopbackTestDrive testDrive;
    std::unique_ptr<TUpdateAvailableDialog> update;
};

// "No" to the question whether to save the new project first.
const std::pair<const QString, ModalWindowCheck::Closer> kNoSaving = {
    QStringLiteral("MessageDlg"), [](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::No)->click(); }};

const QString kLongMain = QStringLiteral("The drive's software version differs from the project's");
const QString kLongComment = QStringLiteral(
    "The parameters of the project are written to the drive as far as its software takes them; the parameters "
    "the drive does not have are listed afterwards. Would you like to go on?");

const std::vector<WindowCase>& windowCases()
{
    static const std::vector<WindowCase> cases = {
        {"LoadingScreen",
         [](WindowFit& t) {
             TLOADING screen;
             screen.show();
             t.seen.check(&screen);
         }},
        {"Options", [](WindowFit& t) { t.command("PreferencesButton"); }},
        {"AboutBox", [](WindowFit& t) { t.command("ProgramVersionButton"); }},
        {"RevisionHistory", [](WindowFit& t) { t.command("btnProgramHistory"); }},
        {"DriveDocumentation", [](WindowFit& t) { t.command("DrivePDFButton"); }},
        {"Help",
         [](WindowFit& t) {
             InstallProgramLinks();
             t.command("HelpContentsButton");
         }},
        {"UpdateDialog",
         [](WindowFit& t) {
             t.update = std::make_unique<TUpdateAvailableDialog>(t.window.get());
             UpdateAvailableDialog = t.update.get();
             t.command("AutoUpdateButton");
         }},
        {"DriveSelection", [](WindowFit& t) { t.command("DriveSelectionButton"); }},
        {"ProjectInformation", [](WindowFit& t) { t.command("projectInformationButton"); }},
        {"NewProjectChoice",
         [](WindowFit& t) {
             t.zendraConnected = true;
             t.command("ButtonNewProject");
         },
         {kNoSaving, {QStringLiteral("Project_Information"), EnterProjectInformation()}}},
        {"ApplicationPickerMax", [](WindowFit& t) { t.pickerMax->exec(); }},
        {"ApplicationPickerLite", [](WindowFit& t) { t.pickerLite->exec(); }},
        {"ApplicationPickerOmni", [](WindowFit& t) { t.pickerOmni->exec(); }},
        {"ParameterSearch", [](WindowFit& t) { t.command("ButtonFindParameters"); }},
        {"ModifiedSelection", [](WindowFit&) { ModifiedSelectionDialog().ShowModal(); }},
        {"GroupEditorValue", [](WindowFit& t) { t.editParameter(QStringLiteral("C1-01")); }},
        {"GroupEditorList", [](WindowFit& t) { t.editParameter(t.longestListParameter()); }},
        {"AdvancedEditor",
         [](WindowFit& t) {
             DriveRecord(1).Parameter_Index_Selected = t.parameterIndex(1, QStringLiteral("A1-03"));
             int32_t value = 0;
             ChooseAdvancedParameterValue(1, DriveRecord(1), value);
         }},
        {"DriveConversion", [](WindowFit& t) { t.command("btnConvertProject"); }, {kNoSaving}},
        {"NetworkConfigurator", [](WindowFit& t) { t.command("dxBarButtonNetworkConfig"); }},
        {"MonitorPanel", [](WindowFit& t) { t.command("MonitorButton"); }},
        {"MeterSelection",
         [](WindowFit& t) {
             Meter_Selected = 1;
             TSetMoni dialog(t.window.get());
             dialog.exec();
         }},
        {"SignalScaling",
         [](WindowFit& t) {
             Scale_Mode = kScaleModeMonitor;
             Scale_Signal_Index = 1;
             TSCALE dialog(t.window.get());
             dialog.exec();
         }},
        {"DriveControlWarning",
         [](WindowFit&) {
             RegisterDriveControlWarningPresenter();
             ShowWarningMessage();
         }},
        {"DriveControl",
         [](WindowFit& t) {
             ASSERT_NO_FATAL_FAILURE(t.testDrive.start(*t.link));
             RegisterDriveControlWarningPresenter();
             t.command("OperatorPanelButton");
         },
         {{QStringLiteral("WarningForm"), [](QWidget* w) { static_cast<TWarningForm*>(w)->btnAccept->click(); }}}},
        {"DataTransfer",
         [](WindowFit& t) {
             TStatusDlg progress(t.window.get());
             progress.Init_Show_Status_Bar_Dialog(4, QStringLiteral("Reading parameters from the drive"), false);
             progress.SetBar(1);
             t.seen.check(&progress);
             progress.HideBar();
         }},
        {"WaitMessage",
         [](WindowFit& t) {
             THVMsg wait(t.window.get());
             wait.DisplayMessage(QStringLiteral("Initializing the drive, please wait..."));
             t.seen.check(&wait);
             wait.HideMessage();
         }},
        {"MessageBoxes",
         [](WindowFit&) {
             for (int32_t mode : {0, 1, 3})
                 AskMessageHV(kLongMain, kLongComment, mode);
             MessageDlg(kLongComment, TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel);
             ShowErrorMessage(kLongMain);
         }},
        {"TransferInformation",
         [](WindowFit& t) {
             auto log = std::make_shared<TParameterTransferLog>();
             log->Project = {QStringLiteral("TVM"), QStringLiteral("1010"), QStringLiteral("TVM-2A0012"),
                             QStringLiteral("V/f")};
             log->Target = {QStringLiteral("TVM"), QStringLiteral("1020"), QStringLiteral("TVM-4A0018"),
                            QStringLiteral("Open Loop Vector")};
             TDriveMsg w(t.window.get());
             w.ShowLog(log);
         }},
        {"CommunicationError",
         [](WindowFit&) {
             RegisterCommErrorPresenter();
             AskCommErrorQuestion({QStringLiteral("Timeout: No message received from the drive!"), 0, 1, {}});
         }},
        {"DriveScanResults",
         [](WindowFit&) {
             RegisterDriveInformationPresenter();
             show_drive_information_window(QStringLiteral("Tivera Max"), QStringLiteral("1010"),
                                           QStringLiteral("TVM-4A0018"), QStringLiteral("Open Loop Vector"), 0);
         }},
        {"ImportInformation",
         [](WindowFit& t) {
             ShowImportInformation(QStringLiteral("Import Drive File"),
                                   QStringLiteral("Would you like to import the drive found in the file?"),
                                   QStringLiteral("Tivera Max"), QStringLiteral("1010"), QStringLiteral("TVM-4A0018"),
                                   QStringLiteral("Open Loop Vector"), kLongComment, t.window.get());
         }},
    };
    return cases;
}

TEST_P(WindowFit, EveryTextShowsWhole)
{
    checkEveryWindow();
}

// Alt and a letter presses the one control whose caption carries that letter.
TEST_P(WindowFit, NoLetterIsClaimedTwice)
{
    seen.pageCheck = mnemonicClashes;
    seen.screenCheck = false;
    checkEveryWindow();
}

void WindowFit::checkEveryWindow()
{
    const WindowCase& c = GetParam();
    {
        ModalWindowCheck modal(seen, c.closers);
        ASSERT_NO_FATAL_FAILURE(c.open(*this));
        QCoreApplication::processEvents();
    }
    // Windows that stay open beside the main window.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != window.get() && w->isVisible() && w->windowType() != Qt::ToolTip) {
            seen.check(w);
            w->close();
        }
    }
    EXPECT_FALSE(seen.checked.isEmpty()) << "no window opened";
    EXPECT_EQ(seen.faults, QStringList()) << qPrintable(seen.checked.join(QStringLiteral(", ")));
}


// The commands of the ribbon's shown tab that a user cannot reach as they
// stand: neither the command's button nor its folded group's button lies
// whole in the window.
QStringList unreachableRibbonCommands(controls::Ribbon& ribbon)
{
    QStringList faults;
    for (controls::RibbonGroup* g : ribbon.groups(ribbon.currentTab()))
        for (QAction* a : g->commands()) {
            if (!a->isVisible())
                continue;
            const QToolButton* button = g->buttonFor(a);
            const QToolButton* fold = g->foldButton();
            const bool inMenu = fold->isVisible() && fold->menu() && fold->menu()->actions().contains(a);
            const QToolButton* shown = button->isVisible() ? button : fold;
            if (!(button->isVisible() || inMenu) || !widget_fit::LiesWhole(shown))
                faults << widget_fit::shownText(a->text());
        }
    return faults;
}

// The main window on the run's screen, with a new project: it lies on it,
// each page of command links wraps its links to the width the window gives
// it, the ribbon's commands lie in it and the status bar cuts what it must.
class MainWindowFit : public ProjectStartTest
{
protected:
    void SetUp() override
    {
        ProjectStartTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startNewShippedProject());
        window->show();
        QCoreApplication::processEvents(); // the window takes the screen when it has shown
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        if (link)
            link->close_communications();
        testDrive.server.reset();
        ProjectStartTest::TearDown();
    }
    // What a check finds on each ribbon tab shown in turn, and on the backstage page.
    QStringList onEveryTab(const std::function<QStringList()>& check)
    {
        QStringList faults;
        controls::Ribbon* ribbon = window->RibbonMenu();
        for (const QString& tab : ribbon->tabNames()) {
            if (!ribbon->isTabVisible(tab))
                continue;
            ribbon->setCurrentTab(tab);
            QCoreApplication::processEvents();
            for (const QString& f : check())
                faults << ribbon->tabCaption(tab) + QStringLiteral(": ") + f;
        }
        return faults;
    }

    LoopbackTestDrive testDrive;
};

QStringList commandLinkFaults(const TCommandPage* page)
{
    QStringList faults = widget_fit::CutTexts(page);
    QList<const QWidget*> links;
    for (const QToolButton* b : page->findChildren<const QToolButton*>())
        if (b->isVisible())
            links << b;
    for (qsizetype i = 0; i < links.size(); ++i)
        for (const QString& other : widget_fit::Overlapping(links[i], links.mid(i + 1)))
            faults << nameOf(links[i]) + QStringLiteral(" lies over ") + other;
    return faults;
}

TEST_F(MainWindowFit, LiesOnTheScreenAndItsCommandPagesFitItsWidth)
{
    EXPECT_EQ(widget_fit::OutsideTheScreen(window.get()), QString());

    window->ShowBackstage(true);
    window->BackstageView()->setActiveTab(kBackstageHelpTab);
    QCoreApplication::processEvents();
    int checked = 0;
    for (const TCommandPage* page : window->findChildren<TCommandPage*>())
        if (page->isVisible()) {
            ++checked;
            EXPECT_EQ(commandLinkFaults(page), QStringList()) << qPrintable(page->objectName());
        }
    window->ShowBackstage(false);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("ParameterTabs"));
    ASSERT_TRUE(tabs);
    for (int i = 0; i < tabs->count(); ++i) {
        const auto* page = tabs->widget(i)->findChild<TCommandPage*>();
        if (!page)
            continue;
        tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
        ++checked;
        EXPECT_EQ(commandLinkFaults(page), QStringList()) << qPrintable(page->objectName());
    }
    EXPECT_GE(checked, 2);
}

TEST_F(MainWindowFit, EveryRibbonCommandLiesInTheWindowWithItsCaptionWhole)
{
    controls::Ribbon* ribbon = window->RibbonMenu();
    const QStringList faults = onEveryTab([ribbon] {
        return unreachableRibbonCommands(*ribbon) + widget_fit::CutTexts(ribbon);
    });
    EXPECT_EQ(faults, QStringList()) << window->width() << " x " << window->height();
}

// With each ribbon tab shown, on every page of the window shown with it (the
// start area's pages, the report panel's, the backstage's).
TEST_F(MainWindowFit, NoLetterIsClaimedTwiceOnAnyPage)
{
    EXPECT_EQ(faultsOnEveryPage(window.get(), mnemonicClashes), QStringList());
}

TEST_F(MainWindowFit, TheStatusBarCutsTheDriveTextAtItsEnd)
{
    // In the program's look (its status items are bold), online with a drive
    // that runs: the bar shows RUN and RDY beside the connection.
    window->setStyleSheet(controls::applicationStyleSheet());
    ASSERT_NO_FATAL_FAILURE(testDrive.start(*link, QStringLiteral("running = yes")));
    Drive_Prm_Array& d = DriveRecord(1);
    ASSERT_GE(d.inv_status_addr_monitor_index, 1);
    d.Monitors[d.inv_status_addr_monitor_index]->Actual_Value = 0x0041;
    window->StatusBarInfoUpdateTimer();
    QCoreApplication::processEvents();
    const auto* run = window->findChild<QLabel*>(QStringLiteral("stDriveRunLabel"));
    ASSERT_TRUE(run && run->isVisible());

    const auto* info = window->findChild<controls::ElidedToolButton*>(QStringLiteral("stDriveInfoLabel"));
    ASSERT_TRUE(info && info->isVisible());
    const QString whole = info->text();
    const QString shown = info->shownText();
    EXPECT_TRUE(whole.startsWith(QStringLiteral("Tivera Max "))) << qPrintable(whole);
    EXPECT_TRUE(shown == whole || (shown.endsWith(QStringLiteral("\u2026")) && whole.startsWith(shown.chopped(1))))
        << qPrintable(shown);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Tiv"))) << qPrintable(shown);
    // What it shows fits it.
    const int chrome = info->sizeHint().width() - info->fontMetrics().horizontalAdvance(whole);
    EXPECT_LE(info->fontMetrics().horizontalAdvance(shown) + chrome, info->width()) << qPrintable(shown);
    EXPECT_TRUE(widget_fit::LiesWhole(info));
}

INSTANTIATE_TEST_SUITE_P(, WindowFit, ::testing::ValuesIn(windowCases()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

} // namespace
