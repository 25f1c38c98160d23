/*
 * Opens the application list while the form is being constructed and forwards later load and close
 * calls to that same list object.
 */
#include "DrvAppDatabase.h"

#include "model/DatabasePassword.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"

TDDBApp* DDBApp = nullptr;

QString ApplicationListDamagedText(const QString& Reason)
{
    return QStringLiteral("The application list %1 cannot be read (%2). The simulator windows work without it; "
                          "reinstall the program to restore the list.")
        .arg(kApplicationListFile, Reason);
}

// The list is held by reference, so one passed in must outlive the form.
TDDBApp::TDDBApp(QWidget* parent, TApplicationList* List)
    : QDialog(parent), list_(List ? *List : ProgramApplicationList())
{
    setObjectName(QStringLiteral("DDBApp"));
    setWindowTitle(QStringLiteral("Simulator Selection"));
    FormCreate();
}

TDDBApp::~TDDBApp()
{
    // Destroying a second instance leaves the global pointer to the first intact.
    if (DDBApp == this)
        DDBApp = nullptr;
}

void TDDBApp::FormCreate()
{
    const QString path = Program_Folder + u'/' + kApplicationListFile;
    // Just the Damaged state is reported; other outcomes pass silently. The message belongs to the
    // parent window, as this form is not shown.
    if (list_.Open(path, DatabasePassword()) == TApplicationList::State::Damaged)
        ShowErrorMessage(ApplicationListDamagedText(list_.ErrorText()), parentWidget());
}

bool TDDBApp::preload_available_applications()
{
    return list_.preload_available_applications();
}

bool TDDBApp::close_application_database()
{
    return list_.close_application_database();
}
