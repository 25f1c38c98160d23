// An application picker shows where the focus is the moment it opens, before
// any key is pressed in it: a keyboard user who opened it with Enter sees
// which application Enter chooses next.

#include "app/project/ApplicationPickers.h"
#include "controls/AppStyle.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

TEST(ApplicationPickerFocus, TheFirstApplicationShowsTheFocusAsThePickerOpens)
{
    TProjectView picker;
    picker.setStyleSheet(controls::applicationStyleSheet());
    picker.FormShow();
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    ASSERT_GE(picker.Offered().size(), 2);
    QToolButton* first = picker.ApplicationLink(picker.Offered().at(0));
    QToolButton* second = picker.ApplicationLink(picker.Offered().at(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }))
        << qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());

    const QImage focused = first->grab().toImage();
    second->setFocus(Qt::OtherFocusReason); // not by a key: the window has seen none
    ASSERT_TRUE(second->hasFocus());
    EXPECT_NE(first->grab().toImage(), focused) << "the focus on the first application does not show";
}

} // namespace
