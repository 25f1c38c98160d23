// The simulator information dialog: each window's own page, the choice to
// show it kept in the settings across a restart, a missing page reported;
// the windows' help link; the older simulator window's idle tank timer; the
// application list's form at start-up and shutdown.

#include "SimulatorScenario.h"

#include "TestSupport.h"
#include "WidgetFit.h"
#include "controls/SwitchSlider.h"
#include "controls/Tank.h"
#include "model/ApplicationList.h"
#include "model/ProgramGlobals.h"
#include "model/SetupOptions.h"
#include "model/uReg.h"
#include "platform/Messages.h"
#include "platform/SettingsStore.h"
#include "pumpmodel/PumpFixtureDrive.h"
#include "simulators/DrvAppDatabase.h"
#include "simulators/SimInfo.h"
#include "simulators/SimulatorTV1.h"
#include "simulators/SimulatorWindows.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace
{

// The options in force for a test, registered like the options dialog's.
struct RegisteredOptions {
    // The body runs after the options member has been constructed, and the destructor's body runs
    // before that member is destroyed, so the registered pointer never refers to a dead object.
    RegisteredOptions() { RegisterSetupOptions(&options); }
    ~RegisteredOptions() { RegisterSetupOptions(nullptr); }
    TPSetupOptions options;
};

// Reads the value straight from the user's settings store, so a test sees what was really written
// and not what an options object holds in memory. The result is std::nullopt when nothing is
// stored under L60.
std::optional<QString> storedL60()
{
    TReg reg;
    reg.setPath(kSetupKeyPath);
    return platform::SettingsStore::user().read(reg.KeyPath(kSetupSection), QStringLiteral("L60"));
}

// The program folder for a test; the shipped one comes back afterwards.
struct ProgramFolderFor {
    // The old folder is copied in the initializer list, before the body overwrites the global.
    // Because the destructor puts it back, a test that leaves early through a failed ASSERT still
    // restores it.
    explicit ProgramFolderFor(const QString& Folder) : saved(Program_Folder) { Program_Folder = Folder; }
    ~ProgramFolderFor() { Program_Folder = saved; }
    QString saved;
};

// Deletes whatever an earlier run left under this name, then creates the folder again with any
// missing parents. The path comes back without a trailing slash, so callers add their own before a
// file name.
QString emptyFolder(const QString& name)
{
    const QString folder = testing_support::scratchFolder() + u'/' + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// The options are declared before the dialog, so they are registered when the dialog is
// constructed and stay registered until it has been destroyed. The dialog lives for the whole
// test, which is what makes the windows offer their "Supported Functions" link.
class SimulatorInformation : public ::testing::Test
{
protected:
    void SetUp() override { testing_support::useFreshSettings(); }
    RegisteredOptions setup;
    TSimInformation dialog;
};

TEST_F(SimulatorInformation, EachWindowShowsItsOwnPage)
{
    const std::vector<std::pair<const TSimulatorWindowTraits*, int32_t>> windows = {
        {&SimplexWindowTraits(), 2}, {&SubmersibleWindowTraits(), 3}, {&PumpDownLevelWindowTraits(), 4},
        {&LagPumpWindowTraits(), 5}, {&DuplexWindowTraits(), 6},      {&TriplexWindowTraits(), 7}};
    std::vector<QString> titles;
    modal::ScriptedAnswers answers;
    answers.handle(kSimulatorInformationKind, [&](modal::Question&) {
        // The heading is read while the dialog is being answered, so it is the text a user would
        // see at that moment. The first block is the page's first paragraph.
        titles.push_back(dialog.REVEDIT->document()->firstBlock().text());
        return int(mrOk);
    });
    for (const auto& [traits, page] : windows) {
        SCOPED_TRACE(traits->FormClass.toStdString());
        EXPECT_EQ(traits->InformationDocument, page);
        // Each pass gets a new window but shares the one dialog, which still holds the previous
        // window's page. The checks after the click therefore show that the click itself changed
        // the page, for example from 2 to 3.
        SimulatorScenario s(*traits);
        ASSERT_TRUE(s.controller.SupportedFunctionsAvailable());
        s.controller.SupportedFunctionsClick();
        EXPECT_EQ(dialog.intDocumentSelected, page);
        EXPECT_FALSE(dialog.REVEDIT->toPlainText().isEmpty());
        // From the top of the page.
        EXPECT_EQ(dialog.REVEDIT->textCursor().position(), 0);
    }
    EXPECT_EQ(answers.count(QStringLiteral("message-dialog")), 0);
    // Comparing the whole list checks the order as well as the number: a window that showed no
    // page, or showed it twice, would make the lists differ.
    EXPECT_EQ(titles, (std::vector<QString>{QStringLiteral("Constant Pressure - Simplex Application"),
                                            QStringLiteral("Constant Pressure - Submersible Application"),
                                            QStringLiteral("Pump Down Level - Simplex Application"),
                                            QStringLiteral("Constant Pressure - Lag Pumps on Contactors"),
                                            QStringLiteral("Duplex Pump Application"),
                                            QStringLiteral("Triplex Pump Application")}));
}

// The texts a user sees in a window, on every tab that can be chosen.
QStringList shownTexts(TSimulatorForm& form)
{
    // The form must already be on screen, because the visibility test below is false for every
    // child of a hidden window.
    QStringList texts;
    QTabWidget* tabs = form.PageControl1;
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i))
            continue;
        texts << widget_fit::shownText(tabs->tabText(i));
        // A tab's widgets are visible only while that tab is current, so each tab has to be
        // selected before its texts are collected.
        tabs->setCurrentIndex(i);
        // The search covers the whole form, so widgets outside the tabs are collected again on
        // each pass. The duplicates do no harm, as the caller only asks whether a text is present.
        for (QWidget* w : form.findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            if (auto* label = qobject_cast<QLabel*>(w))
                texts << label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                texts << widget_fit::shownText(button->text());
            else if (auto* selector = qobject_cast<controls::SwitchSlider*>(w))
                texts << selector->positionLabels();
        }
    }
    tabs->setCurrentIndex(0);
    return texts;
}

