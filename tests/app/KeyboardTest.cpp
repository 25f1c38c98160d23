// A keyboard user on the main window and its dialogs, on a new Tivera Max
// project of the shipped drive database: the ribbon's commands and tabs are
// reached with Alt and a letter, F10, Alt alone, Tab and the arrow keys; the
// backstage list with the arrow keys and Escape; a focused button shows its
// frame and takes Enter; Tab follows the texts of Project Information and
// leaves its information text for the buttons.

#include "AskedTexts.h"
#include "FocusShows.h"
#include "MainWindowInput.h"
#include "MnemonicClashes.h"
#include "ModalRunner.h"
#include "ProgramStyleSheet.h"
#include "ProjectStartFixture.h"
#include "ScriptedFileDialogs.h"
#include "files/ReportTestSupport.h"

#include "app/dialogs/HvsAutoUpdate.h"
#include "app/mainwindow/BackstageAboutPage.h"
#include "app/mainwindow/ReportPanel.h"

#include "app/parameters/PRMGRP2.h"
#include "app/project/Projectinfo.h"
#include "controls/Backstage.h"
#include "controls/Ribbon.h"
#include "controls/uLink.h"
#include "platform/DialogPresenter.h"
#include "platform/Messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace project_test;

namespace
{

// The modal windows that open while it lives, by object name; each is
// handed to the action (closed when there is none) once it shows.
class ModalWindows
{
public:
    explicit ModalWindows(std::function<void(QWidget*)> act = {}) : act_(std::move(act))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || w == current_)
                return;
            current_ = w;
            shown << w->objectName();
            QTimer::singleShot(0, w, [this, w] {
                if (act_)
                    act_(w);
                else if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
            });
        });
        timer_.start(5);
    }

    QStringList shown;

private:
    std::function<void(QWidget*)> act_;
    QTimer timer_;
    QPointer<QWidget> current_;
};

class KeyboardUser : public ProjectStartTest
{
protected:
    void SetUp() override
    {
        ProjectStartTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startNewShippedProject());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        pages = window->findChild<QTabWidget*>(QStringLiteral("ParameterTabs"));
        ASSERT_TRUE(pages);
        tabBar = window->RibbonMenu()->findChild<QTabBar*>(QStringLiteral("RibbonTabBar"));
        ASSERT_TRUE(tabBar);
    }

    // A key as the user presses it, at the widget that has the focus.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(at, static_cast<Qt::Key>(key), modifiers);
    }
    // Alt pressed and let go with no other key.
    void pressAltAlone()
    {
        QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyPress(at, Qt::Key_Alt);
        QTest::keyRelease(at, Qt::Key_Alt);
    }
    QString focusName() const
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    QTabWidget* pages = nullptr;
    QTabBar* tabBar = nullptr;
};

struct LetterCase {
    const char* tab;
    Qt::Key letter;
    int page = -1;             // the start area's page the command shows
    const char* window = "";   // or the window it opens
};

TEST_F(KeyboardUser, AltAndALetterPressesTheCommandOfTheShownTab)
{
    const std::vector<LetterCase> cases = {
        {"TabFile", Qt::Key_M, 0},                               // Welcome &Menu
        {"TabFile", Qt::Key_E, 2},                               // Param&eter Operations
        {"TabFile", Qt::Key_I, -1, "Project_Information"},       // Project &Info
        {"TabEdit", Qt::Key_O, 1},                               // Parameter &Overview
        {"TabTools", Qt::Key_O, -1, "PSetup"},                   // &Options
        {"TabFile", Qt::Key_D, -1, "Drive_Select_Serial_Setup"}, // &Drive Selection
        {"TabEdit", Qt::Key_I, -1, "SearchIt"},                  // F&ind Parameters
        {"TabHelp", Qt::Key_H, 4},                               // &Help Documents
        {"TabHelp", Qt::Key_V, -1, "AboutBox"},                  // &Version
    };
    for (const LetterCase& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " Alt+" + QKeySequence(c.letter).toString().toStdString());
        // The window is active again once a dialog of the case before has closed.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->RibbonMenu()->setCurrentTab(QString::fromLatin1(c.tab));
        pages->setCurrentIndex(c.page == 0 ? 1 : 0);
        ModalWindows modal;
        press(c.letter, Qt::AltModifier);
        if (c.page >= 0)
            EXPECT_TRUE(QTest::qWaitFor([&] { return pages->currentIndex() == c.page; })) << pages->currentIndex();
        else
            EXPECT_TRUE(QTest::qWaitFor([&] { return modal.shown.contains(QString::fromLatin1(c.window)); }))
                << qPrintable(modal.shown.join(u','));
    }
}

