/*
 * Carries a request for a file or folder to the screen and back as one modal question. Execute and
 * SelectFolder pack the title, the parent and the starting values into it and ask; the presenters
 * registered at the end read the same detail keys, run a QFileDialog and write the choice back
 * into the same question. Both sides must therefore agree on the keys and on the result codes:
 * mrOk with a name in the details means a choice, and other answers leave the caller's values
 * alone.
 */
#include "ProjectFileDialogs.h"

#include "app/project/FileDialogSetup.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

// Takes the parts two by two, so a last description without patterns is ignored, as is a pair
// whose patterns are empty. "Project (*.a)|*.a;*.b" loses the brackets of its description and
// gives "Project (*.a *.b)".
QStringList DialogNameFilters(const QString& Filter)
{
    const QStringList parts = Filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ');
        if (patterns.isEmpty())
            continue;
        // A description that shows its patterns already ("Project (*.a)") shows them once.
        QString description = parts[i].trimmed();
        if (description.endsWith(u')') && description.contains(u'('))
            description = description.left(description.lastIndexOf(u'(')).trimmed();
        filters << description + QStringLiteral(" (") + patterns + u')';
    }
    return filters;
}

// The members change only after mrOk with a file name that is not empty, so a cancelled run can be
// repeated with the same proposal.
bool TFileDialog::Execute(QWidget* Parent)
{
    modal::Question q;
    q.kind = kind_ == Kind::Open ? file_dialogs::kOpenFileKind : file_dialogs::kSaveFileKind;
    q.title = Title;
    q.details.insert(file_dialogs::kFilter, Filter);
    q.details.insert(file_dialogs::kFilterIndex, FilterIndex);
    q.details.insert(file_dialogs::kInitialDir, InitialDir);
    q.details.insert(file_dialogs::kFileName, FileName);
    q.parent = Parent;
    if (modal::ask(q, mrCancel) != mrOk)
        return false;
    const QString chosen = q.details.value(file_dialogs::kFileName).toString();
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    // The index was put into the details before asking, so an answer that does not touch it leaves
    // the old one in force.
    FilterIndex = q.details.value(file_dialogs::kFilterIndex, FilterIndex).toInt();
    return true;
}

void FitFileDialog(QFileDialog& dialog)
{
    // Width and height grow separately: a hint of 900 x 400 becomes 900 x 500.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(820, 500)));
    auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!files)
        return; // the desktop's own dialog
    QHeaderView* columns = files->header();
    // Otherwise the last column would also take spare width, which is meant for the name column.
    columns->setStretchLastSection(false);
    columns->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int i = 1; i < columns->count(); ++i)
        columns->setSectionResizeMode(i, QHeaderView::ResizeToContents);
}

namespace
{

int presentFileDialog(modal::Question& q, bool open)
{
    QFileDialog dialog(q.parent, q.title, q.details.value(file_dialogs::kInitialDir).toString());
    PrepareFileDialog(dialog);
    dialog.setObjectName(open ? QStringLiteral("LoadDriveFile") : QStringLiteral("SaveDriveFile"));
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The program asks its own question before it replaces a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = DialogNameFilters(q.details.value(file_dialogs::kFilter).toString());
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index = q.details.value(file_dialogs::kFilterIndex).toInt();
        // The index counts from 1: 2 selects filters[1], while 0, 1 and an index past the end
        // select the first filter.
        dialog.selectNameFilter(filters.value(index > 0 ? index - 1 : 0, filters.first()));
    }
    const QString proposed = q.details.value(file_dialogs::kFileName).toString();
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    FitFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return mrCancel;
    q.details.insert(file_dialogs::kFileName, dialog.selectedFiles().first());
    // Back to counting from 1: the third filter is found at 2 and stored as 3. A filter that is
    // not found gives -1, which becomes 1.
    if (!filters.isEmpty())
        q.details.insert(file_dialogs::kFilterIndex,
                         std::max(0, int(filters.indexOf(dialog.selectedNameFilter()))) + 1);
    return mrOk;
}

int presentFolderDialog(modal::Question& q)
{
    QFileDialog dialog(q.parent, q.title, q.details.value(file_dialogs::kInitialDir).toString());
    PrepareFileDialog(dialog);
    dialog.setObjectName(QStringLiteral("SelectFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted)
        return mrCancel;
    // value(0) yields an empty string for an empty list, which then counts as cancelled.
    const QString folder = dialog.selectedFiles().value(0);
    if (folder.isEmpty())
        return mrCancel;
    q.details.insert(file_dialogs::kFolder, folder);
    return mrOk;
}

} // namespace

QString SelectFolder(const QString& Title, const QString& Start, QWidget* Parent)
{
    modal::Question q;
    q.kind = file_dialogs::kSelectFolderKind;
    q.title = Title;
    q.parent = Parent;
    q.details.insert(file_dialogs::kInitialDir, Start);
    if (modal::ask(q, mrCancel) != mrOk)
        return {};
    return q.details.value(file_dialogs::kFolder).toString();
}

void RegisterFileDialogPresenters()
{
    PrepareFileDialogsQtOpens();
    modal::registerPresenter(file_dialogs::kSelectFolderKind, presentFolderDialog);
    modal::registerPresenter(file_dialogs::kOpenFileKind,
                             [](modal::Question& q) { return presentFileDialog(q, true); });
    modal::registerPresenter(file_dialogs::kSaveFileKind,
                             [](modal::Question& q) { return presentFileDialog(q, false); });
}