// The names a window's information page gives in double quotes, opened with
// the window's "Supported Functions" link, that the window does not show.
template <typename Form> QStringList namesNotInTheWindow(TSimInformation& dialog)
{
    // The form is given pointers to the unit and the timers, so both are declared before it and
    // outlive it.
    pump_fixture::FixtureDrive parameters;
    TSimulatorUnit unit(Form::WindowTraits().Kind);
    TModelScheduler timers;
    Form form(&unit, &timers);
    // The information option must be off by now: a page opened by showing the window would come
    // before the handler below is in place.
    form.show();
    QString page;
    modal::ScriptedAnswers answers;
    answers.handle(kSimulatorInformationKind, [&](modal::Question&) {
        page = dialog.REVEDIT->toPlainText();
        return int(mrOk);
    });
    // The click runs the handler before it returns, so the page text has been captured by the time
    // it is searched below.
    QTest::mouseClick(form.OvcURL2, Qt::LeftButton);
    const QStringList shown = shownTexts(form);
    form.close();
    QStringList names;
    // Takes the text between each pair of quotes, without the quotes: a page saying press "Run" or
    // "Stop" gives Run and Stop. Quotes are paired from the start of the page, so a single stray
    // one would shift all later names.
    QRegularExpressionMatchIterator quoted = QRegularExpression(QStringLiteral("\"([^\"]+)\"")).globalMatch(page);
    while (quoted.hasNext())
        names << quoted.next().captured(1);
    // Without this check an empty page would pass, since no names would mean no missing names.
    EXPECT_FALSE(names.isEmpty()) << "no page, or a page that names nothing";
    QStringList missing;
    for (const QString& name : names)
        if (!shown.contains(name))
            missing << name;
    return missing;
}

TEST_F(SimulatorInformation, EveryControlAPageNamesIsInItsWindow)
{
    // Keeps the page from opening with each window, so the link click is what brings it up.
    setup.options.SHOWINFO_DIALOG = false;
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // missing names.
    EXPECT_EQ(namesNotInTheWindow<TSimTV1A>(dialog), QStringList());
    EXPECT_EQ(namesNotInTheWindow<TSimTV1B>(dialog), QStringList());
    EXPECT_EQ(namesNotInTheWindow<TSimTV1C>(dialog), QStringList());
    EXPECT_EQ(namesNotInTheWindow<TSimTV2A>(dialog), QStringList());
    EXPECT_EQ(namesNotInTheWindow<TSimTV2>(dialog), QStringList());
    EXPECT_EQ(namesNotInTheWindow<TSimTV3>(dialog), QStringList());
}