// The report panel's mail page shows under the ribbon's every tab: its
// button's letter is none of theirs, and theirs press their commands.
TEST_F(KeyboardUser, BesideTheMailPageEachLetterPressesItsOwnCommand)
{
    report_test::FakeMailProgram mail;
    modal::ScriptedAnswers answers;
    chooseFile(answers, file_dialogs::kSaveFileKind, QString()); // the PDF export's dialog, cancelled
    TReportPanel& panel = *window->ReportPanel();
    window->RibbonMenu()->setCurrentTab(QStringLiteral("TabEdit"));
    press(Qt::Key_M, Qt::AltModifier); // E-&mail: the overview with its mail page
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.CreateMail->isVisible(); }));

    press(Qt::Key_E, Qt::AltModifier); // &Export to PDF
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers.count(file_dialogs::kSaveFileKind) == 1; }));
    press(Qt::Key_T, Qt::AltModifier); // Crea&te E-Mail
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.MAILSTAT->text() == QStringLiteral("Handed to the mail program"); }))
        << qPrintable(panel.MAILSTAT->text());

    window->RibbonMenu()->setCurrentTab(QStringLiteral("TabFile"));
    press(Qt::Key_E, Qt::AltModifier); // Param&eter Operations
    EXPECT_TRUE(QTest::qWaitFor([&] { return pages->currentIndex() == 2; })) << pages->currentIndex();
}

// Every command a tab shows has a letter of its own (that no other control
// beside it claims is checked on every page by the window fit tests).
TEST_F(KeyboardUser, EveryShownRibbonCommandHasALetter)
{
    controls::Ribbon* ribbon = window->RibbonMenu();
    QStringList without;
    int commands = 0;
    for (const QString& tab : ribbon->tabNames()) {
        if (!ribbon->isTabVisible(tab))
            continue;
        ribbon->setCurrentTab(tab);
        for (const QAction* a : ribbon->shownCommands()) {
            ++commands;
            if (mnemonics::LetterOf(a->text()).isEmpty())
                without << ribbon->tabCaption(tab) + QStringLiteral(" › ") + a->text();
        }
    }
    EXPECT_GE(commands, 30);
    EXPECT_EQ(without, QStringList());
}

// The FILE page shows a letter on each of its items, and Alt and the letter
// press the item there: Alt+A its Save As tab, Alt+X its Exit.
TEST_F(KeyboardUser, TheFilePageAnswersTheLettersOfItsItems)
{
    controls::Backstage* stage = window->BackstageView();
    press(Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage->isVisible(); }));
    QStringList without;
    for (const char* name : {"dxbtnNew", "bvtsOpen", "bvtsSave", "bvtsSaveAs", "bvtsHelp", "bvtsAbout", "dxbtnPrint",
                             "dxbtnCloseProject", "dxbtnOptions", "dxBarButtonExit"}) {
        QAbstractButton* item = stage->item(QString::fromLatin1(name));
        ASSERT_TRUE(item) << name;
        if (!item->isVisible() || mnemonics::LetterOf(item->text()).isEmpty() ||
            item->shortcut() != QKeySequence::mnemonic(item->text()))
            without << QString::fromLatin1(name);
    }
    EXPECT_EQ(without, QStringList());
    EXPECT_EQ(mnemonics::Clashes(stage), QStringList());

    press(Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stage->activeTab() == QStringLiteral("bvtsSaveAs"); }))
        << qPrintable(stage->activeTab());
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("BackstageHeading"))->text(), QStringLiteral("Save As"));

    // A letter still shows after its command was disabled and enabled again.
    QAction* exit = window->command(QStringLiteral("dxBarButtonExit"));
    ASSERT_TRUE(exit);
    exit->setEnabled(false);
    exit->setEnabled(true);
    EXPECT_EQ(stage->item(QStringLiteral("dxBarButtonExit"))->text(), QStringLiteral("E&xit"));
    QObject::disconnect(exit, &QAction::triggered, nullptr, nullptr); // the window stays for the test
    QSignalSpy exited(exit, &QAction::triggered);
    ASSERT_TRUE(exited.isValid());
    press(Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return exited.count() == 1; }));
}

