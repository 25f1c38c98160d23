// The six simulator windows as a user sees them with the default fonts: every
// text fits its widget on every page, no page cuts its controls, the pump
// control caption lies clear of the drawing, and on a screen of 1024 x 768
// the window opens on the screen. No two controls of a simulator window, its
// keypad or its information window claim one access letter.

#include "MnemonicClashes.h"
#include "SimulatorScenario.h"
#include "WidgetFit.h"

#include "simulators/Keypad.h"
#include "simulators/SimInfo.h"
#include "simulators/SimulatorWindows.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace
{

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

template <typename Form> void EveryPageFits(const char* window)
{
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
        EXPECT_EQ(widget_fit::OutsideOf(pages->widget(i)), QStringList()) << page;
    }

    // The caption lies over no part of the drawing (only over the pictures behind the whole window).
    const QWidget* caption = form.Control(QStringLiteral("lblPumpControl"));
    ASSERT_TRUE(caption) << window;
    QList<const QWidget*> drawing;
    for (const QWidget* w : form.template findChildren<const QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->geometry() != QRect(QPoint(0, 0), Form::WindowTraits().DesignSize))
            drawing << w;
    }
    EXPECT_EQ(widget_fit::Overlapping(caption, drawing), QStringList()) << window;
    form.close();
}

} // namespace

TEST(SimulatorWindowFit, TextsFitAndNothingLiesOverTheDrawing)
{
    EveryPageFits<TSimTV1A>("simplex");
    EveryPageFits<TSimTV1B>("submersible");
    EveryPageFits<TSimTV1C>("pump-down level");
    EveryPageFits<TSimTV2A>("lag pump");
    EveryPageFits<TSimTV2>("duplex");
    EveryPageFits<TSimTV3>("triplex");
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
