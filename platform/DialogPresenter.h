#pragma once
// Presents a modal question whose payload is the dialog itself: its exec() is the answer.

#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <any>

template <typename Dialog> int ExecDialogPayload(modal::Question& q)
{
    auto* const* dialog = std::any_cast<Dialog*>(&q.payload);
    return dialog && *dialog ? (*dialog)->exec() : int(mrCancel);
}
