/*
 * Shows a set of proposed parameter changes in a grid and returns the user's choice as a code. A
 * presenter registered with the modal seam receives a pointer to the collection in the question's
 * payload, builds a dialog for that one question, fills it and runs it. Column widths are worked
 * out again after filling, on showing and on every resize, because they depend on both the texts
 * and the room available.
 */
#include "ScriptEngineChangesDialog.h"

#include "platform/ModalSeam.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Alternate columns are shaded; the selected row is bold yellow on blue.
const QColor kShadedColumn(0xD9, 0xEB, 0xF7);
const QColor kSelectedRow(0x00, 0x56, 0xB9);

struct ColumnDesign {
    const char* header;
    int width;
};
// Indexed by the Column enum, so the entries must keep its order. A width is both the least a
// column gets and its share of any spare room. PrmNum is hidden and needs none.
constexpr ColumnDesign kColumns[TfrmScriptEngineChangesView::ColumnCount] = {
    {"No.", 50},         {"Parameter", 200}, {"Program Setting", 80}, {"New Setting", 80}, {"Info (Program)", 120},
    {"Info (New)", 120}, {"PrmNum", 0}};

} // namespace

// The window flags leave out the close button, but Escape still ends the dialog; the presenter
// counts that as Cancel.
TfrmScriptEngineChangesView::TfrmScriptEngineChangesView(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Related Parameters"));
    resize(1000, 281);

    cgtChng = new QStandardItemModel(0, ColumnCount, this);
    for (int c = 0; c < ColumnCount; ++c)
        cgtChng->setHorizontalHeaderItem(c, new QStandardItem(QString::fromLatin1(kColumns[c].header)));

    cxgChng = new QTableView(this);
    cxgChng->setObjectName(QStringLiteral("cxgChng"));
    cxgChng->setModel(cgtChng);
    cxgChng->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxgChng->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxgChng->setSelectionMode(QAbstractItemView::SingleSelection);
    cxgChng->verticalHeader()->hide();
    // Must come after setModel, since the header has no sections to hide before that.
    cxgChng->setColumnHidden(PrmNum, true);
    // fitColumns hands out the whole width itself; a stretched last section would override its
    // result.
    cxgChng->horizontalHeader()->setStretchLastSection(false);
    cxgChng->setStyleSheet(QStringLiteral("QTableView::item:selected { background: %1; color: yellow; font-weight: bold; }")
                               .arg(kSelectedRow.name()));

    mmoChng = new QPlainTextEdit(this);
    mmoChng->setObjectName(QStringLiteral("mmoChng"));
    mmoChng->setReadOnly(true);
    mmoChng->hide();

    lblInst = new QLabel(TfrmScriptEngineChanges::InstructionText(), this);
    lblInst->setObjectName(QStringLiteral("lblInst"));
    lblInst->setWordWrap(true);
    QFont bold = lblInst->font();
    bold.setBold(true);
    lblInst->setFont(bold);

    btnAccept = new QPushButton(QStringLiteral("&Accept"), this);
    btnAccept->setObjectName(QStringLiteral("btnAccept"));
    btnAccept->setToolTip(QStringLiteral("Accept"));
    btnAccept->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setToolTip(QStringLiteral("Discard changes"));
    connect(btnAccept, &QPushButton::clicked, this, &TfrmScriptEngineChangesView::btnAcceptClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmScriptEngineChangesView::btnCancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblInst, 1);
    buttons->addWidget(btnAccept);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxgChng, 1);
    layout->addWidget(mmoChng);
    layout->addLayout(buttons);
}

void TfrmScriptEngineChangesView::Fill(const TfrmScriptEngineChanges& Changes)
{
    // Removes the old rows but keeps the headings, which clear() would take away as well.
    cgtChng->setRowCount(0);
    for (const TScriptChangeRow& r : Changes.Rows()) {
        QList<QStandardItem*> items;
        // The order of the texts must match the Column enum; the parameter number follows as the
        // seventh item.
        for (const QString& text : {r.Number, r.Title, r.Setting, r.NewSetting, r.Description, r.NewDescription})
            items << new QStandardItem(text);
        auto* index = new QStandardItem;
        // Stored as a number, not as text, so code reading the hidden cell gets the value back
        // without parsing.
        index->setData(QVariant::fromValue<qlonglong>(r.PrmNum), Qt::DisplayRole);
        items << index;
        for (int c = 0; c < items.size(); ++c)
            items[c]->setBackground(c % 2 == 0 ? kShadedColumn : QColor(Qt::white));
        // The model takes ownership of the items.
        cgtChng->appendRow(items);
    }
    mmoChng->setPlainText(Changes.ChangeText());
    if (cgtChng->rowCount() > 0)
        cxgChng->selectRow(0);
    fitColumns();
}

// Example: the design widths add up to 650. With a viewport of 980 and no text wider than its
// column, 330 are spare; the shares round down to 25, 101, 40, 40, 60 and 60, together 326, and
// the remaining 4 go to Title, which ends at 305.
void TfrmScriptEngineChangesView::fitColumns()
{
    QHeaderView* header = cxgChng->horizontalHeader();
    // Called through the base class because QTableView makes its own sizeHintForColumn protected.
    const QAbstractItemView* cells = cxgChng;
    int widths[PrmNum];
    int needed = 0;
    int design = 0;
    for (int c = 0; c < PrmNum; ++c) {
        widths[c] = std::max({kColumns[c].width, header->sectionSizeHint(c), cells->sizeHintForColumn(c)});
        needed += widths[c];
        design += kColumns[c].width;
    }
    const int spare = cxgChng->viewport()->width() - needed;
    // Without spare room the columns keep the widths they need and the grid scrolls sideways.
    if (spare > 0) {
        int given = 0;
        for (int c = 0; c < PrmNum; ++c) {
            widths[c] += spare * kColumns[c].width / design;
            given += spare * kColumns[c].width / design;
        }
        widths[Title] += spare - given; // what rounding leaves goes to the names
    }
    for (int c = 0; c < PrmNum; ++c)
        header->resizeSection(c, widths[c]);
}

void TfrmScriptEngineChangesView::resizeEvent(QResizeEvent* Event)
{
    QDialog::resizeEvent(Event);
    fitColumns();
}

void TfrmScriptEngineChangesView::showEvent(QShowEvent* Event)
{
    // Before the first show the layout has not given the grid its real width, so widths computed
    // by Fill are provisional.
    QDialog::showEvent(Event);
    fitColumns();
}

void TfrmScriptEngineChangesView::btnAcceptClick()
{
    done(kRelatedParametersAccept);
}

void TfrmScriptEngineChangesView::btnCancelClick()
{
    done(kRelatedParametersCancel);
}

void RegisterRelatedParametersDialog()
{
    modal::registerPresenter(kRelatedParametersQuestion, [](modal::Question& question) {
        // The cast yields null unless the payload holds exactly this pointer-to-const type. The
        // dialog then appears with no rows and still asks for an answer.
        const auto* const* changes = std::any_cast<const TfrmScriptEngineChanges*>(&question.payload);
        QWidget* parent = question.parent ? question.parent : QApplication::activeWindow();
        TfrmScriptEngineChangesView dialog(parent);
        if (changes && *changes)
            dialog.Fill(**changes);
        // Every result other than Accept becomes Cancel, so callers see just these two codes.
        return dialog.exec() == kRelatedParametersAccept ? kRelatedParametersAccept : kRelatedParametersCancel;
    });
}