TEST_F(KeyboardUser, ALetterOfAnotherTabDoesNothing)
{
    // Restore to Defa&ult is on PARAMETERS; HOME is shown.
    window->RibbonMenu()->setCurrentTab(QStringLiteral("TabFile"));
    pages->setCurrentIndex(1);
    ModalWindows modal;
    press(Qt::Key_U, Qt::AltModifier);
    press(Qt::Key_M, Qt::AltModifier); // Welcome &Menu, after it
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages->currentIndex() == 0; }));
    EXPECT_EQ(modal.shown, QStringList());
}

TEST_F(KeyboardUser, TheKeyboardReachesTheTabsAndTheirCommands)
{
    pages->setCurrentIndex(0);
    window->RibbonMenu()->setCurrentTab(QStringLiteral("TabFile"));
    QWidget* before = window->SearchBox();
    pages->setCurrentIndex(1);
    before->setFocus();
    ASSERT_TRUE(before->hasFocus());

    press(Qt::Key_F10);
    EXPECT_TRUE(tabBar->hasFocus());
    press(Qt::Key_Right);
    EXPECT_EQ(window->RibbonMenu()->currentTab(), QStringLiteral("TabEdit"));
    press(Qt::Key_Down);
    EXPECT_EQ(focusName(), QStringLiteral("ParameterOverviewButton"));
    pages->setCurrentIndex(0);
    press(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pages->currentIndex() == 1; }));

    // Alt alone takes the keyboard to the tabs too; Escape gives it back.
    before->setFocus();
    pressAltAlone();
    EXPECT_TRUE(tabBar->hasFocus());
    press(Qt::Key_Escape);
    EXPECT_TRUE(before->hasFocus()) << qPrintable(focusName());
}

TEST_F(KeyboardUser, TabLandsOnTheRibbonsButtons)
{
    window->RibbonMenu()->setCurrentTab(QStringLiteral("TabFile"));
    window->SearchBox()->setFocus();
    QStringList reached;
    // Round the window's whole chain of focus, back to where it started.
    while (true) {
        press(Qt::Key_Tab);
        if (window->SearchBox()->hasFocus() || reached.contains(focusName()))
            break;
        reached << focusName();
    }
    for (const char* name : {"RibbonFileButton", "RibbonTabBar", "ButtonNewProject", "dxBarButtonOpen", "SaveButton"})
        EXPECT_TRUE(reached.contains(QString::fromLatin1(name))) << name << ": " << qPrintable(reached.join(u' '));
}

// Tab and Shift+Tab go round the overview's whole window and come back to the
// search box, each stop once and each one seen: no hidden widget takes or holds
// the focus on the way.
TEST_F(KeyboardUser, TabGoesRoundTheOverviewBackToTheSearchBox)
{
    window->ParameterOverviewClick();
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        window->SearchBox()->setFocus(Qt::TabFocusReason);
        QStringList reached, unseen;
        for (int step = 0; step < 200 && (reached.isEmpty() || !window->SearchBox()->hasFocus()); ++step) {
            press(key);
            reached << focusName();
            const QWidget* f = QApplication::focusWidget();
            if (!f || !f->isVisible() || f->width() <= 0 || f->height() <= 0)
                unseen << focusName();
        }
        const QString round = reached.join(u' ');
        EXPECT_EQ(unseen, QStringList()) << qPrintable(round);
        EXPECT_TRUE(window->SearchBox()->hasFocus()) << key << ": " << qPrintable(round);
        EXPECT_EQ(QSet<QString>(reached.begin(), reached.end()).size(), reached.size()) << qPrintable(round);
        for (const char* name : {"RibbonTabBar", "ParameterGroupTree", "PRMGRID", "Edit_Parameter"})
            EXPECT_TRUE(reached.contains(QString::fromLatin1(name))) << key << " " << name << ": " << qPrintable(round);
    }
}

// After the new project and after each command pressed by its letter the
// focus is on a widget one sees, from where Tab goes on.
TEST_F(KeyboardUser, TheFocusStaysInSightAfterTheCommands)
{
    const auto seen = [this] {
        const QWidget* f = QApplication::focusWidget();
        return f && f->isVisible() && f->width() > 0 && f->height() > 0 ? QString() : focusName() + QStringLiteral(" unseen");
    };
    EXPECT_EQ(seen(), QString());
    for (const Qt::Key letter : {Qt::Key_E, Qt::Key_M, Qt::Key_S}) {
        press(letter, Qt::AltModifier);
        EXPECT_EQ(seen(), QString()) << "after Alt+" << QKeySequence(letter).toString().toStdString();
    }
}

