/*
 * Shows an RTF file from the program folder in a modal, read-only window. ShowModal has FormShow
 * read the file anew and turn it into the text box's document; only when that worked is the dialog
 * run, otherwise a message appears and the result is mrCancel. One window is created on first use
 * and shared through REVHIS1, which its destructor resets.
 */
#include "REVHIS1.h"

#include "app/dialogs/InformationWindows.h"
#include "model/ProgramGlobals.h"
#include "model/TranslationHandling.h"
#include "platform/DialogPresenter.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "platform/RichTextRtf.h"
#include "platform/TrustedFilesReport.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

TREVHIS1* REVHIS1 = nullptr;

TREVHIS1& ProgramRevisionHistory()
{
    // The parent may delete the window along with itself; as the destructor then clears the
    // pointer, the next call builds a new one.
    if (!REVHIS1)
        REVHIS1 = new TREVHIS1(MainWindowForInformation());
    return *REVHIS1;
}

namespace
{

// The most a revision history may hold.
constexpr qint64 kMaxRevisionBytes = 32LL * 1024 * 1024;

// The revision file's text; nothing when it cannot be read.
std::optional<QString> readRevisionFile(const QString& Path)
{
    // Read as every data file of the program: one others could change is named and not shown.
    const std::optional<QByteArray> read =
        platform::ReadTrustedDataFile(Path, platform::DataFileFolderLabel(Path, Program_Folder),
                                      QStringLiteral("revision history"), kMaxRevisionBytes)
            .Content;
    // An empty file counts as unreadable, so the user gets the message and not a blank window.
    if (!read || read->isEmpty())
        return std::nullopt;
    const QByteArray& bytes = *read;
    // RTF source is ASCII; its other characters are escapes.
    return QString::fromLatin1(bytes);
}

} // namespace

TREVHIS1::TREVHIS1(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("REVHIS1"));
    siLang1.add(QStringLiteral("IDS_0"), QStringLiteral("Revision History Unavailable!"));
    siLang1.ActiveLanguage = ActiveLanguageIndex();
    setWindowTitle(QStringLiteral("Revision History"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    REVEDIT = new QTextEdit(this);
    REVEDIT->setObjectName(QStringLiteral("REVEDIT"));
    REVEDIT->setReadOnly(true);
    REVEDIT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(REVEDIT, 1);
    auto* buttons = new QHBoxLayout;
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    resize(640, 520);

    connect(btnClose, &QPushButton::clicked, this, [this] { done(mrOk); });
    modal::registerPresenter(kRevisionHistoryKind, ExecDialogPayload<TREVHIS1>);
}

TREVHIS1::~TREVHIS1()
{
    if (REVHIS1 == this)
        REVHIS1 = nullptr;
}

bool TREVHIS1::FormShow()
{
    // Without the translation form, the fixed file name is used.
    const QString path =
        Program_Folder + u'/' +
        (TranslationHandlingForm ? TranslationHandlingForm->Get_ACTIVE_Rev_FILE() : QStringLiteral("KSIMTV_REV.rtf"));
    const std::optional<QString> rtf = readRevisionFile(path);
    if (!rtf) {
        // The message belongs to the parent because this dialog is not on screen yet.
        MessageDlg(siLang1[QStringLiteral("IDS_0")], TMsgDlgType::mtCustom, mbOK, parentWidget());
        return false;
    }
    RtfToDocument(*rtf, *REVEDIT->document());
    // The window is reused, so the cursor and the scroll bar are put back to the top for each
    // showing.
    REVEDIT->moveCursor(QTextCursor::Start);
    REVEDIT->verticalScrollBar()->setValue(0);
    return true;
}

int32_t TREVHIS1::ShowModal()
{
    if (!FormShow())
        return mrCancel;
    return AskWithDialog(this, kRevisionHistoryKind);
}
