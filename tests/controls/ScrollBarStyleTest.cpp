// The application style's scroll bars: a handle that stands out from its
// groove and keeps a size a user can take hold of.

#include "controls/AppStyle.h"

#include <QCoreApplication>
#include <QImage>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTableView>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// The mean colour of a rectangle of an image.
QColor meanColour(const QImage& image, const QRect& r)
{
    double red = 0, green = 0, blue = 0;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.redF();
            green += c.greenF();
            blue += c.blueF();
            ++n;
        }
    }
    return QColor::fromRgbF(float(red / n), float(green / n), float(blue / n));
}

double luminance(const QColor& c)
{
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

} // namespace

TEST(ScrollBarStyle, TheHandleOfALongGridStandsOutFromItsGroove)
{
    // The program's style under its style sheet.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QStandardItemModel model(2000, 4);
    QTableView grid;
    grid.setObjectName(QStringLiteral("PRMGRID"));
    grid.setStyle(fusion.get());
    grid.verticalScrollBar()->setStyle(fusion.get());
    grid.setStyleSheet(controls::applicationStyleSheet());
    grid.setModel(&model);
    grid.resize(600, 400);
    grid.show();
    QCoreApplication::processEvents();

    QScrollBar* bar = grid.verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    option.upsideDown = bar->invertedAppearance();
    const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    // Thick and long enough to take hold of among 2000 rows.
    EXPECT_GE(handle.height(), 24);
    EXPECT_GE(handle.width(), 6);

    const QImage image = bar->grab().toImage();
    const QRect middle =
        handle.adjusted(handle.width() / 3, handle.height() / 3, -handle.width() / 3, -handle.height() / 3);
    const QRect groove(0, handle.bottom() + 20, bar->width(), 20);
    ASSERT_TRUE(image.rect().contains(groove));
    const double a = luminance(meanColour(image, middle)), b = luminance(meanColour(image, groove));
    // A contrast ratio that a user sees at a glance.
    EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 2.0);
}