TEST_F(KeyboardUser, TheBackstageOpensWithAltFAndTakesTheArrowKeys)
{
    controls::Backstage* stage = window->BackstageView();
    press(Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage->isVisible(); }));
    EXPECT_EQ(focusName(), stage->activeTab());
    const QString first = focusName();
    press(Qt::Key_Down);
    EXPECT_NE(focusName(), first);
    // The next item of the list, not the page beside it.
    EXPECT_TRUE(stage->item(focusName()) && stage->item(focusName())->hasFocus()) << qPrintable(focusName());
    press(Qt::Key_Up);
    EXPECT_EQ(focusName(), first);
    press(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !stage->isVisible(); }));
    EXPECT_TRUE(window->RibbonMenu()->isVisible());
}

TEST_F(KeyboardUser, EnterLeavesATypedValueForSaveWhichTheNextEnterPresses)
{
    const ProgramStyleSheet look;
    window->ParameterOverviewClick();
    ASSERT_TRUE(window_input::shownParameters(*window).contains(QStringLiteral("C1-02")));
    bool framed = false;
    QString shownAfterEnter;
    {
        ModalWindows modal([&](QWidget* w) {
            auto* editor = qobject_cast<TGroupPRM2*>(w);
            ASSERT_NE(editor, nullptr) << qPrintable(w->objectName());
            QLineEdit* value = editor->ValueEdit();
            ASSERT_TRUE(value && value->hasFocus());
            const QImage unfocused = editor->btnSavePrm->grab().toImage();
            QTest::keyClick(value, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(value, QStringLiteral("12.34"));
            QTest::keyClick(value, Qt::Key_Return);
            shownAfterEnter = value->text();
            ASSERT_TRUE(editor->btnSavePrm->hasFocus()) << qPrintable(focusName());
            framed = editor->btnSavePrm->grab().toImage() != unfocused;
            QTest::keyClick(editor->btnSavePrm, Qt::Key_Return);
            if (!QTest::qWaitFor([editor] { return !editor->isVisible(); }))
                editor->reject();
        });
        // The overview's row of C1-02, and Enter on it.
        QTableView* grid = window->ParameterGrid();
        const int row = static_cast<int>(window_input::shownParameters(*window).indexOf(QStringLiteral("C1-02")));
        const QModelIndex cell = grid->model()->index(row, PrmCol::ParameterNumber);
        grid->scrollTo(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        QTest::keyClick(grid, Qt::Key_Return);
        ASSERT_EQ(modal.shown.size(), 1);
    }
    EXPECT_EQ(shownAfterEnter, QStringLiteral("12.3"));
    EXPECT_TRUE(framed) << "the focused Save button shows no focus frame";
    EXPECT_EQ(parameterValue(1, QStringLiteral("C1-02")), 123);
}

TEST_F(KeyboardUser, TabInProjectInformationFollowsTheTexts)
{
    QString typedInto, sizeText, afterTabs;
    QStringList reached;
    ModalWindows modal([&](QWidget* w) {
        auto* info = qobject_cast<TProject_Information*>(w);
        ASSERT_NE(info, nullptr) << qPrintable(w->objectName());
        EXPECT_TRUE(info->ProjectName_Edit->hasFocus());
        const QString size = info->cmbFontSize->currentText();
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << focusName();
        }
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7 pumps"));
        typedInto = info->info_rtf->toPlainText();
        sizeText = info->cmbFontSize->currentText() == size ? QString() : info->cmbFontSize->currentText();
        // On from the text: the buttons, in the order they stand; a letter typed there goes into no text.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << focusName();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        afterTabs = info->info_rtf->toPlainText();
        info->reject();
    });
    window->RibbonMenu()->setCurrentTab(QStringLiteral("TabFile"));
    press(Qt::Key_I, Qt::AltModifier); // Project &Info
    ASSERT_TRUE(QTest::qWaitFor([&] { return !modal.shown.isEmpty() && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(reached, (QStringList{QStringLiteral("UserName_Edit"), QStringLiteral("info_rtf"), QStringLiteral("btnNew"),
                                    QStringLiteral("btnHelp"), QStringLiteral("btnOk"), QStringLiteral("btnCancel")}));
    EXPECT_TRUE(typedInto.contains(QStringLiteral("7 pumps"))) << qPrintable(typedInto);
    EXPECT_EQ(afterTabs, typedInto);
    EXPECT_EQ(sizeText, QString()) << "typed into the font size box";
}

// Tab reaches the formatting row too, after the buttons: its font box, size
// box, Font..., Colour..., B, I, U, the alignments, Cut, Copy and Paste, and
// then the texts again; each round the same. Space on B makes the text bold.
TEST_F(KeyboardUser, TabInProjectInformationReachesTheFormattingRowTheSameEveryRound)
{
    const QStringList round = {
        QStringLiteral("UserName_Edit"), QStringLiteral("info_rtf"),        QStringLiteral("btnNew"),
        QStringLiteral("btnHelp"),       QStringLiteral("btnOk"),           QStringLiteral("btnCancel"),
        QStringLiteral("cmbFont"),       QStringLiteral("cmbFontSize"),     QStringLiteral("btnFont"),
        QStringLiteral("btnFontColor"),  QStringLiteral("btnBold"),         QStringLiteral("btnItalic"),
        QStringLiteral("btnUnderline"),  QStringLiteral("btnAlignLeft"),    QStringLiteral("btnAlignCenter"),
        QStringLiteral("btnAlignRight"), QStringLiteral("btnCut"),          QStringLiteral("btnCopy"),
        QStringLiteral("btnPaste"),      QStringLiteral("ProjectName_Edit")};
    QStringList reached, back;
    bool bold = false;
    ModalWindows modal([&](QWidget* w) {
        auto* info = qobject_cast<TProject_Information*>(w);
        ASSERT_NE(info, nullptr) << qPrintable(w->objectName());
        ASSERT_TRUE(info->ProjectName_Edit->hasFocus());
        for (int i = 0; i < 2 * round.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << focusName();
        }
        for (int i = 0; i < round.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            back << focusName();
        }
        // B by the keyboard: Tab from the project name to it, then Space.
        while (focusName() != QStringLiteral("btnBold") && reached.size() < 200) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QString();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        bold = info->info_rtf->currentCharFormat().fontWeight() == QFont::Bold;
        info->reject();
    });
    window->RibbonMenu()->setCurrentTab(QStringLiteral("TabFile"));
    press(Qt::Key_I, Qt::AltModifier); // Project &Info
    ASSERT_TRUE(QTest::qWaitFor([&] { return !modal.shown.isEmpty() && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(reached.mid(0, round.size()), round);
    EXPECT_EQ(reached.mid(round.size(), round.size()), round);
    QStringList backwards;
    for (qsizetype i = round.size() - 2; i >= 0; --i)
        backwards << round[i];
    backwards << round.last();
    EXPECT_EQ(back, backwards);
    EXPECT_TRUE(bold);
}

TEST_F(KeyboardUser, InDriveSelectionTheDefaultButtonIsFramedAndEnterPressesTheFocusedOne)
{
    const ProgramStyleSheet look;
    bool framed = false;
    ModalWindows modal([&](QWidget* w) {
        auto* dialog = qobject_cast<TDrive_Select_Serial_Setup*>(w);
        ASSERT_NE(dialog, nullptr) << qPrintable(w->objectName());
        // "Select Drive" is the default: its frame goes with it.
        ASSERT_TRUE(dialog->btnOk->isDefault());
        const QImage asDefault = dialog->btnOk->grab().toImage();
        dialog->btnOk->setDefault(false);
        framed = dialog->btnOk->grab().toImage() != asDefault;
        dialog->btnOk->setDefault(true);
        // Enter on the focused Cancel cancels; it does not select the drive.
        dialog->btnCancel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dialog->btnCancel, Qt::Key_Return);
        if (!QTest::qWaitFor([dialog] { return !dialog->isVisible(); }))
            dialog->reject();
    });
    ASSERT_TRUE(window_input::clickRibbonButton(*window, QStringLiteral("DriveSelectionButton")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !modal.shown.isEmpty() && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(framed) << "the default button shows no frame of its own";
    EXPECT_EQ(link->Communication_Window_Result, 2);
}

// Tab from where the focus is until it reaches the widget (at most a round
// of a window's chain); false when it never does.
bool tabTo(const QWidget* target)
{
    for (int i = 0; i < 60 && !target->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return target->hasFocus();
}

// A link of a window: Tab reaches it in its place (after the widget before
// it), it shows the focus, and the key presses it as a click does.
struct LinkCase {
    const char* window;  // the modal window it shows in (empty: the main window)
    const char* before;  // the widget whose Tab reaches it
    const char* link;
    Qt::Key key;
};

TEST_F(KeyboardUser, TabReachesEveryLinkAndEnterOrSpacePressesIt)
{
    const ProgramStyleSheet look;
    QStringList opened;
    TLink::SetOpener([&](const QString& url) {
        opened << url;
        return true;
    });
    window->Services.openLink = [&](const QString& target) {
        opened << target;
        return true;
    };
    const std::vector<LinkCase> cases = {
        {"Drive_Select_Serial_Setup", "SER1", "LinkSerialSetup", Qt::Key_Return},
        {"Drive_Select_Serial_Setup", "LinkSerialSetup", "LinkEthernetSetup", Qt::Key_Space},
        {"AboutBox", "", "URL", Qt::Key_Return},
        {"", "", "VPLink03", Qt::Key_Space},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.link);
        opened.clear();
        bool reached = false, framed = false, pageShown = false;
        const auto visit = [&](QWidget* w) {
            auto* link = w->findChild<QLabel*>(QString::fromLatin1(c.link));
            ASSERT_TRUE(link && link->isVisible()) << c.link;
            if (*c.before) {
                auto* before = w->findChild<QWidget*>(QString::fromLatin1(c.before));
                ASSERT_TRUE(before && tabTo(before));
                QTest::keyClick(before, Qt::Key_Tab);
                reached = link->hasFocus();
            } else {
                reached = tabTo(link);
            }
            ASSERT_TRUE(link->hasFocus()) << qPrintable(focusName());
            const QImage focused = link->grab().toImage();
            link->clearFocus();
            framed = link->grab().toImage() != focused;
            link->setFocus(Qt::TabFocusReason);
            QTest::keyClick(link, c.key);
            if (auto* dialog = qobject_cast<TDrive_Select_Serial_Setup*>(w))
                pageShown = dialog->MainPage->currentIndex() == 1 &&
                            (c.key == Qt::Key_Return ? dialog->SER1 : dialog->SER2)->isChecked();
        };
        if (*c.window) {
            ModalWindows modal([&](QWidget* w) {
                visit(w);
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                    d->reject();
            });
            window->command(QString::fromLatin1(*c.window == 'A' ? "ProgramVersionButton" : "DriveSelectionButton"))
                ->trigger();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !modal.shown.isEmpty() && !QApplication::activeModalWidget(); }));
            EXPECT_EQ(modal.shown.first(), QString::fromLatin1(c.window));
        } else {
            window->activateWindow(); // again, once the dialog before has closed
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
            press(Qt::Key_F, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return window->BackstageView()->isVisible(); }));
            window->AboutPage()->SetLinks(); // as the window's first showing does
            window->BackstageView()->setActiveTab(QStringLiteral("bvtsAbout"));
            visit(window->BackstageView());
            press(Qt::Key_Escape);
        }
        EXPECT_TRUE(reached) << "Tab does not reach it";
        EXPECT_TRUE(framed) << "its focus does not show";
        if (*c.window == 'D')
            EXPECT_TRUE(pageShown) << "its setup page does not show";
        else
            EXPECT_EQ(opened.size(), 1) << qPrintable(opened.join(u' '));
    }
    TLink::SetOpener(nullptr);
}

// Each widget Tab reaches shows the focus in the program's look: the main
// window's start page, overview (search box, tree, grid, the report panel's
// pages) and backstage page, Project Information and Drive Selection.
TEST_F(KeyboardUser, EveryWidgetTheKeyboardReachesShowsTheFocus)
{
    const ProgramStyleSheet look;
    QStringList faults;
    const auto check = [&faults](QWidget* w, const QString& where) {
        for (const QString& f : focus_shows::WithoutVisibleFocus(w))
            faults << where + QStringLiteral(": ") + f;
    };
    pages->setCurrentIndex(0);
    check(window.get(), QStringLiteral("start page"));
    window->ParameterOverviewClick();
    TReportPanel& report = *window->ReportPanel();
    for (int page = 0; page < report.count(); ++page) {
        report.setCurrentIndex(page);
        check(window.get(), QStringLiteral("overview, ") + report.tabText(page));
    }
    window->ShowBackstage(true);
    for (const QString& tab : {QStringLiteral("bvtsOpen"), QStringLiteral("bvtsHelp"), QStringLiteral("bvtsAbout")}) {
        window->BackstageView()->setActiveTab(tab);
        check(window.get(), QStringLiteral("backstage ") + tab);
    }
    window->ShowBackstage(false);
    for (const char* command : {"projectInformationButton", "DriveSelectionButton"}) {
        ModalWindows modal([&](QWidget* w) {
            check(w, w->objectName());
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
        });
        window->command(QString::fromLatin1(command))->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !modal.shown.isEmpty() && !QApplication::activeModalWidget(); }));
    }
    EXPECT_EQ(faults, QStringList());
}

