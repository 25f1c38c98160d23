#pragma once
// The program's own message boxes shown for real and answered as a person
// pressing Enter does, each noted as its text and the button that was its
// default: "Save active project? -> &Yes" ("none" where no button is).

#include "ModalRunner.h"
#include "app/dialogs/MessagePresenters.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

inline void EnterAtEachBox(modal::ScriptedAnswers& Answers, QStringList& Noted)
{
    Answers.handle(messages::kMessageDialogKind, [&Noted](modal::Question& q) {
        const WhenModalShows act([&Noted](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            const QPushButton* enter = box->defaultButton();
            Noted << box->text() + " -> " + (enter && enter->isDefault() ? enter->text() : QStringLiteral("none"));
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
        });
        return PresentMessageQuestion(q);
    });
}
