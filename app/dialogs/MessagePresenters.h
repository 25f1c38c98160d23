#pragma once
// The real dialogs behind the message kinds of platform/Messages.h.

#include "platform/Messages.h"

#include <memory>

class QMessageBox;
namespace modal
{
struct Question;
}

// Registers TShowMessageHV for "message", the standard box for
// "message-dialog" and the definition-file error box. Start-up calls it once.
void RegisterMessagePresenters();

// Shows a "message" or "message-dialog" question in its real box, as the
// registered presenters do, and returns the box's answer.
int PresentMessageQuestion(modal::Question& Question);

// The standard box of a "message-dialog" question, built but not shown.
std::unique_ptr<QMessageBox> CreateMessageDlgBox(const modal::Question& Question);
// The modal result of such a box once it has closed.
int32_t MessageDlgResult(const QMessageBox& Box, TMsgDlgButtons Buttons);
