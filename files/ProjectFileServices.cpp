#include "ProjectFileServices.h"

#include "drivedata/DriveDllBinding.h"
#include "platform/ModalSeam.h"

namespace {

QString messageTypeName(TProjectFileMessageType type)
{
    switch (type) {
    case TProjectFileMessageType::Information:
        return QStringLiteral("information");
    case TProjectFileMessageType::Warning:
        return QStringLiteral("warning");
    case TProjectFileMessageType::Error:
        return QStringLiteral("error");
    }
    return QStringLiteral("information");
}

void askMessage(TProjectFileMessageType type, const QString& text)
{
    modal::Question question{.kind = QStringLiteral("message"), .text = text};
    question.details.insert(QStringLiteral("type"), messageTypeName(type));
    question.details.insert(QStringLiteral("buttons"), QStringLiteral("ok"));
    modal::ask(question, 1);
}

} // namespace

TProjectFileServices Default_Project_File_Services()
{
    TProjectFileServices s;
    s.FreeDriveDll = [] { FreeDriveDll(); };
    s.Show_Message = askMessage;
    return s;
}

TProjectFileServices Project_File_Services = Default_Project_File_Services();
std::function<QStringList()> Project_File_Monitor_Lines;

void Project_File_Message(TProjectFileMessageType Type, const QString& Text)
{
    if (Project_File_Services.Show_Message)
        Project_File_Services.Show_Message(Type, Text);
}
