#pragma once
// Scripted answers for the file dialogs and a look at the messages asked.

#include "AskedTexts.h"
#include "app/project/ProjectFileDialogs.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QStringList>

// Answers the file dialogs of a kind with the file (an empty name cancels).
inline void chooseFile(modal::ScriptedAnswers& answers, const QString& kind, const QString& file)
{
    answers.handle(kind, [file](modal::Question& q) {
        if (file.isEmpty())
            return int(mrCancel);
        q.details[file_dialogs::kFileName] = file;
        return int(mrOk);
    });
}

// The texts of the questions of a kind, in the order asked.
inline QStringList texts(const modal::ScriptedAnswers& answers, const QString& kind = messages::kMessageDialogKind)
{
    return AskedTexts(answers, kind);
}
