#pragma once
// Modal questions whose payload is the dialog itself: the asking side shows the
// dialog through the modal seam, the presenter's exec() is the answer.

#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QString>

#include <any>
#include <cstdint>

template <typename Dialog> int ExecDialogPayload(modal::Question& q)
{
    auto* const* dialog = std::any_cast<Dialog*>(&q.payload);
    return dialog && *dialog ? (*dialog)->exec() : int(mrCancel);
}

// Asks the question of the given kind with the dialog as its payload, under
// the dialog's title and over its parent; the dialog is hidden afterwards.
template <typename Dialog> int32_t AskWithDialog(Dialog* dialog, const QString& kind)
{
    modal::Question q;
    q.kind = kind;
    q.title = dialog->windowTitle();
    q.payload = dialog;
    q.parent = dialog->parentWidget();
    const int32_t result = modal::ask(q, mrCancel);
    dialog->hide();
    return result;
}
