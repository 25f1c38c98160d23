/*
 * Puts the loader's error question on the screen as a message box and turns the pressed button
 * into the answer code; the registration ties it to the loader's question kind.
 */
#include "DefinitionFileErrorDialog.h"

#include "drivedata/DefinitionFileLoader.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QMessageBox>

namespace definition_error_dialog
{
namespace
{

int presentDefinitionFileError(modal::Question& q)
{
    QMessageBox box(QMessageBox::Critical, q.title, QString(q.text).replace(u'\r', u'\n'),
                    QMessageBox::Ok | QMessageBox::Abort, q.parent);
    box.setObjectName(QStringLiteral("DefinitionFileError"));
    box.setDefaultButton(QMessageBox::Ok);
    // Escape counts as OK, so kDefinitionErrorAbort needs a press on Abort.
    box.setEscapeButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Abort ? kDefinitionErrorAbort : mrOk;
}

} // namespace
} // namespace definition_error_dialog

void RegisterDefinitionFileErrorPresenter()
{
    using namespace definition_error_dialog;
    modal::registerPresenter(kDefinitionFileErrorKind, presentDefinitionFileError);
}
