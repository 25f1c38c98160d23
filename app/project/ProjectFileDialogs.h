#pragma once
// The main window's open and save dialogs (LoadDriveFile, SaveDriveFile).
// Their filter, title, starting folder and file name are set before each use;
// running one asks the modal seam a question of the kind "open-file" or
// "save-file", so that tests choose the file:
//
//     answers.handle(file_dialogs::kOpenFileKind, [&](modal::Question& q) {
//         q.details[file_dialogs::kFileName] = path;
//         return mrOk;
//     });
//
// The question's title is the dialog's; its details hold the filter
// ("Description|*.a;*.b|Description|*.c"), the filter index, the starting
// folder and the proposed file name. An answer of mrOk confirms the file named
// in the details (and the filter index chosen, when the answer sets it);
// anything else cancels.

#include <QString>
#include <QStringList>
#include <cstdint>

class QFileDialog;
class QWidget;

namespace file_dialogs
{
inline const QString kOpenFileKind = QStringLiteral("open-file");
inline const QString kSaveFileKind = QStringLiteral("save-file");
inline const QString kFilter = QStringLiteral("filter");
inline const QString kFilterIndex = QStringLiteral("filterIndex");
inline const QString kInitialDir = QStringLiteral("initialDir");
inline const QString kFileName = QStringLiteral("fileName");
// A folder choice: details kInitialDir in, kFolder out.
inline const QString kSelectFolderKind = QStringLiteral("select-folder");
inline const QString kFolder = QStringLiteral("folder");
} // namespace file_dialogs

class TFileDialog
{
public:
    enum class Kind { Open, Save };
    explicit TFileDialog(Kind kind) : kind_(kind) {}

    QString Filter;          // pairs of description and patterns, joined by "|"
    int32_t FilterIndex = 0; // 1 for the first pair; 0 also means the first; after a confirmed run, the one chosen
    QString Title;
    QString InitialDir;
    QString FileName; // the proposed name; after a confirmed run, the chosen file

    Kind kind() const { return kind_; }
    // Runs the dialog; true when the user confirmed a file (then in FileName).
    bool Execute(QWidget* Parent = nullptr);

private:
    Kind kind_;
};

// The dialog's name filters for a filter text: "Tivera|*.a;*.b" -> "Tivera (*.a *.b)";
// a description that ends in its patterns in brackets keeps only the patterns given.
QStringList DialogNameFilters(const QString& Filter);

// Asks for a folder, starting at Start; the chosen folder, or empty when cancelled.
QString SelectFolder(const QString& Title, const QString& Start, QWidget* Parent = nullptr);

// Sizes a file dialog as the program shows it: room for the file list, the
// name column taking what the size, type and date columns leave whole.
void FitFileDialog(QFileDialog& dialog);

// Registers the real file and folder dialogs (each set up by PrepareFileDialog,
// app/project/FileDialogSetup.h, as are those Qt opens itself). Start-up calls it once.
void RegisterFileDialogPresenters();
