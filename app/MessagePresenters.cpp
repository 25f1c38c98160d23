/*
 * Answers modal questions with a QMessageBox. Registration ties each question kind to an icon, and
 * one shared function builds the box from the question and turns the pressed button into a number.
 */
#include "MessagePresenters.h"

#include "ExceptionHandler.h"
#include "StartupSequence.h"
#include "platform/ModalSeam.h"

#include <QMessageBox>

namespace {

// The "buttons" entry of the details selects the button set; a missing or unknown value gives a
// single OK button.
int present(QMessageBox::Icon icon, modal::Question& q)
{
    QMessageBox box(icon, q.title.isEmpty() ? kApplicationTitle : q.title, q.text, QMessageBox::NoButton, q.parent);
    if (!q.comment.isEmpty())
        box.setInformativeText(q.comment);
    const QString buttons = q.details.value(QStringLiteral("buttons")).toString();
    if (buttons == QStringLiteral("YesNoCancel")) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
    } else if (buttons == QStringLiteral("OkCancel")) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // Callers get 1 for OK, 6 for Yes, 7 for No and 2 for the rest. Escape in a Yes/No/Cancel box
    // counts as Cancel and so gives 2, not 7.
    switch (box.exec()) {
    case QMessageBox::Ok:
        return 1;
    case QMessageBox::Yes:
        return 6;
    case QMessageBox::No:
        return 7;
    default:
        return 2;
    }
}

} // namespace

void RegisterStartupPresenters()
{
    modal::registerPresenter(QStringLiteral("information"),
                             [](modal::Question& q) { return present(QMessageBox::Information, q); });
    modal::registerPresenter(QStringLiteral("confirmation"),
                             [](modal::Question& q) { return present(QMessageBox::Question, q); });
    modal::registerPresenter(kUnhandledExceptionQuestion,
                             [](modal::Question& q) { return present(QMessageBox::Critical, q); });
}