TEST_F(SimulatorInformation, TheSwitchIsWrittenAtOnceAndHoldsAfterARestart)
{
    // What the user does in the dialog: the box mirrors the option, then the user sets it.
    bool expectChecked = true;
    bool check = false;
    modal::ScriptedAnswers answers;
    // The handler holds both flags by reference, so changing them later in the test changes what
    // the same handler expects and sets.
    answers.handle(kSimulatorInformationKind, [&](modal::Question&) {
        EXPECT_EQ(dialog.ShowDialog->isChecked(), expectChecked);
        dialog.ShowDialog->setChecked(check);
        return int(mrOk);
    });
    {
        // The inner scope destroys this window before the restart is played through.
        SimulatorScenario s(SimplexWindowTraits());
        s.controller.FormShow(); // the option is set: the page first
        s.controller.FormClose();
    }
    EXPECT_EQ(answers.count(kSimulatorInformationKind), 1);
    EXPECT_FALSE(SetupOptions().SHOWINFO_DIALOG);
    EXPECT_EQ(storedL60(), QStringLiteral("0"));

    // A restart reads the options from the settings file anew.
    platform::SettingsStore::user().reload();
    // A new options object starts with the page switched on, as the first opening above shows, so
    // a false value here can only have come from the stored setting.
    TPSetupOptions restarted;
    TReg reg;
    reg.setPath(kSetupKeyPath);
    LoadSetupOptions(restarted, reg);
    EXPECT_FALSE(restarted.SHOWINFO_DIALOG);
    // Copying into the registered object keeps the registration valid, so the next window sees the
    // reloaded options.
    setup.options = restarted;

    // A different window is used here, which shows that the choice applies to the windows together
    // and not just to the one where it was made.
    SimulatorScenario s(TriplexWindowTraits());
    s.controller.FormShow();
    EXPECT_EQ(answers.count(kSimulatorInformationKind), 1); // opened without the page
    // "Supported Functions" still shows it; checking the box again turns it back on.
    expectChecked = false;
    check = true;
    s.controller.SupportedFunctionsClick();
    EXPECT_EQ(answers.count(kSimulatorInformationKind), 2);
    EXPECT_EQ(dialog.intDocumentSelected, 7);
    EXPECT_TRUE(SetupOptions().SHOWINFO_DIALOG);
    EXPECT_EQ(storedL60(), QStringLiteral("1"));
    s.controller.FormClose();
}

TEST_F(SimulatorInformation, AMissingOrUnreadablePageSaysSoAndShowsNothing)
{
    const QString folder = emptyFolder(QStringLiteral("pages"));
    QFile bad(folder + QStringLiteral("/TVSIM_INF03.rtf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Page 3 has a file with the right name but contents that are not rich text, while the folder
    // has no file at all for page 2 or 1. Numbers 0 and 8 lie just outside the range that has file
    // names.
    bad.write("this is no rich text");
    bad.close();
    ProgramFolderFor programFolder(folder);
    for (int32_t page : {2, 3, 1, 0, 8}) {
        SCOPED_TRACE(page);
        // A new recorder for each page starts the counts at zero, so exactly one message is
        // expected per attempt.
        modal::ScriptedAnswers answers;
        dialog.intDocumentSelected = page;
        EXPECT_EQ(dialog.ShowModal(), mrCancel);
        // This has to be an ASSERT, because the next line reads the first entry.
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].text, QStringLiteral("Simulation Information Unavailable!"));
        EXPECT_EQ(answers.count(kSimulatorInformationKind), 0);
    }
    EXPECT_EQ(storedL60(), std::nullopt); // nothing written
}

// Numbers 1 to 7 give a two-digit name, and the neighbours on either side, 0 and 8, give an empty
// string.
TEST(SimulatorInformationPages, FileNamesByDocumentNumber)
{
    EXPECT_EQ(SimulatorInformationFile(1), QStringLiteral("TVSIM_INF01.rtf"));
    EXPECT_EQ(SimulatorInformationFile(7), QStringLiteral("TVSIM_INF07.rtf"));
    EXPECT_EQ(SimulatorInformationFile(0), QString());
    EXPECT_EQ(SimulatorInformationFile(8), QString());
}

// Does not use the fixture, which would keep a dialog alive throughout. The same controller is
// asked before, during and after the dialog's life, so the answer follows the dialog's existence
// at the time of asking.
TEST(SimulatorInformationPages, WithoutTheDialogTheWindowsOfferNoLink)
{
    SimulatorScenario s(SimplexWindowTraits());
    EXPECT_FALSE(s.controller.SupportedFunctionsAvailable());
    {
        TSimInformation dialog;
        EXPECT_TRUE(s.controller.SupportedFunctionsAvailable());
    }
    EXPECT_FALSE(s.controller.SupportedFunctionsAvailable());
}

