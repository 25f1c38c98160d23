// The start-up forms the shown main window does not need: split off after the
// last one it needs, then created once behind the window: after its first
// paint, or at once on the user's first input or when a caller asks.

#include "app/startup/DeferredStartupForms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace
{

std::vector<StartupFormStep> namedSteps(const QStringList& names, QStringList* log)
{
    std::vector<StartupFormStep> steps;
    for (const QString& name : names)
        steps.push_back({name, QStringLiteral("text ") + name, [log, name] {
                             if (log)
                                 *log << name;
                         }});
    return steps;
}

QStringList classesOf(const std::vector<StartupFormStep>& steps)
{
    QStringList names;
    for (const StartupFormStep& s : steps)
        names << s.formClass;
    return names;
}

TEST(DeferredStartupForms, StepsAfterTheLastOneNeededAreMovedOutInTheirOrder)
{
    const QStringList all = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    const struct {
        const char* last;
        QStringList kept;
        QStringList later;
    } cases[] = {
        {"B", {QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("C"), QStringLiteral("D")}},
        {"A", {QStringLiteral("A")}, {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}},
        {"D", all, {}},
        {"missing", all, {}}, // nothing is left out when the form is not in the list
    };
    for (const auto& c : cases) {
        std::vector<StartupFormStep> steps = namedSteps(all, nullptr);
        const std::vector<StartupFormStep> later = StepsAfter(steps, QString::fromLatin1(c.last));
        EXPECT_EQ(classesOf(steps), c.kept) << c.last;
        EXPECT_EQ(classesOf(later), c.later) << c.last;
    }
}

TEST(DeferredStartupForms, NamedStepsBeforeTheLastOneNeededGoLaterToo)
{
    const QStringList all = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                             QStringLiteral("E")};
    const struct {
        const char* last;
        QStringList alsoLater;
        QStringList kept;
        QStringList later;
    } cases[] = {
        // The named ones come first in the later steps, as they came first in the list.
        {"D",
         {QStringLiteral("B"), QStringLiteral("C")},
         {QStringLiteral("A"), QStringLiteral("D")},
         {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("E")}},
        {"C",
         {QStringLiteral("A"), QStringLiteral("E")},
         {QStringLiteral("B"), QStringLiteral("C")},
         {QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("E")}},
        // The last one needed stays even when named, and unknown names change nothing.
        {"B",
         {QStringLiteral("B"), QStringLiteral("X")},
         {QStringLiteral("A"), QStringLiteral("B")},
         {QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")}},
        {"missing", {QStringLiteral("A")}, all, {}},
    };
    for (const auto& c : cases) {
        QStringList log;
        std::vector<StartupFormStep> steps = namedSteps(all, &log);
        std::vector<StartupFormStep> later = StepsAfter(steps, QString::fromLatin1(c.last), c.alsoLater);
        EXPECT_EQ(classesOf(steps), c.kept) << c.last;
        EXPECT_EQ(classesOf(later), c.later) << c.last;
        // The moved steps keep their texts and their work.
        for (const StartupFormStep& s : later) {
            EXPECT_EQ(s.loadingText, QStringLiteral("text ") + s.formClass);
            s.create();
        }
        EXPECT_EQ(log, c.later) << c.last;
    }
}

TEST(DeferredStartupForms, TheProgramShowsItsWindowBeforeTheFormsItDoesNotNeed)
{
    std::vector<StartupFormStep> steps = StartupFormSteps();
    const std::vector<StartupFormStep> later = StepsAfter(steps, kLastFormBeforeShowing, kEarlierFormsBehindShowing);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front().formClass, QStringLiteral("TMainform1"));
    EXPECT_EQ(steps.back().formClass, kLastFormBeforeShowing);
    // The main window's show uses the options and the update dialog.
    const QStringList before = classesOf(steps);
    EXPECT_TRUE(before.contains(QStringLiteral("TPSetup")));
    EXPECT_TRUE(before.contains(QStringLiteral("TUpdateAvailableDialog")));
    EXPECT_TRUE(classesOf(later).contains(QStringLiteral("TDrive_Select_Serial_Setup")));
    // The keypad, the simulator information and the application pickers wait for the simulators and projects.
    for (const QString& form : kEarlierFormsBehindShowing) {
        EXPECT_FALSE(before.contains(form)) << form.toStdString();
        EXPECT_TRUE(classesOf(later).contains(form)) << form.toStdString();
    }
    EXPECT_FALSE(later.empty());
    EXPECT_EQ(steps.size() + later.size(), StartupFormSteps().size());
}

// Notes the input it receives.
class InputTarget : public QWidget
{
public:
    explicit InputTarget(QStringList& log) : log_(log) {}

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress)
            log_ << QStringLiteral("input");
        return QWidget::event(e);
    }

