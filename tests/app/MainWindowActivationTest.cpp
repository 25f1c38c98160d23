// The main window brought to the front while an application picker shows:
// the picker comes to the front again, so it is never left behind.

#include "ProjectStartFixture.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace project_test;

namespace
{

// Counts the activations of a window.
class ActivationCount : public QObject
{
public:
    explicit ActivationCount(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

class MainWindowActivation : public ProjectStartTest
{
};

TEST_F(MainWindowActivation, AShowingApplicationPickerComesToTheFront)
{
    ASSERT_NO_FATAL_FAILURE(openShippedDatabase());
    for (TApplicationPicker* picker : std::initializer_list<TApplicationPicker*>{pickerMax.get(), pickerOmni.get()}) {
        SCOPED_TRACE(picker->objectName().toStdString());
        window->show();
        picker->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == picker; }, 2000));

        const ActivationCount mainActivations(window.get());
        window->activateWindow();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return mainActivations.count > 0 && QApplication::activeWindow() == picker; }, 2000))
            << "main window activated " << mainActivations.count << " times";
        picker->hide();
    }
}

} // namespace
