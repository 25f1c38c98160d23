// The "Related Parameters" dialog as the presenter of the confirmation's questions.

#include "MnemonicClashes.h"
#include "model/DriveFixture.h"
#include "platform/ModalSeam.h"
#include "script/ScriptEngineChanges.h"
#include "script/ScriptLines.h"
#include "script/forms/ScriptEngineChangesDialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

namespace
{

// All three settings together, so one call to ConfirmScriptChanges covers the confirmation, the
// progress and the tracking of changes.
constexpr auto kAll = TScriptEngineChangesSetting::scsConfirmationDialog |
                      TScriptEngineChangesSetting::scsProgressDialog | TScriptEngineChangesSetting::scsTrackChanges;

class RelatedParametersDialog : public DriveFixture
{
protected:
    // The rows of a confirmation of P1-01's script line, which sets P1-02 (the
    // rows come from a collection, built through a database-served confirmation).
    void confirmChange(TfrmScriptEngineChanges& changes, const char* scriptLine)
    {
        // The reference p is written to after the second addParameter, so the helper relies on
        // adding a parameter leaving earlier records in place.
        PRM_Rec& p = addParameter(u"P1-01"_qs, 1);
        addParameter(u"P1-02"_qs, 2);
        p.Script = lines({"N", scriptLine});
        p.Script_Available = true;
        // With Cancel given in advance, the call returns without a window; the callers need just
        // the rows it leaves in changes.
        modal::ScriptedAnswers answers;
        answers.push(kRelatedParametersCancel);
        changes.ConfirmScriptChanges(1, drive(), 1, 5, kAll, QString());
    }
};

TEST_F(RelatedParametersDialog, ShowsTheRowsAndAnswers)
{
    TfrmScriptEngineChanges changes;
    confirmChange(changes, "SET P1-02.VAL = 3");
    ASSERT_EQ(changes.Rows().size(), 1u);

    // Registered after confirmChange, whose question was meant for the scripted answer and not for
    // the real dialog.
    RegisterRelatedParametersDialog();
    int rowsShown = -1;
    QString header;
    // modal::ask blocks until the dialog closes, so the checks are queued first and run from the
    // dialog's own event loop; the click on Accept ends that loop.
    QTimer::singleShot(0, [&] {
        auto* view = qobject_cast<TfrmScriptEngineChangesView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        rowsShown = view->cgtChng->rowCount();
        header = view->cgtChng->horizontalHeaderItem(TfrmScriptEngineChangesView::NewSetting)->text();
        EXPECT_TRUE(view->cxgChng->isColumnHidden(TfrmScriptEngineChangesView::PrmNum));
        EXPECT_EQ(view->cgtChng->item(0, TfrmScriptEngineChangesView::NewSetting)->text(), u"3"_qs);
        EXPECT_EQ(view->windowTitle(), u"Related Parameters"_qs);
        view->btnAccept->click();
    });
    modal::Question question;
    question.kind = kRelatedParametersQuestion;
    // std::any keeps the exact type it is given, and any_cast to a pointer to const does not match
    // a plain pointer; the cast settles which of the two is stored.
    question.payload = static_cast<const TfrmScriptEngineChanges*>(&changes);
    EXPECT_EQ(modal::ask(question), kRelatedParametersAccept);
    EXPECT_EQ(rowsShown, 1);
    EXPECT_EQ(header, u"New Setting"_qs);

    // The first timer fired once and is spent, so asking again needs a new one to close the
    // dialog.
    QTimer::singleShot(0, [] {
        if (auto* view = qobject_cast<TfrmScriptEngineChangesView*>(QApplication::activeModalWidget()))
            view->btnCancel->click();
    });
    EXPECT_EQ(modal::ask(question), kRelatedParametersCancel);
    // The registration is not tied to a local object, so it is taken back here, or it would
    // outlast the test.
    modal::unregisterPresenter(kRelatedParametersQuestion);
}

// The columns as wide as their headings and their texts, the room left
// shared by all of them.
TEST_F(RelatedParametersDialog, EveryHeadingAndSettingShowsWhole)
{
    TfrmScriptEngineChanges changes;
    confirmChange(changes, "SET P1-02.VAL = 30000");
    TfrmScriptEngineChangesView view;
    view.Fill(changes);
    view.show();
    // Showing and laying out take events; the section sizes are read only after these have run.
    QCoreApplication::processEvents();
    using V = TfrmScriptEngineChangesView;
    const QHeaderView* header = view.cxgChng->horizontalHeader();
    const QFontMetrics cells(view.cxgChng->font());
    int total = 0;
    // PrmNum is the hidden column and ends the loop, so the enum has to keep the visible columns
    // in front of it.
    for (int c = V::cgtChngNumber; c < V::PrmNum; ++c) {
        const QString heading = view.cgtChng->horizontalHeaderItem(c)->text();
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << qPrintable(heading);
        for (int row = 0; row < view.cgtChng->rowCount(); ++row)
            EXPECT_LT(cells.horizontalAdvance(view.cgtChng->item(row, c)->text()), header->sectionSize(c))
                << qPrintable(heading);
        total += header->sectionSize(c);
    }
    // Equal widths mean neither an empty strip at the right nor a need to scroll sideways.
    EXPECT_EQ(total, view.cxgChng->viewport()->width());
    // Not the last column alone: the two info columns share alike.
    EXPECT_EQ(header->sectionSize(V::NewDescription), header->sectionSize(V::Description));
}

TEST_F(RelatedParametersDialog, NoLetterIsClaimedTwice)
{
    TfrmScriptEngineChanges changes;
    confirmChange(changes, "SET P1-02.VAL = 3");
    TfrmScriptEngineChangesView view;
    view.Fill(changes);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(mnemonics::Clashes(&view), QStringList());
    // Without claimed letters the list of clashes would be empty too, and the check above would
    // prove nothing.
    EXPECT_FALSE(mnemonics::ClaimedLetters(&view).isEmpty());
}

} // namespace
