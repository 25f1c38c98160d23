#pragma once
// The message boxes the program's logic shows, asked through the modal seam
// (platform/ModalSeam.h), so that tests answer them with modal::ScriptedAnswers
// and nothing waits for a click. Two kinds:
//
//  - "message": the program's own box (TShowMessageHV) with a bold main text,
//    a comment and a button layout chosen by a mode:
//        AskMessageHV(main, comment, 0)  Close only            -> 2
//        AskMessageHV(main, comment, 1)  OK and Cancel         -> 1 or 2
//        AskMessageHV(main, comment, 3)  Yes and Cancel        -> 6 or 2
//    Esc and the close box answer 2. Any other mode shows the layout of mode 0.
//
//  - "message-dialog": the standard box with a type (error, information,
//    confirmation, warning) and a set of buttons, answering the modal result
//    of the button pressed (mrOk, mrYes, ...):
//        ShowErrorMessage(text);                      // error, OK
//        ShowInformationMessage(text);                // information, OK
//        if (MessageDlg(text, TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel) == mrYes) ...
//    Esc and the close box answer mrCancel when Cancel is offered, else
//    mrAbort when Abort is, else mrNo when No is, else mrOk when OK is, else mrYes.
//
// The question's text is the main text, its comment the comment, its mode the
// mode; a "message-dialog" question carries "type" and "buttons" (ints) in its
// details, and a further text, when it has one, as its comment. Without a
// presenter or a script, a question gets its Esc answer.

#include <QString>
#include <cstdint>

class QWidget;

namespace messages
{
inline const QString kMessageKind = QStringLiteral("message");
inline const QString kMessageDialogKind = QStringLiteral("message-dialog");
// The title of an mtCustom box; the translation constants set it.
void SetProgramName(const QString& Name);
const QString& ProgramName();
} // namespace messages

// Modal results.
constexpr int32_t mrNone = 0;
constexpr int32_t mrOk = 1;
constexpr int32_t mrCancel = 2;
constexpr int32_t mrAbort = 3;
constexpr int32_t mrYes = 6;
constexpr int32_t mrNo = 7;

// The program's own message box: returns its modal result. CancelFirst, for a
// question whose Yes replaces the user's values, gives Cancel the focus, so
// that a stray Enter or Space answers Cancel (the question's detail "cancelFirst").
int32_t AskMessageHV(const QString& MainText, const QString& Comment, int32_t Mode, QWidget* Parent = nullptr,
                     bool CancelFirst = false);
// The button layout a mode shows: 1 and 3 have their own, every other mode that of 0.
int32_t MessageHVLayout(int32_t Mode);

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Button sets: the flags or-ed together.
using TMsgDlgButtons = uint32_t;
constexpr TMsgDlgButtons mbYes = 0x01;
constexpr TMsgDlgButtons mbNo = 0x02;
constexpr TMsgDlgButtons mbOK = 0x04;
constexpr TMsgDlgButtons mbCancel = 0x08;
constexpr TMsgDlgButtons mbAbort = 0x10;
constexpr TMsgDlgButtons mbAllButtons = mbYes | mbNo | mbOK | mbCancel | mbAbort;

// Shows the standard box and returns the modal result of the button pressed;
// an empty set shows OK. Enter presses DefaultButton when it is one of the
// set, else OK, else Yes (the question's detail "default"). A question whose
// Yes replaces the user's values makes Cancel (or No) the default: then Yes is
// pressed only on purpose (a click, Space on it, Alt+Y), never by a stray key.
int32_t MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons, QWidget* Parent = nullptr,
                   TMsgDlgButtons DefaultButton = 0);
// The same with a further text under Text (the question's comment), such as
// the file and the reason of a failure.
int32_t MessageDlgDetailed(const QString& Text, const QString& Details, TMsgDlgType Type, TMsgDlgButtons Buttons,
                           QWidget* Parent = nullptr);
void ShowErrorMessage(const QString& Text, QWidget* Parent = nullptr);
void ShowInformationMessage(const QString& Text, QWidget* Parent = nullptr);

// The button Enter presses in a box of these buttons; 0 for none.
TMsgDlgButtons MessageDlgDefaultButton(TMsgDlgButtons Buttons, TMsgDlgButtons DefaultButton);
// The answer of Esc (and of the close box) for a set of buttons.
int32_t MessageDlgEscapeResult(TMsgDlgButtons Buttons);
// The window title of a type: "Warning", "Error", "Information", "Confirm"; the program's name for mtCustom.
QString MessageDlgTitle(TMsgDlgType Type);
// A message's text as its box shows it: the program's texts end their lines
// with a carriage return (alone or before a line feed), the boxes with a line feed.
QString MessageDisplayText(const QString& Text);
