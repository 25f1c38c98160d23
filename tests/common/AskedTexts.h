#pragma once
// The texts of the questions a test's scripted answers were asked, in order.

#include "platform/ModalSeam.h"

#include <QStringList>

inline QStringList AskedTexts(const modal::ScriptedAnswers& Answers)
{
    QStringList texts;
    for (const modal::Question& q : Answers.asked())
        texts << q.text;
    return texts;
}
