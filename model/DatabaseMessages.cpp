/*
 * Passes the database layer's messages to the program's message boxes and keeps its diagnostic
 * lines in one shared list, which is also logged.
 */
#include "DatabaseMessages.h"

#include "platform/Messages.h"

#include <QLoggingCategory>

namespace
{
Q_LOGGING_CATEGORY(lcDatabase, "tvsim.database")

QStringList& diagnostics()
{
    // Built on the first call, so it is ready whenever a caller needs it.
    static QStringList lines;
    return lines;
}
constexpr int kMaxDiagnostics = 500;
} // namespace

void ShowDatabaseMessage(const QString& text, const QString& comment)
{
    AskMessageHV(text, comment, 0);
}

void ShowDatabaseNote(const QString& text)
{
    MessageDlg(text, TMsgDlgType::mtCustom, mbOK);
}

void ShowDatabaseInformation(const QString& text)
{
    ShowInformationMessage(text);
}

void ShowDatabaseError(const QString& text)
{
    ShowErrorMessage(text);
}

void DatabaseDiagnostic(const QString& line)
{
    auto& lines = diagnostics();
    // The oldest line makes room, so the list stays within 500 lines.
    if (lines.size() >= kMaxDiagnostics)
        lines.removeFirst();
    lines << line;
    qCInfo(lcDatabase).noquote() << line;
}

const QStringList& DatabaseDiagnostics()
{
    // The caller sees the live list: later lines and a clear show through this reference.
    return diagnostics();
}

void ClearDatabaseDiagnostics()
{
    diagnostics().clear();
}
