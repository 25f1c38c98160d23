// The main window brought to the front while an application picker shows:
// the picker comes to the front again, so it is never left behind.

#include "ProjectStartFixture.h"

#include <QApplication>
#include <QDeadlineTimer>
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

bool within(int ms, const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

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
        ASSERT_TRUE(within(2000, [&] { return QApplication::activeWindow() == picker; }));

        const ActivationCount mainActivations(window.get());
        window->activateWindow();
        EXPECT_TRUE(within(2000, [&] { return mainActivations.count > 0 && QApplication::activeWindow() == picker; }))
            << "main window activated " << mainActivations.count << " times";
        picker->hide();
    }
}

} // namespace
