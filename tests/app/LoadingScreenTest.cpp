#include "app/startup/Loadscr.h"
#include "app/startup/StartupSequence.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(LoadingScreen, BarsStepJumpAndFill)
{
    TLOADING screen;
    EXPECT_EQ(screen.StatusIndicator, 0);
    // A position of 0 means one step on from the current count, here 0 to 1, and an empty text
    // selects the default wording.
    screen.UpdateBar(QString(), 0, false);
    EXPECT_EQ(screen.StatusIndicator, 1);
    EXPECT_EQ(screen.cxLoadBar->value(), 1);
    EXPECT_EQ(screen.cxLoadBar2->value(), 1);
    EXPECT_EQ(screen.lblStarting->text(), QStringLiteral("Loading application, please wait..."));

    // A position other than 0 is taken as the new count, so it jumps from 1 to 57 without adding.
    screen.UpdateBar(QStringLiteral("Creating Simulator, please wait..."), 57, false);
    EXPECT_EQ(screen.StatusIndicator, 57);
    EXPECT_EQ(screen.lblStarting->text(), QStringLiteral("Creating Simulator, please wait..."));

    screen.UpdateBar(QString(), 0, true); // beyond the maximum: a full bar
    EXPECT_EQ(screen.StatusIndicator, 58);
    EXPECT_EQ(screen.cxLoadBar->value(), screen.cxLoadBar->maximum());
}

// The same picture: text edges may be smoothed differently on another thread,
// or once the GUI thread has drawn other text (the glyph caches differ), so a
// few edge pixels may differ; a wrong or missing picture differs nearly everywhere.
::testing::AssertionResult SamePicture(const QImage& a, const QImage& b)
{
    // A channel may differ by up to 8 and still match; 9 counts the pixel as differing. Alpha is
    // not compared.
    constexpr int kShade = 8;
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes differ";
    qsizetype differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > kShade || std::abs(qGreen(p) - qGreen(q)) > kShade ||
                std::abs(qBlue(p) - qBlue(q)) > kShade)
                ++differing;
        }
    // One percent, rounded down: 400 by 300 pixels allow 1200. The cast comes first so that the
    // product is not computed in int.
    const qsizetype allowed = qsizetype(a.width()) * a.height() / 100;
    if (differing > allowed)
        return ::testing::AssertionFailure() << differing << " pixels differ, at most " << allowed << " may";
    return ::testing::AssertionSuccess();
}

TEST(LoadingScreen, ThePictureDrawnAheadIsThePictureDrawnAtOnce)
{
    const QImage atOnce = TLOADING().Image4->pixmap().toImage();
    // Two null images have equal sizes and no pixels, so SamePicture would accept them; this stops
    // the test from passing on nothing.
    ASSERT_FALSE(atOnce.isNull());
    DrawLoadingPictureAhead();
    const QImage ahead = TLOADING().Image4->pixmap().toImage();
    EXPECT_TRUE(SamePicture(ahead, atOnce));
    // Taken once: the next screen draws its own.
    EXPECT_TRUE(SamePicture(TLOADING().Image4->pixmap().toImage(), atOnce));
}

TEST(StartupSequence, FormsInTheirOrderWithTheirTexts)
{
    const std::vector<StartupFormStep> steps = StartupFormSteps();
    // Must be an ASSERT: the fixed indexes below, up to 33, would otherwise read past the end of a
    // shorter list.
    ASSERT_EQ(steps.size(), 34u);
    const QStringList expectedStart = {QStringLiteral("TMainform1"), QStringLiteral("TSimInformation"),
                                       QStringLiteral("TSimTV2"),    QStringLiteral("TSimTV1A"),
                                       QStringLiteral("TSimTV1B"),   QStringLiteral("TSimTV3"),
                                       QStringLiteral("TSimTV2A"),   QStringLiteral("TSimTV1C"),
                                       QStringLiteral("TKeypad")};
    for (int i = 0; i < expectedStart.size(); ++i)
        EXPECT_EQ(steps[i].formClass, expectedStart[i]);
    EXPECT_EQ(steps[12].formClass, QStringLiteral("TPSetup"));
    EXPECT_EQ(steps[31].formClass, QStringLiteral("TTranslationFormVariables"));
    EXPECT_EQ(steps[33].formClass, QStringLiteral("THVMsg"));

    // Rows 3-8 and 21-31 say they create simulators, the last one finalizes, the others use the default text.
    for (size_t i = 0; i < steps.size(); ++i) {
        // Rows count from 1, indexes from 0: TSimTV2 at index 2 is row 3.
        const size_t row = i + 1;
        QString expected;
        if ((row >= 3 && row <= 8) || (row >= 21 && row <= 31))
            expected = kCreatingSimulatorText;
        else if (row == 34)
            expected = kFinalizingText;
        EXPECT_EQ(steps[i].loadingText, expected) << "row " << row;
    }
}

TEST(StartupSequence, TheLoadingScreenStepsBeforeEachForm)
{
    QStringList log;
    std::vector<StartupFormStep> steps = {
        {QStringLiteral("A"), QString(), [&] { log << QStringLiteral("create A"); }},
        {QStringLiteral("B"), QStringLiteral("text B"), [&] { log << QStringLiteral("create B"); }},
    };
    // The empty text of step A reaches the callback unchanged, so the default wording is not
    // filled in here.
    CreateStartupForms(steps, [&](const QString& text) { log << QStringLiteral("step ") + text; });
    EXPECT_EQ(log, (QStringList{QStringLiteral("step "), QStringLiteral("create A"), QStringLiteral("step text B"),
                                QStringLiteral("create B")}));
}

} // namespace
