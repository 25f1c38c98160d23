#include "DatabaseMessages.h"

#include "platform/ModalSeam.h"

#include <QLoggingCategory>

namespace
{
Q_LOGGING_CATEGORY(lcDatabase, "tvsim.database")

QStringList& diagnostics()
{
    static QStringList lines;
    return lines;
}
constexpr int kMaxDiagnostics = 500;
} // namespace

void ShowDatabaseMessage(const QString& text, const QString& comment)
{
    modal::Question q;
    q.kind = QStringLiteral("message");
    q.text = text;
    q.comment = comment;
    q.mode = 0; // Close
    modal::ask(q, 2);
}

void DatabaseDiagnostic(const QString& line)
{
    auto& lines = diagnostics();
    if (lines.size() >= kMaxDiagnostics)
        lines.removeFirst();
    lines << line;
    qCInfo(lcDatabase).noquote() << line;
}

const QStringList& DatabaseDiagnostics()
{
    return diagnostics();
}

void ClearDatabaseDiagnostics()
{
    diagnostics().clear();
}
