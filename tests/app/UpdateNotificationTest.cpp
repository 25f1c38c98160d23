// The update check at start-up is one flag: the options dialog ("Automatically
// check for updates ...") and the update dialog ("Check for updates on
// startup ...") show and set the same stored choice. Both opened with a click
// on their buttons of the main window's Help tab, with no update server set
// up (as shipped: the update dialog stays without its server settings).

#include "MainWindowInput.h"
#include "ModalSequence.h"
#include "OverviewTestSupport.h"
#include "TestSupport.h"
#include "app/dialogs/HvsAutoUpdate.h"
#include "app/dialogs/Setup.h"
#include "app/mainwindow/Mainform1.h"
#include "model/SetupOptions.h"
#include "model/uReg.h"
#include "pumpmodel/UnitInitialization.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// A click on a check box's square, as a user aims at it.
void clickCheckBox(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

class UpdateNotification : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::useFreshSettings();
        InitializeProgramUnits();
        startProgram();
    }
    void TearDown() override
    {
        endProgram();
        InitializeProgramUnits();
    }
    // The windows as the program makes them at its start, from the stored settings.
    void startProgram()
    {
        update = std::make_unique<TUpdateAvailableDialog>();
        UpdateAvailableDialog = update.get();
        setup = std::make_unique<TPSetup>();
        PSetup = setup.get();
        window = std::make_unique<TMainform1>(QuietMainWindowServices());
        Mainform1 = window.get();
        window->BoolMainFormActive = true;
        window->show();
    }
    void endProgram()
    {
        Mainform1 = nullptr;
        window.reset();
        PSetup = nullptr;
        setup.reset();
        UpdateAvailableDialog = nullptr;
        update.reset();
    }

    // Options, Start-up page: what the check box shows; then toggles it and accepts, or cancels.
    bool optionsShows(bool toggleAndAccept)
    {
        bool shown = false;
        ModalSequence dialogs;
        dialogs.then([&](QWidget* w) {
            auto* d = qobject_cast<TPSetup*>(w);
            ASSERT_NE(d, nullptr);
            QCheckBox* box = d->CheckBox(QStringLiteral("L50"));
            for (QWidget* p = box; p; p = p->parentWidget())
                if (const int page = d->SetupTabs->indexOf(p); page >= 0)
                    d->SetupTabs->setCurrentIndex(page);
            shown = box->isChecked();
            if (toggleAndAccept) {
                clickCheckBox(box);
                QTest::mouseClick(d->Save, Qt::LeftButton);
            } else {
                QTest::mouseClick(d->btnCancel, Qt::LeftButton);
            }
        });
        EXPECT_TRUE(window_input::clickRibbonButton(*window, QStringLiteral("OptionsButton")));
        return shown;
    }
    // Check for Update: what its check box shows; then toggles it (or not) and closes the dialog.
    bool updateDialogShows(bool toggle)
    {
        bool shown = false;
        ModalSequence dialogs;
        dialogs.then([&](QWidget* w) {
            auto* d = qobject_cast<TUpdateAvailableDialog*>(w);
            ASSERT_NE(d, nullptr);
            ASSERT_EQ(d->ActivePage(), 1);
            shown = d->AutoUpdateNoteCheckBox->isChecked();
            if (toggle)
                clickCheckBox(d->AutoUpdateNoteCheckBox);
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnCancel1")), Qt::LeftButton);
        });
        EXPECT_TRUE(window_input::clickRibbonButton(*window, QStringLiteral("AutoUpdateButton")));
        return shown;
    }
    static QString stored()
    {
        TReg reg;
        reg.setPath(kSetupKeyPath);
        return reg.ReadString(kUpdateNotificationSection, kUpdateNotificationValue, QStringLiteral("none"));
    }

    std::unique_ptr<TUpdateAvailableDialog> update;
    std::unique_ptr<TPSetup> setup;
    std::unique_ptr<TMainform1> window;
};

TEST_F(UpdateNotification, BothWindowsShowAndSetTheOneStoredFlag)
{
    ASSERT_FALSE(update->AuInitialized);
    // Fresh settings: the check is on in both.
    EXPECT_TRUE(optionsShows(false));
    EXPECT_TRUE(updateDialogShows(true)); // and turned off there
    EXPECT_EQ(stored(), QStringLiteral("0"));
    EXPECT_FALSE(SetupOptions().AUTO_UPDATE);

    EXPECT_FALSE(optionsShows(true)); // and turned on there
    EXPECT_EQ(stored(), QStringLiteral("1"));
    EXPECT_TRUE(SetupOptions().AUTO_UPDATE);
    EXPECT_TRUE(updateDialogShows(false));
}

TEST_F(UpdateNotification, AChoiceStoredEarlierShowsInBoth)
{
    endProgram();
    TReg reg;
    reg.setPath(kSetupKeyPath);
    reg.WriteBoolean(kUpdateNotificationSection, kUpdateNotificationValue, false);
    startProgram();
    EXPECT_FALSE(updateDialogShows(false));
    EXPECT_FALSE(optionsShows(false));
}

} // namespace
