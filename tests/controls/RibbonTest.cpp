#include "controls/Backstage.h"
#include "controls/Ribbon.h"

#include <QAction>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using controls::Backstage;
using controls::Ribbon;
using controls::RibbonButtonSize;

TEST(Ribbon, ButtonsFollowTheirActions)
{
    Ribbon ribbon;
    ribbon.addTab(QStringLiteral("TabFile"), QStringLiteral("HOME"));
    controls::RibbonGroup* group = ribbon.addGroup(QStringLiteral("TabFile"), QStringLiteral("grpProject"),
                                                   QStringLiteral("Project"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(ribbon.group(QStringLiteral("TabFile"), QStringLiteral("grpProject")), group);
    EXPECT_EQ(ribbon.group(QStringLiteral("TabFile"), QStringLiteral("none")), nullptr);
    EXPECT_EQ(ribbon.addGroup(QStringLiteral("NoTab"), QStringLiteral("g"), QString()), nullptr);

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
    EXPECT_FALSE(small->isVisibleTo(&ribbon));
    save.setVisible(true);
    EXPECT_TRUE(small->isVisibleTo(&ribbon));

    int triggered = 0;
    QObject::connect(&save, &QAction::triggered, [&] { ++triggered; });
    small->click();
    EXPECT_EQ(triggered, 1);
}

TEST(Ribbon, HidingTheCurrentTabMovesToAVisibleOne)
{
    Ribbon ribbon;
    for (const char* name : {"TabFile", "TabEdit", "TabHelp"})
        ribbon.addTab(QString::fromLatin1(name), QString::fromLatin1(name));
    EXPECT_EQ(ribbon.currentTab(), QStringLiteral("TabFile"));
    int changes = 0;
    QObject::connect(&ribbon, &Ribbon::currentTabChanged, [&] { ++changes; });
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
    EXPECT_EQ(ribbon.tabNames(), (QStringList{QStringLiteral("TabFile"), QStringLiteral("TabEdit"), QStringLiteral("TabHelp")}));
}

TEST(Ribbon, TheFileButtonAsksForTheBackstage)
{
    Ribbon ribbon;
    int asked = 0;
    QObject::connect(&ribbon, &Ribbon::fileButtonClicked, [&] { ++asked; });
    ribbon.fileButton()->click();
    EXPECT_EQ(asked, 1);
}

TEST(Backstage, TabsAndCommands)
{
    Backstage stage;
    QAction newProject(QStringLiteral("New"));
    newProject.setObjectName(QStringLiteral("dxbtnNew"));
    stage.addCommand(&newProject);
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
    stage.setItemVisible(QStringLiteral("dxbtnNew"), false);
    EXPECT_FALSE(newProject.isVisible());
    EXPECT_FALSE(stage.isItemVisible(QStringLiteral("dxbtnNew")));
}

} // namespace
