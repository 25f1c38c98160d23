// The six simulator windows as a user sees them, in the program's style sheet
// and with its links: every text fits its widget on every page and no other
// widget is painted over it, no page cuts its controls, the pump control
// caption lies clear of the drawing, and on the run's screen the window, its
// keypad and its information window open on the screen with every control
// within reach (scrolled where the screen is smaller than the window). No two
// controls of a simulator window, its keypad or its information window claim
// one access letter.

#include "MnemonicClashes.h"
#include "ProgramStyleSheet.h"
#include "SimulatorScenario.h"
#include "WidgetFit.h"

#include "controls/ScrollingSheet.h"
#include "simulators/Keypad.h"
#include "simulators/SimInfo.h"
#include "simulators/SimulatorServices.h"
#include "simulators/SimulatorWindows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// The links the program's windows offer: "Supported Functions" and "Help".
struct ProgramLinks {
    ProgramLinks()
    {
        SimulatorServices().showInformation = [](int32_t) {};
        SimulatorServices().getHelp = [](const QString&) {};
    }
    ~ProgramLinks()
    {
        SimulatorServices().showInformation = nullptr;
        SimulatorServices().getHelp = nullptr;
    }
    ProgramLinks(const ProgramLinks&) = delete;
    ProgramLinks& operator=(const ProgramLinks&) = delete;
};

// The letters claimed twice on each page of a window's page control (all of it when it has none).
QStringList clashesOnEveryPage(QWidget& window, QTabWidget* pages)
{
    QStringList clashes;
    window.show();
    QCoreApplication::processEvents();
    for (int i = 0; pages && i < pages->count(); ++i) {
        if (!pages->isTabVisible(i))
            continue;
        pages->setCurrentIndex(i);
        QCoreApplication::processEvents();
        for (const QString& c : mnemonics::Clashes(&window))
            clashes << widget_fit::shownText(pages->tabText(i)) + QStringLiteral(": ") + c;
    }
    if (!pages)
        clashes = mnemonics::Clashes(&window);
    window.close();
    return clashes;
}

template <typename Form> QStringList FormClashes()
{
    pump_fixture::FixtureDrive parameters;
    TSimulatorUnit unit{Form::WindowTraits().Kind};
    TModelScheduler timers;
    Form form{&unit, &timers};
    return clashesOnEveryPage(form, form.PageControl1);
}

// The texts of a window that a cable or wire of its picture runs through
// (drawn as wide as the picture draws them), each as "name: "text"".
QStringList textsCrossedByCables(const TSimulatorForm& window, const TSimulatorLayout& layout)
{
    struct Line {
        const std::vector<QPoint>* path;
        int width;
    };
    std::vector<Line> lines{{&layout.Cable, 5}};
    for (const std::vector<QPoint>& cable : layout.Cables)
        lines.push_back({&cable, 5});
    for (const TWirePlacement& wire : layout.Wires)
        lines.push_back({&wire.Path, 3});
    auto runsThrough = [&lines](const QRect& extent) {
        for (const Line& line : lines)
            for (std::size_t k = 1; k < line.path->size(); ++k) {
                const int half = line.width / 2 + 1;
                const QRect stroke = QRect((*line.path)[k - 1], (*line.path)[k]).normalized();
                if (stroke.adjusted(-half, -half, half, half).intersects(extent))
                    return true;
            }
        return false;
    };
    // The cables lie on the sheet, which may be scrolled in the window.
    const QPoint sheet = window.Sheet->mapTo(&window, QPoint(0, 0));
    QStringList crossed;
    for (const QWidget* w : window.findChildren<const QWidget*>()) {
        const QRect extent = widget_fit::textExtent(w).translated(-sheet);
        if (w->isVisible() && !extent.isEmpty() && runsThrough(extent))
            crossed << widget_fit::describe(w, widget_fit::shownTextOf(w));
    }
    return crossed;
}

template <typename Form> void EveryPageFits(const char* window, const TSimulatorLayout& layout)
{
    const ProgramStyleSheet look;
    const ProgramLinks links;
    pump_fixture::FixtureDrive parameters;
    TSimulatorUnit unit{Form::WindowTraits().Kind};
    TModelScheduler timers;
    Form form{&unit, &timers};
    form.show();
    EXPECT_EQ(widget_fit::OutsideTheScreen(&form), QString()) << window;
    QTabWidget* pages = form.PageControl1;
    for (int i = 0; i < pages->count(); ++i) {
        if (!pages->isTabVisible(i))
            continue;
        pages->setCurrentIndex(i);
        QCoreApplication::processEvents();
        const std::string page =
            std::string(window) + ", page " + widget_fit::shownText(pages->tabText(i)).toStdString();
        EXPECT_EQ(widget_fit::CutTexts(&form), QStringList()) << page;
        EXPECT_EQ(widget_fit::CutOffTexts(&form), QStringList()) << page;
        EXPECT_EQ(widget_fit::CoveredTexts(&form), QStringList()) << page;
        EXPECT_EQ(textsCrossedByCables(form, layout), QStringList()) << page;
        EXPECT_EQ(widget_fit::OutsideOf(pages->widget(i)), QStringList()) << page;
        EXPECT_EQ(widget_fit::UnreachableControls(&form), QStringList()) << page;
    }

    // The caption lies over no part of the drawing (only over the pictures behind the whole window).
    const QWidget* caption = form.Control(QStringLiteral("lblPumpControl"));
    ASSERT_TRUE(caption) << window;
    QList<const QWidget*> drawing;
    for (const QWidget* w : form.Sheet->template findChildren<const QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->geometry() != QRect(QPoint(0, 0), Form::WindowTraits().DesignSize))
            drawing << w;
    }
    EXPECT_EQ(widget_fit::Overlapping(caption, drawing), QStringList()) << window;
    form.close();
}

} // namespace

