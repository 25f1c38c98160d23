// The "Related Parameters" dialog as the presenter of the confirmation's questions.

#include "model/DriveFixture.h"
#include "platform/ModalSeam.h"
#include "script/ScriptEngineChanges.h"
#include "script/ScriptLines.h"
#include "script/forms/ScriptEngineChangesDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

namespace
{

constexpr auto kAll = TScriptEngineChangesSetting::scsConfirmationDialog |
                      TScriptEngineChangesSetting::scsProgressDialog | TScriptEngineChangesSetting::scsTrackChanges;

class RelatedParametersDialog : public DriveFixture
{
};

TEST_F(RelatedParametersDialog, ShowsTheRowsAndAnswers)
{
    // Rows come from a collection; build one through a database-served confirmation.
    TfrmScriptEngineChanges changes;
    PRM_Rec& p = addParameter(u"P1-01"_qs, 1);
    addParameter(u"P1-02"_qs, 2);
    p.Script = lines({"N", "SET P1-02.VAL = 3"});
    p.Script_Available = true;
    {
        modal::ScriptedAnswers answers;
        answers.push(kRelatedParametersCancel);
        changes.ConfirmScriptChanges(1, drive(), 1, 5, kAll, QString());
    }
    ASSERT_EQ(changes.Rows().size(), 1u);

    RegisterRelatedParametersDialog();
    int rowsShown = -1;
    QString header;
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
    question.payload = static_cast<const TfrmScriptEngineChanges*>(&changes);
    EXPECT_EQ(modal::ask(question), kRelatedParametersAccept);
    EXPECT_EQ(rowsShown, 1);
    EXPECT_EQ(header, u"New Setting"_qs);

    QTimer::singleShot(0, [] {
        if (auto* view = qobject_cast<TfrmScriptEngineChangesView*>(QApplication::activeModalWidget()))
            view->btnCancel->click();
    });
    EXPECT_EQ(modal::ask(question), kRelatedParametersCancel);
    modal::unregisterPresenter(kRelatedParametersQuestion);
}

} // namespace
