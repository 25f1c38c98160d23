/*
 * Turns a cause selector into the two texts of the communication error dialog and puts the
 * question through the modal seam. AskCommErrorQuestion first checks whether the options answer
 * for the user, then fetches the texts with CommErrorCauseTexts, asks, and checks the answer
 * against the buttons the mode offers. Callers therefore get Retry, Ignore or Abort and nothing
 * else.
 */
#include "CommErrorQuestion.h"

#include "CommOptions.h"
#include "platform/ModalSeam.h"

CommErrorTexts CommErrorCauseTexts(int32_t selector, const QString& callerMessage)
{
    switch (selector) {
    case 0:
        return {QStringLiteral("Communication Error"),
                QStringLiteral("Communication has not been established with the drive.\n\n"
                               "Go to drive selection and communication setup to establish communication.")};
    // Selectors 1 and 2 share one list of causes; the caller's message is what can tell them
    // apart.
    case 1:
    case 2:
        return {callerMessage, QStringLiteral("Communication cable not connected or wired incorrectly.\n\n"
                                              "* Incorrect address selection.\n"
                                              "* Drive not turned ON or software version does not support parameter.\n"
                                              "* Serial converter not connected or wired incorrectly.")};
    case 3:
        return {callerMessage, QStringLiteral("Incorrect IP address.\n\n"
                                              "* Data collisions.\n"
                                              "* Device with same IP address on network.\n"
                                              "* Ethernet cable shorted or bad connection.")};
    case 4:
        return {callerMessage, QStringLiteral("Communication cable wired incorrectly.\n\n"
                                              "* Transmission speed set incorrectly.\n"
                                              "* Echo suppression not activated.\n"
                                              "* Transmission wires shorted or bad connection.")};
    case 5:
        return {callerMessage, QStringLiteral("Drive prohibits register write-in.\n\n"
                                              "* Register value is out of range.\n"
                                              "* Register value falls outside range of other parameter.\n"
                                              "e.g. Max. frequency < register value sent to the drive.")};
    case 6:
        // The caller's message is dropped here, as it is for 0, 7 and 8, so details passed in it
        // do not reach the main text.
        return {QStringLiteral("Communication port is not available or is already in use."),
                QStringLiteral("Please check your computer and verify valid serial ports.")};
    case 7:
        return {QStringLiteral("Unable to open network connection."),
                QStringLiteral("Incorrect IP Address.\nConnection with host lost.\nEthernet cable shorted or bad "
                               "connection.")};
    case 8:
        return {QStringLiteral("Unable to communicate to drive."),
                QStringLiteral("Unable to communicate using USB connection.\n\n"
                               "* Check if USB driver is installed correctly.\n"
                               "* USB cable not plugged in or bad connection.")};
    // From here on the selectors are the named ones for a lost link, 9 to 11. They keep the
    // caller's message and differ in what was seen to fail.
    case comm_error_cause::ConnectionClosed:
        return {callerMessage, QStringLiteral("The drive or the network closed the connection.\n\n"
                                              "* Drive switched off or restarted.\n"
                                              "* Ethernet cable unplugged or bad connection.\n"
                                              "* Another device took over the drive's IP address.")};
    case comm_error_cause::PortGone:
        return {callerMessage, QStringLiteral("The computer's port to the drive went away.\n\n"
                                              "* Serial converter or USB cable unplugged.\n"
                                              "* Drive switched off (USB connection).\n"
                                              "* Port driver restarted by the computer.")};
    case comm_error_cause::DriveSilent:
        return {callerMessage, QStringLiteral("The drive answered before and no longer answers, so the link to "
                                              "it was closed: the project is offline.\n\n"
                                              "* Drive switched off or restarting.\n"
                                              "* Cable between the network or converter and the drive interrupted.\n"
                                              "* Drive's communication settings changed.")};
    // A selector outside 0 to 11 still gives a dialog that can be shown, but the caller's message
    // is lost. A new selector needs its own case above.
    default:
        return {QStringLiteral("Communication Error"), QStringLiteral("-")};
    }
}

int32_t AskCommErrorQuestion(const CommErrorQuestion& q)
{
    // Must come before the question is built, since with AUTO_IGNORE nothing may be shown. Modes
    // other than 1 and 5 still ask: mode 0 has Ignore disabled, and a negative mode offers Abort
    // alone.
    if ((q.mode == 1 || q.mode == 5) && CurrentCommOptions().AUTO_IGNORE)
        return comm_error_answer::Ignore;

    const CommErrorTexts texts = CommErrorCauseTexts(q.causeSelector, q.message);
    modal::Question question;
    question.kind = kCommErrorQuestionKind;
    question.title = QStringLiteral("Error Detected");
    question.text = texts.message;
    question.comment = texts.causes;
    question.mode = q.mode;
    // The selector and the technical detail travel beside the visible texts, and the payload
    // carries the whole question, so whoever answers can read the mode and its button rules.
    question.details.insert(QStringLiteral("selector"), q.causeSelector);
    question.details.insert(QStringLiteral("detail"), q.detailedCause);
    question.payload = q;
    const int answer = modal::ask(question, comm_error_answer::Abort);

    // The answer is checked against the mode because the seam returns a plain number. With mode -1
    // a Retry fails this test, fails the next one too, and ends as Abort.
    if (answer == comm_error_answer::Retry && q.retryVisible())
        return answer;
    // Mode 0 shows Ignore but disables it, so both conditions are needed: an answer of 2 in mode 0
    // falls through to Abort.
    if (answer == comm_error_answer::Ignore && q.ignoreVisible() && q.ignoreEnabled())
        return answer;
    // Also catches numbers that are no answer at all, such as 1.
    return comm_error_answer::Abort;
}
