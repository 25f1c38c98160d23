/*
 * Drives the wait window directly, then through the two free helpers that reach it by the global
 * pointer HVMsg. Showing, changing and hiding the text are checked on the label, and an event
 * filter counts its paints.
 */
#include "app/dialogs/HVMessage.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace
{

class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Counting leaves the event alone: returning false lets the label still paint itself.
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST(WaitMessage, TextChangesInPlaceAndHides)
{
    THVMsg window;
    EXPECT_EQ(window.lblMessage->text(), QStringLiteral("Please wait initializing...."));
    PaintCounter counter;
    window.lblMessage->installEventFilter(&counter);

    window.DisplayMessage(QStringLiteral("Reading parameters..."));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.lblMessage->text(), QStringLiteral("Reading parameters..."));
    QCoreApplication::processEvents();

    // The events run just before have delivered the paints of the first showing, so the count from
    // here on belongs to the repeated text alone.
    counter.paints = 0;
    window.DisplayMessage(QStringLiteral("Reading parameters..."));
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0); // an unchanged text is not repainted

    window.DisplayMessage(QStringLiteral("Writing parameters..."));
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.lblMessage->text(), QStringLiteral("Writing parameters..."));

    window.HideMessage();
    EXPECT_FALSE(window.isVisible());
}

TEST(WaitMessage, HelpersDoNothingWithoutTheWindow)
{
    ASSERT_EQ(HVMsg, nullptr);
    DisplayWaitMessage(QStringLiteral("x"));
    HideWaitMessage();
    THVMsg window;
    HVMsg = &window;
    DisplayWaitMessage(QStringLiteral("Finalizing..., Please wait..."));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.lblMessage->text(), QStringLiteral("Finalizing..., Please wait..."));
    HideWaitMessage();
    EXPECT_FALSE(window.isVisible());
    // The window is a local, so the global pointer must be cleared before it is destroyed.
    HVMsg = nullptr;
}

} // namespace