private:
    QStringList& log_;
};

class BehindTheWindow : public ::testing::Test
{
protected:
    void TearDown() override
    {
        FinishStartupForms();
        window.reset();
    }

    void start()
    {
        window = std::make_unique<QWidget>();
        window->resize(200, 100);
        CreateStartupFormsBehind(window.get(), namedSteps({QStringLiteral("X"), QStringLiteral("Y")}, &log),
                                 [this](const QString& text) { log << QStringLiteral("step ") + text; });
    }

    // Handles events until the forms are made or the time is up.
    void processUntilDone(int ms)
    {
        (void)QTest::qWaitFor([] { return !StartupFormsWaiting(); }, ms);
    }

    const QStringList expected = {QStringLiteral("step text X"), QStringLiteral("X"), QStringLiteral("step text Y"),
                                  QStringLiteral("Y")};
    QStringList log;
    std::unique_ptr<QWidget> window;
};

TEST_F(BehindTheWindow, AfterTheFirstPaintOfTheShownWindow)
{
    start();
    EXPECT_TRUE(StartupFormsWaiting());
    EXPECT_TRUE(log.isEmpty());
    window->show();
    processUntilDone(1000);
    EXPECT_FALSE(StartupFormsWaiting());
    EXPECT_EQ(log, expected);
    // Once only.
    FinishStartupForms();
    window->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(log, expected);
}

TEST_F(BehindTheWindow, AtOnceOnTheFirstKeyOrMouseButton)
{
    for (int input = 0; input < 2; ++input) {
        log.clear();
        start();
        InputTarget other(log); // input anywhere in the program
        std::unique_ptr<QEvent> e;
        if (input == 0)
            e = std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        else
            e = std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                                              Qt::LeftButton, Qt::NoModifier);
        EXPECT_TRUE(log.isEmpty()) << input;
        QCoreApplication::sendEvent(&other, e.get());
        // Made before the input reached its widget.
        EXPECT_EQ(log, expected + QStringList{QStringLiteral("input")}) << input;
        EXPECT_FALSE(StartupFormsWaiting()) << input;
    }
}

TEST_F(BehindTheWindow, AtOnceWhenAsked)
{
    start();
    FinishStartupForms();
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(StartupFormsWaiting());
}

TEST_F(BehindTheWindow, WorkComesAfterTheForms)
{
    // Work may be given before the window is known (the main window's own, while it is built).
    HoldBehindShownWindow();
    RunBehindShownWindow([this] { log << QStringLiteral("early work"); });
    start();
    RunBehindShownWindow([this] { log << QStringLiteral("work"); });
    EXPECT_TRUE(log.isEmpty());
    FinishStartupForms();
    EXPECT_EQ(log, expected + QStringList({QStringLiteral("early work"), QStringLiteral("work")}));
    // Nothing waits any more: at once.
    RunBehindShownWindow([this] { log << QStringLiteral("now"); });
    EXPECT_EQ(log.last(), QStringLiteral("now"));
}

TEST_F(BehindTheWindow, EvenWhenTheWindowNeverPaints)
{
    start(); // never shown
    processUntilDone(5000);
    EXPECT_EQ(log, expected);
}

} // namespace
