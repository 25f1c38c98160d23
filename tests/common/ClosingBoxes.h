#pragma once
// The program's closing while a transfer runs, as the user answers it: the
// question the close asks, and a box answered with Enter (No to saving the
// project), written down as its text and the button pressed.

#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTest>

inline const QString kCloseDuringTransferQuestion = QStringLiteral(
    "Parameters are being transferred to or from the drive. Stop the transfer and close the program? (No lets the "
    "transfer go on.)");

// Answers the box and returns "<its text> -> <the button pressed>".
inline QString AnswerClosingBox(QMessageBox& Box)
{
    if (Box.text().startsWith(QStringLiteral("Save active project?"))) {
        const QString step = Box.text() + QStringLiteral(" -> No");
        Box.button(QMessageBox::No)->click();
        return step;
    }
    const QPushButton* enter = Box.defaultButton();
    const QString step = Box.text() + QStringLiteral(" -> ") + (enter ? enter->text() : QStringLiteral("none"));
    QTest::keyClick(Box.focusWidget() ? Box.focusWidget() : &Box, Qt::Key_Return);
    return step;
}