TEST(SimulatorHelp, TheHelpLinkAsksForTheSimulationTopic)
{
    pump_fixture::FixtureDrive parameters;
    QStringList topics;
    for (bool helpThere : {false, true}) {
        SCOPED_TRACE(helpThere);
        // The help function is set before the window is created, and only on the second pass, so
        // the first window is built without it.
        if (helpThere)
            SimulatorServices().getHelp = [&](const QString& topic) { topics << topic; };
        TSimulatorUnit unit(TSimTV2::WindowTraits().Kind);
        TModelScheduler timers;
        TSimTV2 form(&unit, &timers);
        form.show();
        // Without the program's help there is no link.
        EXPECT_EQ(form.HELP->isVisible(), helpThere);
        if (helpThere)
            emit form.HELP->clicked();
        form.hide();
    }
    // One entry is expected, as the link is clicked only on the pass that has help.
    EXPECT_EQ(topics, QStringList{QStringLiteral("Simulation")});
    // The services outlive this test and the function refers to the local topic list, so it must
    // be removed before that list is gone.
    SimulatorServices().getHelp = nullptr;
}

// The random source is replaced by a fixed sequence, and the timer's handler is called directly,
// so nothing has to wait for the one-second interval.
TEST(LegacySimulator, OnlyTheTankTimerRunsAndItWaitsForARunningPump)
{
    std::vector<int32_t> draws = {0, 2, 1};
    size_t next = 0;
    TSimTV1 form(nullptr, [&](int32_t bound) {
        EXPECT_EQ(bound, 3);
        return draws[next++ % draws.size()];
    });
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.boolDriveRunning);
    EXPECT_EQ(form.State.RunStateWord, 0);
    EXPECT_EQ(form.InitWidthOwner, form.width());
    EXPECT_EQ(form.InitHeightOwner, form.height());
    EXPECT_TRUE(form.Tank->isActive());
    EXPECT_EQ(form.Tank->interval(), 1000);
    for (QTimer* t :
         {form.CaseTimer, form.AccDecTimer, form.InitializationTimer, form.CHARTTIMER, form.OperatorLedTimer})
        EXPECT_FALSE(t->isActive()) << t->objectName().toStdString();

    const double before = form.PumpTank1->level();
    form.TankTimer();
    // No number was drawn, so the unchanged level means the tick did nothing and not that it
    // happened to pick the same level.
    EXPECT_EQ(next, 0u);
    EXPECT_DOUBLE_EQ(form.PumpTank1->level(), before);

    form.State.RunStateWord = kLegacyPumpRunning;
    form.TankTimer();
    // The draws 0, 2 and 1 are added to 50 in tank order, giving 50, 52 and 51. As the three
    // differ, tanks filled in another order would be noticed.
    EXPECT_DOUBLE_EQ(form.PumpTank1->level(), 50);
    EXPECT_DOUBLE_EQ(form.PumpTank2->level(), 52);
    EXPECT_DOUBLE_EQ(form.PumpTank3->level(), 51);
}

TEST(ApplicationListForm, OpensAtCreationAndClosesOnRequest)
{
    TApplicationList list;
    modal::ScriptedAnswers answers;
    TDDBApp form(nullptr, &list);
    EXPECT_TRUE(form.Application_DB_Online());
    EXPECT_GT(list.Count(), 0);
    // The first close finds the list open and reports success; the second finds nothing left to
    // close and returns false.
    EXPECT_TRUE(form.close_application_database());
    EXPECT_FALSE(form.close_application_database());
    EXPECT_TRUE(answers.asked().empty());
}

TEST(ApplicationListForm, AMissingListIsSilentADamagedOneIsReported)
{
    {
        // The inner scope puts the program folder back before the second case replaces it again.
        ProgramFolderFor folder(emptyFolder(QStringLiteral("nolist")));
        modal::ScriptedAnswers answers;
        TApplicationList list;
        TDDBApp form(nullptr, &list);
        EXPECT_FALSE(form.Application_DB_Online());
        EXPECT_FALSE(form.close_application_database());
        EXPECT_TRUE(answers.asked().empty());
    }
    const QString damaged = emptyFolder(QStringLiteral("badlist"));
    QFile file(damaged + u'/' + kApplicationListFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists and has a fair size, but every byte is 1, so this tests a list that cannot
    // be read and not one that is absent or empty.
    file.write(QByteArray(8192, '\x01'));
    file.close();
    ProgramFolderFor folder(damaged);
    modal::ScriptedAnswers answers;
    TApplicationList list;
    TDDBApp form(nullptr, &list);
    EXPECT_FALSE(form.Application_DB_Online());
    ASSERT_EQ(answers.asked().size(), 1u);
    // Only the start of the text is compared, because the reason in parentheses depends on the
    // failure.
    EXPECT_TRUE(answers.asked()[0].text.startsWith(
        QStringLiteral("The application list TVPSIM_APP.KCMTVPAPP cannot be read (")));
    EXPECT_EQ(answers.asked()[0].details.value(QStringLiteral("type")).toInt(), int(TMsgDlgType::mtError));
    EXPECT_FALSE(form.close_application_database());
}

} // namespace