TEST(SimulatorWindowFit, TextsShowWholeAndNothingLiesOverTheDrawing)
{
    EveryPageFits<TSimTV1A>("simplex", SimplexWindowLayout());
    EveryPageFits<TSimTV1B>("submersible", SubmersibleWindowLayout());
    EveryPageFits<TSimTV1C>("pump-down level", PumpDownLevelWindowLayout());
    EveryPageFits<TSimTV2A>("lag pump", LagPumpWindowLayout());
    EveryPageFits<TSimTV2>("duplex", DuplexWindowLayout());
    EveryPageFits<TSimTV3>("triplex", TriplexWindowLayout());
}

// The controls Tab reaches in turn, once round, that the window does not
// show when they take the focus (it scrolls to show each).
template <typename Form> QStringList FocusedOutOfView()
{
    const ProgramStyleSheet look;
    const ProgramLinks links;
    pump_fixture::FixtureDrive parameters;
    TSimulatorUnit unit{Form::WindowTraits().Kind};
    TModelScheduler timers;
    Form form{&unit, &timers};
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    const QWidget* viewport = form.Scroller->viewport();
    QStringList outOfView;
    QList<QWidget*> seen;
    for (QWidget* focused = QApplication::focusWidget(); focused && !seen.contains(focused);
         focused = QApplication::focusWidget()) {
        seen << focused;
        QCoreApplication::processEvents();
        const QRect shown(focused->mapTo(viewport, QPoint(0, 0)), focused->size());
        const bool inView = shown.width() > viewport->width() || shown.height() > viewport->height()
                                ? viewport->rect().intersects(shown)
                                : viewport->rect().contains(shown);
        if (form.Sheet->isAncestorOf(focused) && !inView)
            outOfView << widget_fit::nameOf(focused);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_GT(seen.size(), 5);
    form.close();
    return outOfView;
}

TEST(SimulatorWindowFit, TheControlTheKeyboardReachesShows)
{
    EXPECT_EQ(FocusedOutOfView<TSimTV1A>(), QStringList()) << "simplex";
    EXPECT_EQ(FocusedOutOfView<TSimTV1B>(), QStringList()) << "submersible";
    EXPECT_EQ(FocusedOutOfView<TSimTV1C>(), QStringList()) << "pump-down level";
    EXPECT_EQ(FocusedOutOfView<TSimTV2A>(), QStringList()) << "lag pump";
    EXPECT_EQ(FocusedOutOfView<TSimTV2>(), QStringList()) << "duplex";
    EXPECT_EQ(FocusedOutOfView<TSimTV3>(), QStringList()) << "triplex";
}

// The keypad and the information window open on the screen with every control within reach.
TEST(SimulatorWindowFit, TheKeypadAndTheInformationWindowLieOnTheScreen)
{
    const ProgramStyleSheet look;
    TKeypad keypad;
    keypad.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(widget_fit::OutsideTheScreen(&keypad), QString());
    EXPECT_EQ(widget_fit::UnreachableControls(&keypad), QStringList());
    EXPECT_EQ(widget_fit::CutTexts(&keypad), QStringList());
    keypad.close();

    TSimInformation information;
    information.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(widget_fit::OutsideTheScreen(&information), QString());
    EXPECT_EQ(widget_fit::UnreachableControls(&information), QStringList());
    EXPECT_EQ(widget_fit::CutTexts(&information), QStringList());
    information.close();
}

TEST(SimulatorWindowFit, NoLetterIsClaimedTwice)
{
    EXPECT_EQ(FormClashes<TSimTV1A>(), QStringList()) << "simplex";
    EXPECT_EQ(FormClashes<TSimTV1B>(), QStringList()) << "submersible";
    EXPECT_EQ(FormClashes<TSimTV1C>(), QStringList()) << "pump-down level";
    EXPECT_EQ(FormClashes<TSimTV2A>(), QStringList()) << "lag pump";
    EXPECT_EQ(FormClashes<TSimTV2>(), QStringList()) << "duplex";
    EXPECT_EQ(FormClashes<TSimTV3>(), QStringList()) << "triplex";
    TKeypad keypad;
    EXPECT_EQ(clashesOnEveryPage(keypad, keypad.findChild<QTabWidget*>()), QStringList()) << "keypad";
    TSimInformation information;
    EXPECT_EQ(clashesOnEveryPage(information, information.findChild<QTabWidget*>()), QStringList())
        << "simulator information";
}
