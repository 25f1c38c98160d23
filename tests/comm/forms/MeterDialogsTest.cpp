// The Meter Selection and Signal Scaling dialogs as the user works them.

#include "TestSupport.h"
#include "comm/MeterSettings.h"
#include "comm/SignalScaling.h"
#include "comm/forms/SetMoni.h"
#include "comm/forms/SignalScalingDialog.h"
#include "controls/DialGauge.h"
#include "controls/SevenSegmentDisplay.h"
#include "controls/StripChart.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace
{

// The tests put a meter's or signal's state into global arrays, call FormShow so that the dialog
// loads it, act on the widgets, and then read back widgets and arrays. The three helpers stand for
// the user: they deliver the signals, mouse events and key presses that changing a widget from
// code would not produce. Delivery is synchronous, so a result can be checked on the next line.
// The arrays outlive a dialog, and only Accept is expected to change them.
void choose(QComboBox* list, int index)
{
    list->setCurrentIndex(index);
    // setCurrentIndex alone never emits activated, which Qt keeps for a pick by the user, so the
    // signal is sent by hand.
    emit list->activated(index);
}

void click(QWidget* w)
{
    // The centre lies inside the widget, so the release counts as a click: a widget of 40 by 20 is
    // hit at (20, 10).
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    // The buttons argument is the state after the event, so it is empty once the left button is
    // up.
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, {}, {});
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

void type(QLineEdit* field, const QString& text)
{
    // Key presses pass through the field's own input checks, which setText would bypass. The key
    // code is 0 because the text carries the character.
    for (QChar c : text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &key);
    }
}

TEST(MeterSelection, ShowsTheMetersSettingsAndAcceptsTheChoice)
{
    Meter_Selected = 2;
    Meter_Type[2] = kMeterTrender;
    Meter_Led_Color[2] = 1;
    Meter_Time_Base[2] = 11;
    Meter_Signal_Color[2] = 2;
    TSetMoni dialog;
    dialog.FormShow();
    EXPECT_TRUE(dialog.rbTrender->isChecked());
    EXPECT_EQ(dialog.cbLedColor->currentIndex(), 1);
    EXPECT_EQ(dialog.cbTimeSpan->currentText(), "2 min");
    EXPECT_EQ(dialog.cbSignalColor->currentText(), "Blue");
    EXPECT_EQ(dialog.SampleChart->channelColor(0), QColor(0, 0, 255));

    // A colour of the LED display picks the LED display; a click on the gauge picks the gauge.
    choose(dialog.cbLedColor, 3);
    EXPECT_TRUE(dialog.rbLedDisplay->isChecked());
    EXPECT_EQ(dialog.SampleDigits->segmentColor(), QColor(255, 255, 0));
    click(dialog.SampleGauge);
    EXPECT_TRUE(dialog.rbGauge->isChecked());
    // Picking a trace colour selects the trender again and so overrides the click on the gauge.
    // The LED colour 3 picked earlier is still stored on Accept, although the meter ends as a
    // trender.
    choose(dialog.cbSignalColor, 4);
    EXPECT_TRUE(dialog.rbTrender->isChecked());
    dialog.cbTimeSpan->setCurrentIndex(6);
    dialog.btnAcceptClick();
    EXPECT_EQ(Meter_Type[2], kMeterTrender);
    EXPECT_EQ(Meter_Led_Color[2], 3);
    EXPECT_EQ(Meter_Time_Base[2], 6);
    EXPECT_EQ(Meter_Signal_Color[2], 4);
}

TEST(MeterSelection, CancelKeepsTheTypeAndOutOfRangeColoursSelectNothing)
{
    Meter_Selected = 4;
    Meter_Type[4] = kMeterSlidingScale;
    Meter_Led_Color[4] = 4; // one past the four LED colours
    Meter_Time_Base[4] = 26;
    Meter_Signal_Color[4] = 0;
    TSetMoni dialog;
    dialog.FormShow();
    EXPECT_TRUE(dialog.rbSlidingScale->isChecked());
    EXPECT_EQ(dialog.cbLedColor->currentIndex(), -1);
    EXPECT_EQ(dialog.cbTimeSpan->currentText(), "24 hrs");
    click(dialog.SampleDigits);
    EXPECT_TRUE(dialog.rbLedDisplay->isChecked());
    // The click changed only the radio button in the dialog. Cancel must leave the array's type
    // alone, and must not write the empty colour selection (-1) over the stored 4.
    dialog.btnCancelClick();
    EXPECT_EQ(Meter_Type[4], kMeterSlidingScale);
    EXPECT_EQ(Meter_Led_Color[4], 4);
}

