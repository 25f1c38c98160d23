#pragma once
// Sending a report by e-mail: one message with one attachment is handed to
// the user's mail program, which shows it for review and sends it. The
// results are those of Simple MAPI (0 success, 1 cancelled or no mail
// function, 2 and up the failures named by MapiErrorText); the routine shows
// its own messages for the failures worth telling.
//
// On this desktop the mail program is reached through xdg-email
// (platform/DesktopMail.h). It knows no sender and no recipient names: those
// arguments are accepted and not used. The recipient must be one plain
// address (platform/MailAddress.h); anything else is refused as "INVALID
// RECIPIENTS".

#include <QString>
#include <cstdint>

int32_t SendMailMAPI(const QString& Subject, const QString& MessageText, const QString& AttachmentPath,
                     const QString& Unused, const QString& SenderName, const QString& SenderAddress,
                     const QString& RecipientName, const QString& RecipientAddress);

QString MapiErrorText(int32_t Code);

// The result of a failure of the mail sender itself (Simple MAPI's general failure).
inline constexpr int32_t kMailSendFailure = 2;

// The status line of a mail command while the mail program opens.
QString MailOpeningStatusText();
// The status line of a mail command once SendMailMAPI gave Result: the
// message was handed to the mail program, or why it was not.
QString MailStatusText(int32_t Result);
// The status line when the report's PDF for the mail could not be made (Error: why; may be empty).
QString MailPdfFailedStatusText(const QString& Error);

// How long the mail command may take to hand the message over (ms); tests shorten it.
extern int32_t Mail_Program_Wait_Ms;
