// Giving control back from the "Drive Control" window to a drive whose own
// source setting, before control from the PC, is one the drive refuses (not
// in the parameter's list): OFF, closing the window with the motor standing,
// and closing it with the motor stopped first, each give the parameter's
// default back instead, say which value was given back, and never write the
// refused value; a source whose own setting the drive takes gets it back.

#include "DriveControlPanelFixture.h"

#include "comm/CommErrorQuestion.h"
#include "comm/DriveControlClosing.h"
#include "controls/Led.h"

#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// The Tivera Max's source selections, as the drive numbers them (b1-01, b1-02; 0 to 3, default 1).
constexpr uint16_t kReferenceSource = 0x0181, kRunSource = 0x0182;
constexpr uint16_t kDefault = 1;

class DriveControlGiveBack : public DriveControlPanelFixture
{
protected:
    // The writes (function 06h over Modbus TCP) of a value outside 0 to 3 to a source selection, as "0181h=9".
    QStringList refusedWritesSeen() const
    {
        QStringList seen;
        for (const QByteArray& f : drive.framesSeen()) {
            if (f.size() < 12 || static_cast<uint8_t>(f[7]) != 0x06)
                continue;
            const int reg = ((static_cast<uint8_t>(f[8]) << 8) | static_cast<uint8_t>(f[9])) + drive.tcpRegisterOffset;
            const int value = (static_cast<uint8_t>(f[10]) << 8) | static_cast<uint8_t>(f[11]);
            if ((reg == kReferenceSource || reg == kRunSource) && value > 3)
                seen << QStringLiteral("%1h=%2").arg(reg, 4, 16, QLatin1Char('0')).arg(value);
        }
        return seen;
    }
};

TEST_F(DriveControlGiveBack, ASettingTheDriveRefusesGoesBackAsTheParametersDefaultAndIsNamed)
{
    enum class Way { Off, ClosedStanding, ClosedRunning };
    struct Case {
        const char* name;
        Way way;
        uint16_t ownReference, ownRun; // the drive's own b1-01 and b1-02 before control from the PC
        const char* told;
    };
    const Case cases[] = {
        {"OFF", Way::Off, 9, 0,
         "Control was given back to the drive: b1-02 holds the drive's own setting again. b1-01 was set to its "
         "default, 1: the setting it had before, 9 — not in its list, is one the drive refuses."},
        {"OFF, both refused", Way::Off, 9, 7,
         "Control was given back to the drive. b1-01 was set to its default, 1: the setting it had before, 9 — not in "
         "its list, is one the drive refuses. b1-02 was set to its default, 1: the setting it had before, 7 — not in "
         "its list, is one the drive refuses."},
        {"closed, the motor standing", Way::ClosedStanding, 9, 0,
         "Control was given back to the drive: b1-02 holds the drive's own setting again. b1-01 was set to its "
         "default, 1: the setting it had before, 9 — not in its list, is one the drive refuses."},
        {"closed, the motor stopped first", Way::ClosedRunning, 0, 9,
         "The motor was stopped and control was given back to the drive: b1-01 holds the drive's own setting again. "
         "b1-02 was set to its default, 1: the setting it had before, 9 — not in its list, is one the drive "
         "refuses."},
    };
    script.handle(kDriveControlClosingKind, [](modal::Question&) { return kDriveControlStopMotor; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(connectDrive(ControlMedium::Tcp));
        makePanel(100);
        panel->show();
        // The drive takes only the values of the lists, as its own settings came otherwise.
        drive.registers.limit(kReferenceSource, 0, 3);
        drive.registers.limit(kRunSource, 0, 3);
        drive.registers.set(kReferenceSource, c.ownReference);
        drive.registers.set(kRunSource, c.ownRun);
        const auto given = [&](uint16_t own) { return own > 3 ? kDefault : own; };

        TOprPanelForm* w = openFromPanel();
        ASSERT_TRUE(w) << qPrintable(messages().join(u'|'));
        if (c.way == Way::ClosedRunning) {
            ASSERT_TRUE(runMotor(*w, QStringLiteral("20")));
        } else {
            ASSERT_TRUE(waitFor([&] { return w->btnOn->isEnabled(); }));
            w->btnOn->click();
            ASSERT_TRUE(waitFor([&] { return w->LedComRef->isActive() && w->LedComSeq->isActive(); }));
        }
        EXPECT_EQ(reg(kReferenceSource), 3);
        EXPECT_EQ(reg(kRunSource), 3);

        const qsizetype toldBefore = messages().size();
        drive.forgetFrames();
        const int errorsBefore = script.count(kCommErrorQuestionKind);
        if (c.way == Way::Off) {
            w->btnOff->click();
            ASSERT_TRUE(waitFor([&] { return w->btnOn->isEnabled() && messages().size() > toldBefore; }));
            EXPECT_TRUE(w->isVisible());
            EXPECT_FALSE(w->LedComRef->isActive() || w->LedComSeq->isActive());
        } else {
            key(w, Qt::Key_Escape);
            ASSERT_TRUE(waitFor([&] { return !w->isVisible() && messages().size() > toldBefore; }));
            EXPECT_FALSE(motion->running());
        }
        EXPECT_EQ(reg(kReferenceSource), given(c.ownReference));
        EXPECT_EQ(reg(kRunSource), given(c.ownRun));
        EXPECT_FALSE(motion->referenceFromPc() || motion->runFromPc());
        EXPECT_EQ(messages().mid(toldBefore), QStringList{QString::fromUtf8(c.told)});
        // The refused values never went out.
        EXPECT_EQ(refusedWritesSeen(), QStringList{});
        EXPECT_EQ(script.count(kCommErrorQuestionKind), errorsBefore);
        if (w->isVisible())
            w->close();
        panel.reset();
    }
}

} // namespace