class SignalScalingDialog : public ::testing::Test
{
protected:
    // The first test expects the default limits 0 and 100, so no scale saved by an earlier test
    // may remain.
    void SetUp() override { testing_support::useFreshSettings(); }
};

TEST_F(SignalScalingDialog, FieldsTakeNumbersWithinTheirLimitsOnly)
{
    TSCALE dialog;
    // Mode and signal index have to be set before FormShow, which uses them to choose the title
    // and the scale to load.
    Scale_Mode = kScaleModeMonitor;
    Scale_Signal_Index = 2;
    dialog.FormShow();
    EXPECT_EQ(dialog.windowTitle(), "Monitor Signal 2 Scaling");
    EXPECT_EQ(dialog.MaxL->text(), "100");
    EXPECT_EQ(dialog.MinL->text(), "0");
    EXPECT_FALSE(dialog.ScaleActive->isChecked());

    dialog.MaxL->clear();
    type(dialog.MaxL, u"2a5x000"_qs); // letters have no effect
    EXPECT_EQ(dialog.MaxL->text(), "25000");
    // The limit acts when editing ends, not while typing: 25000 stays in the field until this
    // signal brings it down to 20000.
    emit dialog.MaxL->editingFinished();
    EXPECT_EQ(dialog.MaxL->text(), "20000");
    dialog.MinL->setText(u"-30000"_qs);
    emit dialog.MinL->editingFinished();
    EXPECT_EQ(dialog.MinL->text(), "-20000");
    // Return also ends the edit, and the fraction is rounded to the nearest whole number, 12.7 to
    // 13.
    dialog.MinL->setText(u"12.7"_qs);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_qs);
    QApplication::sendEvent(dialog.MinL, &enter);
    EXPECT_EQ(dialog.MinL->text(), "13");
}

TEST_F(SignalScalingDialog, AcceptStoresTheOrderedScaleAndItsSwitch)
{
    TSCALE dialog;
    Scale_Mode = kScaleModeMonitor;
    Scale_Signal_Index = 3;
    dialog.FormShow();
    // The limits are entered the wrong way round, 50 as minimum and 20 as maximum. Accept swaps
    // them in the arrays, the field and the saved settings, where the key ending in M holds the
    // minimum.
    dialog.MinL->setText(u"50"_qs);
    dialog.MaxL->setText(u"20"_qs);
    dialog.ScaleActive->setChecked(true);
    dialog.btnAcceptClick();
    EXPECT_EQ(Monitor_Scale_Min[3], 20);
    EXPECT_EQ(Monitor_Scale_Max[3], 50);
    EXPECT_TRUE(Monitor_Scale_Active[3]);
    EXPECT_EQ(dialog.MinL->text(), "20");
    EXPECT_EQ(dialog.REGIST.ReadString(kMonitorScaleSection, u"MSCALE3"_qs, {}), "50");
    EXPECT_EQ(dialog.REGIST.ReadString(kMonitorScaleSection, u"MSCALE3M"_qs, {}), "20");

    // Both 100: the maximum moves up by one; a new dialog (a new start) reads the scale back, switched off.
    dialog.FormShow();
    // Equal limits would give a range of no width, so Accept turns 100 and 100 into 100 and 101.
    dialog.MinL->setText(u"100"_qs);
    dialog.MaxL->setText(u"100"_qs);
    dialog.btnAcceptClick();
    TSCALE again;
    Scale_Signal_Index = 3;
    again.FormShow();
    EXPECT_EQ(again.MinL->text(), "100");
    EXPECT_EQ(again.MaxL->text(), "101");
    EXPECT_FALSE(again.ScaleActive->isChecked());
    // The array is global, so it is cleared to keep a scale from staying active in later tests.
    Monitor_Scale_Active.fill(false);
}

} // namespace
