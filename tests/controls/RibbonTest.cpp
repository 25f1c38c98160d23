/*
 * Checks a ribbon of tabs, groups and command buttons, and a backstage of pages and commands, by
 * driving real widgets. A ribbon is built in a fixed order: the tab, then groups under that tab's
 * name, then actions in a group, which makes the buttons that are read back. The actions belong to
 * the tests, not to the ribbon. Tests that measure a layout show the ribbon and process events
 * first, because Qt carries out layout work through posted events. ThreeGroups is the shared
 * set-up for the two tests in which groups change form to fit the width.
 */
#include "controls/Ribbon.h"
#include "controls/Backstage.h"

#include "controls/AppStyle.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

using controls::Backstage;
using controls::Ribbon;
using controls::RibbonButtonSize;

// A button mirrors its action: the requested size fixes its text style and icon size, while
// enabling and visibility follow the action afterwards, and a click on the button comes out as the
// action's signal.
TEST(Ribbon, ButtonsFollowTheirActions)
{
    Ribbon ribbon;
    ribbon.addTab(QStringLiteral("TabFile"), QStringLiteral("HOME"));
    controls::RibbonGroup* group =
        ribbon.addGroup(QStringLiteral("TabFile"), QStringLiteral("grpProject"), QStringLiteral("Project"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(ribbon.group(QStringLiteral("TabFile"), QStringLiteral("grpProject")), group);
    EXPECT_EQ(ribbon.group(QStringLiteral("TabFile"), QStringLiteral("none")), nullptr);
    // A group needs an existing tab: an unknown tab name gives null, and no tab is made for it.
    EXPECT_EQ(ribbon.addGroup(QStringLiteral("NoTab"), QStringLiteral("g"), QString()), nullptr);

    // The actions are declared after the ribbon, so they are destroyed before it; a dying QAction
    // takes itself out of the widgets it was added to.
    QAction open(QStringLiteral("&Open"));
    QAction save(QStringLiteral("&Save"));
    QToolButton* large = group->addAction(&open, RibbonButtonSize::Large);
    QToolButton* small = group->addAction(&save, RibbonButtonSize::Small);
    EXPECT_EQ(large->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(large->iconSize(), QSize(32, 32));
    EXPECT_EQ(small->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(small->iconSize(), QSize(16, 16));

    open.setEnabled(false);
    EXPECT_FALSE(large->isEnabled());
    save.setVisible(false);
    // The ribbon is not shown in this test, so isVisible would be false whatever the action says;
    // isVisibleTo asks whether the button would show along with the ribbon.
    EXPECT_FALSE(small->isVisibleTo(&ribbon));
    save.setVisible(true);
    EXPECT_TRUE(small->isVisibleTo(&ribbon));

    int triggered = 0;
    QObject::connect(&save, &QAction::triggered, [&] { ++triggered; });
    // The small button is clicked because the large one is still disabled, and click() does
    // nothing on a disabled button.
    small->click();
    EXPECT_EQ(triggered, 1);
}

TEST(Ribbon, TheTabsShowWholeWhicheverIsChosen)
{
    // The chosen tab is drawn in bold: the row must not grow with it.
    Ribbon ribbon;
    // Set before anything is measured, so that the widths below are those of the styled row.
    ribbon.setStyleSheet(controls::applicationStyleSheet());
    for (const char* caption : {"HOME", "PARAMETERS", "STARTUP", "TOOLS", "HELP"})
        ribbon.addTab(QString::fromLatin1(caption), QString::fromLatin1(caption));
    ribbon.resize(1600, 140);
    ribbon.show();
    // Found by object name, so renaming the tab bar stops this test and the arrow key check
    // further down.
    auto* bar = ribbon.findChild<QTabBar*>(QStringLiteral("RibbonTabBar"));
    ASSERT_NE(bar, nullptr);
    QCoreApplication::processEvents();
    // The bold width of a caption is the least width for its tab, chosen or not. A tab that has
    // this room needs no more when it becomes the current one.
    QFont boldFont = bar->font();
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    const int width = bar->width();
    for (const QString& tab : ribbon.tabNames()) {
        ribbon.setCurrentTab(tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->width(), width) << qPrintable(tab);
        for (int i = 0; i < bar->count(); ++i) {
            // QRect::right() is the last pixel inside the rectangle: a tab at 0 that is 60 wide
            // gives 59, so a tab flush with the bar's edge passes.
            EXPECT_LE(bar->tabRect(i).right(), bar->width()) << qPrintable(tab);
            EXPECT_GE(bar->tabRect(i).width(), bold.horizontalAdvance(bar->tabText(i))) << qPrintable(tab);
        }
        // QTabBar keeps its scroll arrows as tool button children even when they are not needed,
        // so the check is for visibility and not for existence.
        for (const QToolButton* arrow : bar->findChildren<QToolButton*>())
            EXPECT_FALSE(arrow->isVisible()) << "scroll arrows at " << qPrintable(tab);
    }
}

// The expected break is the one whose longer line has the fewest characters: "Modified" over
// "Parameters (Std)" gives 16, while a break before "(Std)" would give 19. For "Start a New
// Project" two breaks tie at 11, and the earlier one is expected. A single word has no place to
// break.
TEST(Ribbon, ALargeButtonsCaptionOfSeveralWordsTakesTwoLines)
{
    Ribbon ribbon;
    ribbon.addTab(QStringLiteral("TabFile"), QStringLiteral("HOME"));
    controls::RibbonGroup* group = ribbon.addGroup(QStringLiteral("TabFile"), QStringLiteral("g"), QString());
    QAction project(QStringLiteral("New Project"));
    QAction open(QStringLiteral("&Open"));
    QAction modified(QStringLiteral("Modified Parameters (Std)"));
    // Called without a size, addAction makes a large button, as the two-line captions show.
    EXPECT_EQ(group->addAction(&project)->text(), QStringLiteral("New\nProject"));
    EXPECT_EQ(group->addAction(&open)->text(), QStringLiteral("&Open")); // its access letter underlined
    EXPECT_EQ(group->addAction(&modified)->text(), QStringLiteral("Modified\nParameters (Std)"));
    // The button already exists here, so its caption must be broken again when the action's text
    // changes.
    project.setText(QStringLiteral("Start a New Project"));
    EXPECT_EQ(group->buttonFor(&project)->text(), QStringLiteral("Start a\nNew Project"));
    // A small button keeps its caption on one line.
    QAction small(QStringLiteral("Mobile Backup"));
    EXPECT_EQ(group->addAction(&small, RibbonButtonSize::Small)->text(), QStringLiteral("Mobile Backup"));
}

TEST(Ribbon, ANarrowRowScrollsAndKeepsEveryCaptionWhole)
{
    // Groups of one command each: folded, such a group would be no narrower.
    Ribbon ribbon;
    ribbon.setStyleSheet(controls::applicationStyleSheet());
    ribbon.addTab(QStringLiteral("TabFile"), QStringLiteral("HOME"));
    // QAction can be neither copied nor moved, so the vector holds pointers, and each action keeps
    // its address while the vector grows.
    std::vector<std::unique_ptr<QAction>> actions;
    std::vector<controls::RibbonGroup*> groups;
    for (int i = 0; i < 16; ++i) {
        actions.push_back(std::make_unique<QAction>(QStringLiteral("Parameter Operations %1").arg(i)));
        groups.push_back(ribbon.addGroup(QStringLiteral("TabFile"), QStringLiteral("g%1").arg(i), QStringLiteral("G")));
        groups.back()->addAction(actions.back().get());
    }
    // The row does not make the window wider than the screen...
    EXPECT_LT(ribbon.minimumSizeHint().width(), 800);
    ribbon.resize(800, 200);
    ribbon.show();
    QCoreApplication::processEvents();
    // ...and its buttons keep their whole captions: the page scrolls sideways instead.
    for (size_t i = 0; i < actions.size(); ++i) {
        // The size hint could itself be too small, so the text width is checked as well.
        // "Parameter Operations 10" breaks before "Operations", which makes "Operations 10" its
        // longer line; for the one-digit captions this bound is slightly stricter than their own
        // text.
        const auto& a = actions[i];
        const QToolButton* b = groups[i]->buttonFor(a.get());
        EXPECT_GE(b->width(), b->sizeHint().width()) << qPrintable(a->text());
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(QStringLiteral("Operations 10")));
    }
    auto* scroller = ribbon.findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    EXPECT_TRUE(scroller->horizontalScrollBar()->isVisible());
    // The horizontal scroll bar takes its height from the scroll area. What is left must still
    // hold a whole group, or the buttons would be cut off at the bottom.
    EXPECT_GE(scroller->viewport()->height(), groups.front()->sizeHint().height());
}

// A ribbon of three groups of three large commands each, the letters A to I.
struct ThreeGroups {
    Ribbon ribbon;
    // Three actions in a row belong to one group: actions[3 * g + c] is command c of groups[g], so
    // actions[4] is Echo in groups[1].
    std::vector<std::unique_ptr<QAction>> actions;
    // Borrowed pointers, valid only while the ribbon lives.
    std::vector<controls::RibbonGroup*> groups;
    ThreeGroups()
    {
        ribbon.setStyleSheet(controls::applicationStyleSheet());
        ribbon.addTab(QStringLiteral("TabFile"), QStringLiteral("HOME"));
        // Each access letter occurs once, so Alt with a letter can mean only one command.
        const char* captions[] = {"&Alpha Command", "&Bravo Command", "&Charlie Command",
                                  "&Delta Command", "&Echo Command",  "&Foxtrot Command",
                                  "&Golf Command",  "&Hotel Command", "&India Command"};
        for (int g = 0; g < 3; ++g) {
            groups.push_back(ribbon.addGroup(QStringLiteral("TabFile"), QStringLiteral("g%1").arg(g),
                                             QStringLiteral("Group %1").arg(g)));
            for (int c = 0; c < 3; ++c) {
                actions.push_back(std::make_unique<QAction>(QString::fromLatin1(captions[3 * g + c])));
                groups.back()->addAction(actions.back().get());
            }
        }
    }
    // The width the ribbon needs with the groups in these forms.
    int widthWith(controls::RibbonGroupForm a, controls::RibbonGroupForm b, controls::RibbonGroupForm c)
    {
        // The forms are forced here and not put back. A caller that wants the ribbon's own choice
        // must resize it afterwards with showAt.
        groups[0]->setForm(a);
        groups[1]->setForm(b);
        groups[2]->setForm(c);
        QCoreApplication::processEvents();
        // The tab's page carries the tab's name as its object name. Its minimum width, read once
        // the posted layout requests are done, is the narrowest room in which these forms fit.
        return ribbon.findChild<QWidget*>(QStringLiteral("TabFile"))->minimumSizeHint().width();
    }
    void showAt(int width)
    {
        // show() does nothing on a widget that is already visible, so this serves both for the
        // first display and for later resizes.
        ribbon.resize(width, 200);
        ribbon.show();
        QCoreApplication::processEvents();
    }
};

TEST(Ribbon, ANarrowRibbonGivesItsGroupsSmallButtonsThenFoldsThemFromTheRight)
{
    using F = controls::RibbonGroupForm;
    ThreeGroups r;
    // Shown before measuring, so that the style sheet has been applied to the widgets, and wide
    // enough to leave room to spare.
    r.showAt(2000);
    // The widths depend on font and style, so they are measured and not written as numbers. Each
    // is the exact limit of one stage, where the ribbon must still choose that stage and not the
    // next narrower one.
    const int designed = r.widthWith(F::AsDesigned, F::AsDesigned, F::AsDesigned);
    const int lastSmall = r.widthWith(F::AsDesigned, F::AsDesigned, F::Small);
    const int allSmall = r.widthWith(F::Small, F::Small, F::Small);
    const int lastFolded = r.widthWith(F::Small, F::Small, F::Folded);
    // Were two stages equally wide, two of the cases below would demand different forms at the
    // same width.
    ASSERT_LT(lastSmall, designed);
    ASSERT_LT(lastFolded, allSmall);
    struct Case {
        int width;
        std::vector<F> forms;
    };
    // The measuring above left the groups small and folded, so the first case also checks that
    // they return to their designed form.
    const std::vector<Case> cases = {
        {designed, {F::AsDesigned, F::AsDesigned, F::AsDesigned}},
        {lastSmall, {F::AsDesigned, F::AsDesigned, F::Small}},
        {allSmall, {F::Small, F::Small, F::Small}},
        {lastFolded, {F::Small, F::Small, F::Folded}},
    };
    for (const Case& c : cases) {
        r.showAt(c.width);
        for (int g = 0; g < 3; ++g)
            EXPECT_EQ(r.groups[g]->form(), c.forms[g]) << "group " << g << " at " << c.width;
        // Every command lies in the ribbon: on its button, or in its folded group's menu.
        for (controls::RibbonGroup* g : r.groups) {
            for (QAction* a : g->commands()) {
                // The button through which the user reaches this command.
                const QToolButton* shown = g->form() == F::Folded ? g->foldButton() : g->buttonFor(a);
                EXPECT_TRUE(shown->isVisible()) << qPrintable(a->text()) << " at " << c.width;
                // isVisible stays true for a button that is clipped or scrolled out of sight, so
                // its rectangle is checked in the ribbon's coordinates too.
                EXPECT_TRUE(r.ribbon.rect().contains(QRect(shown->mapTo(&r.ribbon, QPoint()), shown->size())))
                    << qPrintable(a->text()) << " at " << c.width;
            }
            if (g->form() == F::Folded) {
                // The lists compare by pointer and order: the menu must offer the group's own
                // actions, in the same sequence.
                EXPECT_EQ(g->foldButton()->menu()->actions(), g->commands());
            }
        }
    }
    // Wide again, the groups are as designed.
    r.showAt(designed + 200);
    for (controls::RibbonGroup* g : r.groups)
        EXPECT_EQ(g->form(), F::AsDesigned);
}

TEST(Ribbon, AltAndALetterPressesTheCommandFoldedOrNot)
{
    using F = controls::RibbonGroupForm;
    ThreeGroups r;
    r.showAt(2000);
    const int lastFolded = r.widthWith(F::Small, F::Small, F::Folded);
    r.showAt(lastFolded);
    r.ribbon.activateWindow();
    // Qt matches shortcuts only in the active window, so the key presses below would go unheard
    // without this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&r.ribbon));
    // Hotel is in the third group, and its letter tests a folded command only if that group really
    // is folded.
    ASSERT_EQ(r.groups[2]->form(), F::Folded);
    QStringList pressed;
    for (const auto& a : r.actions)
        QObject::connect(a.get(), &QAction::triggered, [&pressed, text = a->text()] { pressed << text; });
    r.actions[4]->setEnabled(false); // &Echo
    // Alpha last: a shown button is pressed a moment later (a folded command at once), so Alpha comes after Echo's.
    for (Qt::Key key : {Qt::Key_B, Qt::Key_E, Qt::Key_H, Qt::Key_A})
        QTest::keyClick(&r.ribbon, key, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressed.contains(QStringLiteral("&Alpha Command")); }));
    // Arrival order is not part of the check: Hotel, pressed at once from its folded group, may
    // come before Bravo.
    pressed.sort();
    EXPECT_EQ(pressed, (QStringList{QStringLiteral("&Alpha Command"), QStringLiteral("&Bravo Command"),
                                    QStringLiteral("&Hotel Command")}));
}

TEST(Ribbon, HidingTheCurrentTabMovesToAVisibleOne)
{
    Ribbon ribbon;
    for (const char* name : {"TabFile", "TabEdit", "TabHelp"})
        ribbon.addTab(QString::fromLatin1(name), QString::fromLatin1(name));
    EXPECT_EQ(ribbon.currentTab(), QStringLiteral("TabFile"));
    int changes = 0;
    QObject::connect(&ribbon, &Ribbon::currentTabChanged, [&] { ++changes; });
    // After this call either remaining tab may be current; after the next only TabHelp is left. So
    // the test does not depend on which neighbour is chosen, and the change count is only given a
    // lower limit.
    ribbon.setTabVisible(QStringLiteral("TabFile"), false);
    ribbon.setTabVisible(QStringLiteral("TabEdit"), false);
    EXPECT_EQ(ribbon.currentTab(), QStringLiteral("TabHelp"));
    EXPECT_FALSE(ribbon.isTabVisible(QStringLiteral("TabFile")));
    ribbon.setCurrentTab(QStringLiteral("TabFile")); // hidden: stays
    EXPECT_EQ(ribbon.currentTab(), QStringLiteral("TabHelp"));
    EXPECT_GE(changes, 1);
    ribbon.setTabVisible(QStringLiteral("TabFile"), true);
    ribbon.setCurrentTab(QStringLiteral("TabFile"));
    EXPECT_EQ(ribbon.currentTab(), QStringLiteral("TabFile"));
    // TabEdit is still hidden here: tabNames lists hidden tabs too, in the order they were added.
    EXPECT_EQ(ribbon.tabNames(),
              (QStringList{QStringLiteral("TabFile"), QStringLiteral("TabEdit"), QStringLiteral("TabHelp")}));
    // The arrow keys on the row of tabs pass the hidden tab by.
    auto* row = ribbon.findChild<QTabBar*>(QStringLiteral("RibbonTabBar"));
    ASSERT_TRUE(row);
    // The row stands on TabFile, so one step to the right must skip the hidden TabEdit and land on
    // TabHelp.
    QTest::keyClick(row, Qt::Key_Right);
    EXPECT_EQ(ribbon.currentTab(), QStringLiteral("TabHelp"));
}

TEST(Ribbon, TheFileButtonAsksForTheBackstage)
{
    Ribbon ribbon;
    int asked = 0;
    QObject::connect(&ribbon, &Ribbon::fileButtonClicked, [&] { ++asked; });
    // The click comes out as one signal, for the holder of the ribbon to act on.
    ribbon.fileButton()->click();
    EXPECT_EQ(asked, 1);
}

TEST(Backstage, TabsAndCommands)
{
    Backstage stage;
    QAction newProject(QStringLiteral("New"));
    // addCommand takes no name of its own. The item is looked up later by the action's object
    // name, so that is set before the call.
    newProject.setObjectName(QStringLiteral("dxbtnNew"));
    stage.addCommand(&newProject);
    // Declared after the stage so that they are destroyed first. A page that has become a child of
    // the stage would otherwise be deleted by it as well, though it lives on the stack.
    QWidget openPage, savePage, toolsPage;
    stage.addTab(QStringLiteral("bvtsOpen"), QStringLiteral("Open"), &openPage);
    stage.addTab(QStringLiteral("bvtsSave"), QStringLiteral("Save"), &savePage);
    stage.addTab(QStringLiteral("bvtsTools"), QStringLiteral("Tools"), &toolsPage);
    EXPECT_EQ(stage.activeTab(), QStringLiteral("bvtsOpen")); // the first tab
    EXPECT_EQ(stage.tabPage(QStringLiteral("bvtsSave")), &savePage);

    QStringList changed;
    QObject::connect(&stage, &Backstage::activeTabChanged, [&](const QString& n) { changed << n; });
    stage.setActiveTab(QStringLiteral("bvtsSave"));
    EXPECT_EQ(stage.activeTab(), QStringLiteral("bvtsSave"));
    EXPECT_EQ(changed, QStringList{QStringLiteral("bvtsSave")});

    // A request for a hidden tab, or below for a disabled one, is ignored: the active tab stays
    // Save.
    stage.setItemVisible(QStringLiteral("bvtsTools"), false);
    stage.setActiveTab(QStringLiteral("bvtsTools"));
    EXPECT_EQ(stage.activeTab(), QStringLiteral("bvtsSave"));
    stage.setItemEnabled(QStringLiteral("bvtsOpen"), false);
    EXPECT_FALSE(stage.isItemEnabled(QStringLiteral("bvtsOpen")));
    stage.setActiveTab(QStringLiteral("bvtsOpen"));
    EXPECT_EQ(stage.activeTab(), QStringLiteral("bvtsSave"));

    int created = 0;
    QObject::connect(&newProject, &QAction::triggered, [&] { ++created; });
    static_cast<QToolButton*>(stage.item(QStringLiteral("dxbtnNew")))->click();
    EXPECT_EQ(created, 1);
    // Hiding a command's item hides the action itself, so anything else that shows this action
    // loses it too.
    stage.setItemVisible(QStringLiteral("dxbtnNew"), false);
    EXPECT_FALSE(newProject.isVisible());
    EXPECT_FALSE(stage.isItemVisible(QStringLiteral("dxbtnNew")));
}

} // namespace
