#pragma once
// The "Related Parameters" dialog: the rows of a confirmation in a read-only
// grid, with Accept and Cancel. It answers the confirmation's questions once
// registered as the presenter of their kind.

#include "script/ScriptEngineChanges.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

class TfrmScriptEngineChangesView : public QDialog {
    Q_OBJECT
public:
    explicit TfrmScriptEngineChangesView(QWidget* Parent = nullptr);

    // Shows the rows and change text of a collection.
    void Fill(const TfrmScriptEngineChanges& Changes);

    QTableView* cxgChng;
    QStandardItemModel* cgtChng;
    QPlainTextEdit* mmoChng;
    QLabel* lblInst;
    QPushButton* btnAccept;
    QPushButton* btnCancel;

    // The grid's columns.
    enum Column { cgtChngNumber, Title, Setting, NewSetting, Description, NewDescription, PrmNum, ColumnCount };

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private slots:
    void btnAcceptClick();
    void btnCancelClick();

private:
    // Each column as wide as its heading and its texts; the room left is
    // shared by the columns in the proportions of their design widths.
    void fitColumns();
};

// Registers the dialog as the presenter of the related-parameters question.
void RegisterRelatedParametersDialog();
