// The six simulator windows as a user sees them with the default fonts: every
// text fits its widget on every page, no page cuts its controls, the pump
// control caption lies clear of the drawing, and on a screen of 1024 x 768
// the window opens on the screen.

#include "SimulatorScenario.h"
#include "WidgetFit.h"

#include "simulators/SimulatorWindows.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace
{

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
