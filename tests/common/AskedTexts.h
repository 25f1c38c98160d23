#pragma once
// What a test's scripted answers were asked, in the order asked: the texts
// of every question or of the questions of one kind, the comments of one kind.

#include "platform/ModalSeam.h"

#include <QString>
#include <QStringList>
#include <optional>

inline QStringList AskedTexts(const modal::ScriptedAnswers& Answers, const std::optional<QString>& Kind = std::nullopt)
{
    QStringList texts;
    for (const modal::Question& q : Answers.asked())
        if (!Kind || q.kind == *Kind)
            texts << q.text;
    return texts;
}

inline QStringList AskedComments(const modal::ScriptedAnswers& Answers, const QString& Kind)
{
    QStringList comments;
    for (const modal::Question& q : Answers.asked())
        if (q.kind == Kind)
            comments << q.comment;
    return comments;
}
