/*
 * Checks the program's two message boxes, its own form TShowMessageHV and the QMessageBox behind
 * MessageDlg, together with the guard that turns an escaped exception into an abort message. Some
 * tests run a box directly, some replace the user with modal::ScriptedAnswers and inspect the
 * recorded questions, and some register the presenters so that a call opens the actual dialog.
 * Since such a dialog blocks its caller, a WhenModalShows object made before the call reads and
 * closes it from inside the modal loop. Presenter registrations and the program terminator outlive
 * a single test, so the tests that set them also take them back.
 */
#include "ModalRunner.h"
#include "PendingClicks.h"
#include "app/dialogs/MessagePresenters.h"
#include "platform/Messages.h"
#include "app/startup/UnhandledExceptions.h"
#include "app/dialogs/WINMSG.h"
#include "platform/ModalSeam.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <stdexcept>

namespace
{

void pressEscape(QWidget* w)
{
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack. It goes straight to the given widget, whatever has the focus.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

// The names of the buttons a window shows, in creation order.
QString shownButtons(QWidget* w)
{
    // isVisible() is false for a child of a closed window, so this has to run while the box is
    // showing. The names are joined with one blank to match the tables, as in "btnOk btnCancel".
    QStringList names;
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->isVisible())
            names << b->objectName();
    return names.join(u' ');
}

// Modes 2 and -1 stand for values without a layout of their own: they get the single Close button,
// as modes 0 and 7 do.
TEST(ShowMessageHV, EachModeShowsItsButtonsAndAnswers)
{
    const struct {
        int32_t mode;
        const char* buttons;
        const char* action; // a button to click, "esc" or "closebox"
        // Written as plain numbers: 1 for btnOk, 6 for btnYes, and 2 for each other way out, be it
        // Close, Cancel, Esc or the window's close box.
        int32_t result;
    } rows[] = {
        {0, "btnClose", "btnClose", 2},          {0, "btnClose", "esc", 2},
        {1, "btnOk btnCancel", "btnOk", 1},      {1, "btnOk btnCancel", "btnCancel", 2},
        {1, "btnOk btnCancel", "esc", 2},        {3, "btnYes btnCancel", "btnYes", 6},
        {3, "btnYes btnCancel", "esc", 2},       {3, "btnYes btnCancel", "closebox", 2},
        {3, "btnYes btnCancel", "btnCancel", 2}, {7, "btnClose", "btnClose", 2},
        {2, "btnClose", "btnClose", 2},          {-1, "btnClose", "closebox", 2},
    };
    TShowMessageHV box; // one box serves every call, as in the program
    for (const auto& r : rows) {
        // Filled inside the modal loop and compared after it, so it must be declared before the
        // runner that holds a reference to it. Because the box is reused, a button left over from
        // the previous row's mode would show up here too.
        QString seen;
        const WhenModalShows act([&](QWidget* w) {
            seen = shownButtons(w);
            const QString action = QString::fromLatin1(r.action);
            if (action == u"esc")
                pressEscape(w);
            else if (action == u"closebox")
                w->close();
            else
                w->findChild<QPushButton*>(action)->click();
        });
        EXPECT_EQ(box.ShowMsgHV(QStringLiteral("Main"), QStringLiteral("Comment"), r.mode), r.result)
            << "mode " << r.mode << " " << r.action;
        EXPECT_EQ(seen, QString::fromLatin1(r.buttons)) << "mode " << r.mode;
        // The requested mode is kept unchanged, even where the layout falls back: after a call
        // with -1 this is -1, not 0.
        EXPECT_EQ(box.DialogSelection, r.mode);
    }
}

TEST(ShowMessageHV, ShowsBothTexts)
{
    TShowMessageHV box;
    QString main, comment;
    bool bold = false, picture = false;
    // Everything is read before the click, because the click closes the box and the picture would
    // then no longer count as visible.
    const WhenModalShows act([&](QWidget* w) {
        main = w->findChild<QLabel*>("MainLabel")->text();
        bold = w->findChild<QLabel*>("MainLabel")->font().bold();
        comment = w->findChild<QLabel*>("CommentsLabel")->text();
        picture = w->findChild<QLabel*>("Check_Warning")->isVisible();
        w->findChild<QPushButton*>("btnOk")->click();
    });
    EXPECT_EQ(box.ShowMsgHV(QStringLiteral("Import support file"),
                            QStringLiteral("Would you like to import the selected file?"), 1),
              mrOk);
    EXPECT_EQ(main, QStringLiteral("Import support file"));
    EXPECT_EQ(comment, QStringLiteral("Would you like to import the selected file?"));
    EXPECT_TRUE(bold);
    EXPECT_TRUE(picture);
}

TEST(MessageSeam, ScriptedAnswersReplyToTheLogic)
{
    modal::ScriptedAnswers script;
    // Answers are used in the order pushed: mrYes goes to AskMessageHV and mrNo to MessageDlg. The
    // error message comes third, when the script is empty, and is still recorded.
    script.push(mrYes);
    script.push(mrNo);
    EXPECT_EQ(AskMessageHV(QStringLiteral("Application Selection"),
                           QStringLiteral("To set this application requires initialization, continue?"), 3),
              mrYes);
    EXPECT_EQ(MessageDlg(QStringLiteral("Save active project?"), TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel),
              mrNo);
    ShowErrorMessage(QStringLiteral("FILE ERROR!"));
    // ASSERT rather than EXPECT, since the lines below index the first three entries and must not
    // run on a shorter list.
    ASSERT_EQ(script.asked().size(), 3u);
    const modal::Question& q = script.asked()[0];
    EXPECT_EQ(q.kind, messages::kMessageKind);
    EXPECT_EQ(q.text, QStringLiteral("Application Selection"));
    EXPECT_EQ(q.comment, QStringLiteral("To set this application requires initialization, continue?"));
    EXPECT_EQ(q.mode, 3);
    const modal::Question& confirm = script.asked()[1];
    EXPECT_EQ(confirm.kind, messages::kMessageDialogKind);
    EXPECT_EQ(confirm.details.value("type").toInt(), int(TMsgDlgType::mtConfirmation));
    // The button set travels through the question's details as a plain int, so it is turned back
    // into TMsgDlgButtons before comparing.
    EXPECT_EQ(TMsgDlgButtons(confirm.details.value("buttons").toInt()), mbYes | mbNo | mbCancel);
    const modal::Question& error = script.asked()[2];
    EXPECT_EQ(error.details.value("type").toInt(), int(TMsgDlgType::mtError));
    EXPECT_EQ(TMsgDlgButtons(error.details.value("buttons").toInt()), mbOK);
    EXPECT_EQ(error.title, QStringLiteral("Error"));
}

TEST(MessageSeam, WithoutPresenterTheEscapeAnswerHolds)
{
    // Removing both presenters first makes the outcome independent of what ran earlier in the same
    // process.
    modal::unregisterPresenter(messages::kMessageKind);
    modal::unregisterPresenter(messages::kMessageDialogKind);
    EXPECT_EQ(AskMessageHV(QStringLiteral("x"), QStringLiteral("y"), 3), mrCancel);
    // Without a presenter the answer follows from the buttons alone: Cancel if offered, otherwise
    // No, as mbYes | mbNo gives mrNo. A lone button answers itself, so mbYes gives mrYes, and an
    // empty set gives mrOk.
    const struct {
        TMsgDlgButtons buttons;
        int32_t result;
    } rows[] = {{mbYes | mbNo | mbCancel, mrCancel}, {mbYes | mbNo, mrNo}, {mbOK, mrOk}, {mbYes, mrYes}, {0, mrOk}};
    for (const auto& r : rows)
        EXPECT_EQ(MessageDlg(QStringLiteral("x"), TMsgDlgType::mtConfirmation, r.buttons), r.result) << r.buttons;
}

TEST(MessageSeam, RegisteredDialogsAnswer)
{
    RegisterMessagePresenters();
    const WhenModalShows clickYes([](QWidget* w) {
        // A failing ASSERT leaves only this lambda, not the test. The box then stays open until
        // the runner's deadline closes it and reports a second failure.
        ASSERT_TRUE(qobject_cast<TShowMessageHV*>(w));
        w->findChild<QPushButton*>("btnYes")->click();
    });
    EXPECT_EQ(AskMessageHV(QStringLiteral("Product Database"), QStringLiteral("Restart now?"), 3), mrYes);

    // Created only after the first call has returned, or it would act on that box as well.
    // clickYes is still alive during the second call, but it acts only once and so leaves this box
    // to clickNo.
    const WhenModalShows clickNo([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(MessageDlg(QStringLiteral("Save active project?"), TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel),
              mrNo);
    modal::unregisterPresenter(messages::kMessageKind);
    modal::unregisterPresenter(messages::kMessageDialogKind);
}

// The program's texts end lines with a carriage return, alone or before a
// line feed; both boxes show each as a line break, not as a blank.
TEST(MessageSeam, CarriageReturnsBreakTheLinesOfBothBoxes)
{
    RegisterMessagePresenters();
    // Two carriage returns in a row give an empty line between the sentences, while "\r\n" counts
    // as one break: "one\r\ntwo\nthree" must come out as three lines, not four.
    const struct {
        QString text;
        QStringList lines;
    } rows[] = {
        {QStringLiteral("To use the support file the program needs to be restarted.\r\r"
                        "Would you like to restart the program now?"),
         {QStringLiteral("To use the support file the program needs to be restarted."), QString(),
          QStringLiteral("Would you like to restart the program now?")}},
        {QStringLiteral("plant.KTVSIMProj already exists!\rDo you want to replace it?"),
         {QStringLiteral("plant.KTVSIMProj already exists!"), QStringLiteral("Do you want to replace it?")}},
        {QStringLiteral("one\r\ntwo\nthree"), {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text.toStdString());
        QStringList comment, main, dialog;
        const WhenModalShows readHV([&](QWidget* w) {
            comment = w->findChild<QLabel*>("CommentsLabel")->text().split(u'\n');
            main = w->findChild<QLabel*>("MainLabel")->text().split(u'\n');
            w->close();
        });
        // The same text goes in as heading and as comment, so one call checks the line breaks of
        // both labels.
        AskMessageHV(r.text, r.text, 3);
        EXPECT_EQ(comment, r.lines);
        EXPECT_EQ(main, r.lines);
        const WhenModalShows readDialog([&](QWidget* w) {
            dialog = qobject_cast<QMessageBox*>(w)->text().split(u'\n');
            w->close();
        });
        MessageDlg(r.text, TMsgDlgType::mtWarning, mbYes | mbNo);
        EXPECT_EQ(dialog, r.lines);
    }
    modal::unregisterPresenter(messages::kMessageKind);
    modal::unregisterPresenter(messages::kMessageDialogKind);
}

TEST(MessageDlgBox, ButtonsAndResults)
{
    const struct {
        TMsgDlgButtons buttons;
        TMsgDlgType type;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons shown;
        // What Esc must answer for this button set. With OK as the only button, Esc answers mrOk.
        int32_t escape;
    } rows[] = {
        {mbOK, TMsgDlgType::mtError, QMessageBox::Critical, QMessageBox::Ok, mrOk},
        {mbOK, TMsgDlgType::mtInformation, QMessageBox::Information, QMessageBox::Ok, mrOk},
        {mbOK | mbCancel, TMsgDlgType::mtConfirmation, QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel,
         mrCancel},
        {mbYes | mbCancel, TMsgDlgType::mtConfirmation, QMessageBox::Question, QMessageBox::Yes | QMessageBox::Cancel,
         mrCancel},
        {mbYes | mbNo, TMsgDlgType::mtWarning, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, mrNo},
        {mbYes | mbNo | mbCancel, TMsgDlgType::mtConfirmation, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, mrCancel},
    };
    const std::pair<QMessageBox::StandardButton, int32_t> results[] = {
        {QMessageBox::Yes, mrYes}, {QMessageBox::No, mrNo}, {QMessageBox::Ok, mrOk}, {QMessageBox::Cancel, mrCancel}};
    // Each row opens one box per offered button and one more for Esc, so the row with Yes, No and
    // Cancel runs four boxes.
    for (const auto& r : rows) {
        modal::Question q;
        q.kind = messages::kMessageDialogKind;
        q.text = QStringLiteral("Overwrite project file?");
        q.details.insert("type", int(r.type));
        q.details.insert("buttons", int(r.buttons));
        // Every button offered answers its own result; Esc the escape answer.
        for (const auto& [button, result] : results) {
            // results lists all four buttons; those the row does not offer have no button to
            // click.
            if (!(r.shown & button))
                continue;
            auto box = CreateMessageDlgBox(q);
            EXPECT_EQ(box->standardButtons(), r.shown);
            EXPECT_EQ(box->icon(), r.icon);
            const WhenModalShows act([&](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(button)->click(); });
            box->exec();
            // The answer is worked out from the closed box and the requested buttons; the return
            // value of exec() is not used.
            EXPECT_EQ(MessageDlgResult(*box, r.buttons), result) << r.buttons;
        }
        auto box = CreateMessageDlgBox(q);
        const WhenModalShows escape([](QWidget* w) { pressEscape(w); });
        box->exec();
        EXPECT_EQ(MessageDlgResult(*box, r.buttons), r.escape) << r.buttons;
        EXPECT_EQ(box->text(), q.text);
    }
}

// Keys typed at a question, sent to the focused button as the desktop sends
// them; whether they closed the box.
struct TypedKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
bool typeAt(QWidget* box, const std::vector<TypedKey>& keys)
{
    // Keys reach the box, and its shortcuts act, once it is the active window.
    EXPECT_TRUE(QTest::qWaitForWindowActive(box));
    for (const TypedKey& k : keys) {
        // The focus is looked up again for each key, because the key before may have moved it. A
        // box without a focused child receives the key itself.
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClick(target, k.key, k.modifiers);
    }
    // Qt can answer a shortcut by pressing the button at once and clicking it a moment later, so
    // the state is asked through the pending_clicks helper. Its answer is negated, as callers want
    // to know whether the box closed.
    return !pending_clicks::StaysOpenAfterPendingClicks(box);
}

TEST(MessageDlgBox, AQuestionWhoseYesReplacesValuesTakesNoStrayKeyAsYes)
{
    RegisterMessagePresenters();
    const TypedKey y{Qt::Key_Y}, e{Qt::Key_E}, s{Qt::Key_S}, n{Qt::Key_N}, c{Qt::Key_C};
    const TypedKey enter{Qt::Key_Return}, space{Qt::Key_Space}, altY{Qt::Key_Y, Qt::AltModifier};
    // Each row's keys; a box they leave open is then closed with Escape.
    const struct {
        const char* name;
        TMsgDlgButtons buttons;
        // With Cancel or No here, a bare Y must not answer Yes, though Alt+Y still does. With 0 no
        // default is passed, and a bare Y answers Yes.
        TMsgDlgButtons defaultButton;
        std::vector<TypedKey> keys;
        bool closes;
        int32_t result;
    } rows[] = {
        {"Yes's letter", mbYes | mbCancel, mbCancel, {y}, false, mrCancel},
        {"Yes's word", mbYes | mbCancel, mbCancel, {y, e, s}, false, mrCancel},
        {"Space", mbYes | mbCancel, mbCancel, {space}, true, mrCancel},
        {"Cancel's letter", mbYes | mbCancel, mbCancel, {c}, true, mrCancel},
        {"Alt+Y", mbYes | mbCancel, mbCancel, {altY}, true, mrYes},
        {"Yes's letter where No is the default", mbYes | mbNo, mbNo, {y}, false, mrNo},
        {"No's letter", mbYes | mbNo, mbNo, {n}, true, mrNo},
        {"Yes's letter where Yes is the default", mbYes | mbNo, 0, {y}, true, mrYes},
    };
    for (const auto& r : rows) {
        // Kept apart from the result because the result alone cannot tell the cases apart: the
        // bare Y and Space both end in mrCancel, but the first only through the Escape sent
        // afterwards.
        bool closed = false;
        const WhenModalShows act([&](QWidget* w) {
            closed = typeAt(w, r.keys);
            if (!closed)
                pressEscape(w);
        });
        EXPECT_EQ(MessageDlg(QStringLiteral("Overwrite the modified parameters?"), TMsgDlgType::mtConfirmation,
                             r.buttons, nullptr, r.defaultButton),
                  r.result)
            << r.name;
        EXPECT_EQ(closed, r.closes) << r.name;
    }

    // The program's own box: Cancel first, Enter and Space answer Cancel.
    for (const bool cancelFirst : {true, false})
        for (const TypedKey& key : {enter, space}) {
            // No Escape follows here: a box that ignored the key would stay open until the
            // runner's deadline fails the test.
            const WhenModalShows act([&](QWidget* w) { typeAt(w, {key}); });
            EXPECT_EQ(AskMessageHV(QStringLiteral("Initialization"),
                                   QStringLiteral("This selection requires initialization, continue?"), 3, nullptr,
                                   cancelFirst),
                      cancelFirst ? mrCancel : mrYes)
                << "cancel first " << cancelFirst << " key " << key.key;
        }
    modal::unregisterPresenter(messages::kMessageKind);
    modal::unregisterPresenter(messages::kMessageDialogKind);
}

// Texts of any length: the box shows their beginning (20 lines or 1200
// characters at most, "…" where it cuts), wraps a long run without spaces,
// has the whole behind "Show Details...", and lies with its buttons on the
// screen, also while its details show.
TEST(MessageDlgBox, ALongTextIsCutAndTheBoxStaysOnTheScreen)
{
    QStringList lines;
    for (int i = 1; i <= 30; ++i)
        lines << QStringLiteral("line %1").arg(i);
    QString words;
    // The phrase has 40 characters, so 1625 rounds give exactly 65000.
    while (words.size() < 65000)
        words += QStringLiteral("Configuration Refused: Invalid Password ");
    const QString run(65000, u'x');
    // 11 + 290 + 11 = 312 characters, well under the 1200 limit: the path is shown uncut, but it
    // needs wrapping and therefore has details.
    const QString path = QStringLiteral("/srv/plant/") + QString(290, u'p') + QStringLiteral(".KTVSIMProj");
    const struct {
        const char* name;
        QString text;
        QString comment;
        QString shownText;    // empty: the text's first characters and "…"
        QString shownComment; // as shownText
        bool inDetails;       // the box cut or wrapped the text: its details hold it whole
    } rows[] = {
        {"short", QStringLiteral("Save active project?"), QStringLiteral("plant.KTVSIMProj"),
         QStringLiteral("Save active project?"), QStringLiteral("plant.KTVSIMProj"), false},
        {"many lines", lines.join(u'\n'), QString(), lines.mid(0, 20).join(u'\n') + u'…', QString(), true},
        {"65,000 characters of words", words, QString(), QString(), QString(), true},
        {"65,000 characters without a break", run, QString(), QString(), QString(), true},
        {"a path of 300 characters", path, QString(), path, QString(), true},
        {"a long comment", QStringLiteral("File error"), words, QStringLiteral("File error"), QString(), true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        modal::Question q;
        q.kind = messages::kMessageDialogKind;
        q.text = r.text;
        q.comment = r.comment;
        q.details.insert("type", int(TMsgDlgType::mtInformation));
        q.details.insert("buttons", int(mbOK));
        auto box = CreateMessageDlgBox(q);
        // Compares in global coordinates, so it serves the box and a button inside it alike. The
        // whole rectangle must fit in the area the desktop leaves free, not just its corner.
        const auto onScreen = [&](QWidget* w) {
            const QRect area = box->screen()->availableGeometry();
            return area.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
        };
        // detailsOnScreen starts out true only for rows without details, where nothing would set
        // it. For the others it starts false, so a missing details button fails the test.
        bool shownOnScreen = false, okOnScreen = false, detailsOnScreen = !r.inDetails;
        const WhenModalShows act([&](QWidget* w) {
            shownOnScreen = onScreen(w);
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            okOnScreen = onScreen(ok);
            // QMessageBox adds the details button itself and it is not among the standard buttons
            // asked for, so it is found by its role.
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::ActionRole) {
                    b->click(); // "Show Details..."
                    // Measured again after the click, since opening the details makes the box grow
                    // and can push OK off the screen.
                    detailsOnScreen = onScreen(w) && onScreen(ok);
                }
            ok->click();
        });
        box->exec();
        EXPECT_TRUE(shownOnScreen);
        EXPECT_TRUE(okOnScreen);
        EXPECT_TRUE(detailsOnScreen);
        // What the box shows, without the places where it may wrap a long run.
        const auto expectShown = [](QString shown, const QString& written, const QString& whole) {
            // U+200B is the zero-width space, an invisible place to wrap. It has to go before the
            // comparison, or neither the text nor its length would match the original.
            shown.remove(QChar(0x200B));
            // An exact match is required when the row gives the shown text or when there was
            // nothing to show. Only an empty expectation for a non-empty text means that it must
            // have been cut.
            if (!written.isEmpty() || whole.isEmpty()) {
                EXPECT_EQ(shown, written);
                return;
            }
            EXPECT_TRUE(shown.endsWith(u'…')) << shown.right(20).toStdString();
            EXPECT_TRUE(whole.startsWith(shown.chopped(1)));
            // 1200 characters plus the "…" make 1201. The lower bound catches a cut that comes far
            // too early.
            EXPECT_LE(shown.size(), 1201);
            EXPECT_GE(shown.size(), 1000);
        };
        expectShown(box->text(), r.shownText, r.text);
        expectShown(box->informativeText(), r.shownComment, r.comment);
        // The details hold whichever part was too long: the comment if it exceeds 1200 characters,
        // otherwise the text, as for the path, which has no comment.
        EXPECT_EQ(box->detailedText(), r.inDetails ? (r.comment.size() > 1200 ? r.comment : r.text) : QString());
    }
}

TEST(UnhandledException, ShowsTheAbortTextAndEnds)
{
    modal::ScriptedAnswers script;
    int ended = 0;
    // Replaces the ending of the program with a counter, so that the test process survives and can
    // check that the ending was requested exactly once.
    SetProgramTerminator([&] { ++ended; });
    // The exception must not leave the guard: it returns false, and what() appears between the
    // fixed words of the message.
    EXPECT_FALSE(DeliverGuarded([]() -> bool { throw std::out_of_range("index 5001 outside 1..5000"); }));
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.asked()[0].text, QStringLiteral("EXCEPTION ERROR : index 5001 outside 1..5000 Program Aborted!"));
    EXPECT_EQ(script.asked()[0].details.value("type").toInt(), int(TMsgDlgType::mtError));
    EXPECT_EQ(ended, 1);
    // A call that does not throw passes its own result through and leaves the count at 1.
    EXPECT_TRUE(DeliverGuarded([] { return true; }));
    EXPECT_EQ(ended, 1);
    // The terminator refers to the local variable ended, so it must be taken out before this test
    // returns.
    SetProgramTerminator(nullptr);
}

} // namespace
