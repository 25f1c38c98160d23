#include "FileDialogSetup.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPointer>

namespace
{

// Qt's provider asks the MIME database, which opens a file whose name it does
// not know to read its first bytes: a pipe there blocks the window for ever.
class NameOnlyIconProvider final : public QFileIconProvider
{
public:
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return QFileIconProvider::icon(Drive);
        return QFileIconProvider::icon(info.isDir() ? Folder : File);
    }

    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return QStringLiteral("Drive");
        if (info.isDir())
            return QStringLiteral("Folder");
        if (info.isFile())
            return info.suffix().isEmpty() ? QStringLiteral("File") : info.suffix() + QStringLiteral(" File");
        if (info.isSymLink())
            return QStringLiteral("Shortcut");
        return QStringLiteral("Special file");
    }
};

// One for every dialog; it keeps nothing and lives as long as the program.
NameOnlyIconProvider* nameOnlyIconProvider()
{
    static NameOnlyIconProvider* const provider = new NameOnlyIconProvider;
    return provider;
}

class QtFileDialogPreparer final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Polished on its first showing, before the list it fetched is shown.
        if (event->type() == QEvent::Polish)
            if (auto* dialog = qobject_cast<QFileDialog*>(watched);
                dialog && dialog->iconProvider() != nameOnlyIconProvider())
                PrepareFileDialog(*dialog);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void PrepareFileDialog(QFileDialog& dialog)
{
    // The desktop's own dialog would list with a provider of its own.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setIconProvider(nameOnlyIconProvider());
}

void PrepareFileDialogsQtOpens()
{
    static QPointer<QtFileDialogPreparer> preparer;
    if (preparer || !qApp)
        return;
    preparer = new QtFileDialogPreparer(qApp);
    qApp->installEventFilter(preparer);
}