// On the start page with no project, nothing focused: F10 puts the focus on
// the ribbon's tabs, and Escape takes it off them to the window's first
// control beside the ribbon, where Tab would start.
class KeyboardUserWithoutProject : public ProjectStartTest
{
protected:
    void SetUp() override
    {
        ProjectStartTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openShippedDatabase());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
};

TEST_F(KeyboardUserWithoutProject, EscapeLeavesTheTabsForTheFirstControlBesideTheRibbon)
{
    controls::Ribbon* ribbon = window->RibbonMenu();
    auto* tabBar = ribbon->findChild<QTabBar*>(QStringLiteral("RibbonTabBar"));
    ASSERT_TRUE(tabBar);
    for (const bool byF10 : {true, false}) {
        SCOPED_TRACE(byF10 ? "F10" : "Alt alone");
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        ASSERT_EQ(QApplication::focusWidget(), nullptr);
        if (byF10) {
            QTest::keyClick(window.get(), Qt::Key_F10);
        } else {
            QTest::keyPress(window.get(), Qt::Key_Alt);
            QTest::keyRelease(window.get(), Qt::Key_Alt);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return tabBar->hasFocus(); }));
        QTest::keyClick(tabBar, Qt::Key_Escape);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_FALSE(ribbon->isAncestorOf(focus)) << qPrintable(focus->objectName());
        EXPECT_TRUE(focus->isVisible());
        // Where the start page's Tab chain begins: the first of its hot spots, New Project.
        EXPECT_EQ(focus->objectName(), QStringLiteral("HotSpot_NewProject"));
    }
}


