/*
 * Turns each message into a modal::Question and hands it to modal::ask with the answer that stands
 * for Esc. The standard boxes all go through askMessageDlg, which settles the button set before
 * the default button and the Esc answer are derived from it. The program name is state shared by
 * all callers: a custom box takes it as its title, which stays empty until the name is set.
 */
#include "Messages.h"

#include "platform/ModalSeam.h"

namespace messages
{
namespace
{
QString programName;
}

void SetProgramName(const QString& Name)
{
    programName = Name;
}

const QString& ProgramName()
{
    return programName;
}
} // namespace messages

int32_t MessageHVLayout(int32_t Mode)
{
    return Mode == 1 || Mode == 3 ? Mode : 0;
}

int32_t AskMessageHV(const QString& MainText, const QString& Comment, int32_t Mode, QWidget* Parent, bool CancelFirst)
{
    modal::Question q;
    q.kind = messages::kMessageKind;
    q.text = MainText;
    q.comment = Comment;
    // The mode goes in as given, not mapped through MessageHVLayout.
    q.mode = Mode;
    q.parent = Parent;
    if (CancelFirst)
        q.details.insert(QStringLiteral("cancelFirst"), true);
    return modal::ask(q, mrCancel);
}

int32_t MessageDlgEscapeResult(TMsgDlgButtons Buttons)
{
    if (Buttons & mbCancel)
        return mrCancel;
    if (Buttons & mbAbort)
        return mrAbort;
    if (Buttons & mbNo)
        return mrNo;
    if (Buttons & mbOK)
        return mrOk;
    // An empty set gives mrOk, matching the OK that askMessageDlg puts in for it.
    return Buttons & mbYes ? mrYes : mrOk;
}

QString MessageDlgTitle(TMsgDlgType Type)
{
    switch (Type) {
    case TMsgDlgType::mtWarning:
        return QStringLiteral("Warning");
    case TMsgDlgType::mtError:
        return QStringLiteral("Error");
    case TMsgDlgType::mtInformation:
        return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral("Confirm");
    case TMsgDlgType::mtCustom:
        break;
    }
    return messages::ProgramName();
}

TMsgDlgButtons MessageDlgDefaultButton(TMsgDlgButtons Buttons, TMsgDlgButtons DefaultButton)
{
    // b & (b - 1) clears the lowest bit, so only a single flag gives 0: Yes with No is 0x03 & 0x02
    // = 0x02 and is passed over. A DefaultButton of 0 fails the first test.
    for (const TMsgDlgButtons b : {DefaultButton, mbOK, mbYes})
        if ((b & Buttons) && (b & (b - 1)) == 0) // one button of the set
            return b;
    return 0;
}

namespace
{

int32_t askMessageDlg(const QString& Text, const QString& Details, TMsgDlgType Type, TMsgDlgButtons Buttons,
                      QWidget* Parent, TMsgDlgButtons DefaultButton)
{
    // Unknown bits go first, so that a set of nothing else, such as 0x20, counts as empty below.
    Buttons &= mbAllButtons;
    if (Buttons == 0)
        Buttons = mbOK; // a box always has a way out
    modal::Question q;
    q.kind = messages::kMessageDialogKind;
    q.title = MessageDlgTitle(Type);
    q.text = Text;
    q.comment = Details;
    q.details.insert(QStringLiteral("type"), int(Type));
    q.details.insert(QStringLiteral("buttons"), int(Buttons));
    q.details.insert(QStringLiteral("default"), int(MessageDlgDefaultButton(Buttons, DefaultButton)));
    q.parent = Parent;
    return modal::ask(q, MessageDlgEscapeResult(Buttons));
}

} // namespace

int32_t MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons, QWidget* Parent,
                   TMsgDlgButtons DefaultButton)
{
    return askMessageDlg(Text, QString(), Type, Buttons, Parent, DefaultButton);
}

int32_t MessageDlgDetailed(const QString& Text, const QString& Details, TMsgDlgType Type, TMsgDlgButtons Buttons,
                           QWidget* Parent)
{
    return askMessageDlg(Text, Details, Type, Buttons, Parent, 0);
}

void ShowErrorMessage(const QString& Text, QWidget* Parent)
{
    MessageDlg(Text, TMsgDlgType::mtError, mbOK, Parent);
}

void ShowInformationMessage(const QString& Text, QWidget* Parent)
{
    MessageDlg(Text, TMsgDlgType::mtInformation, mbOK, Parent);
}

QString MessageDisplayText(const QString& Text)
{
    QString shown = Text;
    // Pairs go first: otherwise the next replacement would turn each into two line feeds and show
    // a blank line.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}