// HELP › Check for Update from the keyboard alone: F10 to the tabs, the arrows
// to HELP, Down into its commands, Tab to the command and Space; the update
// window's Check Now answers to its letter and says the check is not set up.
TEST_F(KeyboardUser, TheUpdateCheckIsReachedAndRunFromTheKeyboard)
{
    TUpdateAvailableDialog dialog;
    UpdateAvailableDialog = &dialog;
    modal::ScriptedAnswers answers;
    answers.handle(kUpdateDialogKind, ExecDialogPayload<TUpdateAvailableDialog>);
    bool checkNowShown = false;
    WhenModalShows act([&](QWidget* w) {
        ASSERT_EQ(w, &dialog);
        checkNowShown = dialog.btnCheckNow->isVisible();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_N,
                        Qt::AltModifier); // Check &Now
        (void)QTest::qWaitFor([&] { return !AskedTexts(answers, messages::kMessageDialogKind).isEmpty(); });
        dialog.reject();
    });
    window->RibbonMenu()->setCurrentTab(QStringLiteral("TabFile"));
    press(Qt::Key_F10);
    for (int i = 0; i < 5; ++i)
        press(Qt::Key_Right);
    press(Qt::Key_Down);
    const auto onTheCommand = [&] {
        auto* b = qobject_cast<QToolButton*>(QApplication::focusWidget());
        return b && b->defaultAction() == window->command(QStringLiteral("AutoUpdateButton"));
    };
    for (int tabs = 0; !onTheCommand() && tabs < 10; ++tabs)
        press(Qt::Key_Tab);
    ASSERT_TRUE(onTheCommand()) << qPrintable(focusName());
    press(Qt::Key_Space);
    UpdateAvailableDialog = nullptr;
    EXPECT_TRUE(checkNowShown);
    EXPECT_EQ(AskedTexts(answers, messages::kMessageDialogKind),
              QStringList{QStringLiteral("Automatic Update Not Initialized!")});
}

} // namespace
