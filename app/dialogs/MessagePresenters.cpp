/*
 * Turns a modal question into a dialog on screen and its answer into a modal result. The
 * registered presenters send a plain message to TShowMessageHV and a message dialog to a box that
 * CreateMessageDlgBox builds from the question's details. After exec, MessageDlgResult reads the
 * pressed button back. Building and reading share the kButtons table, so a flag, its Qt button and
 * its result stay together.
 */
#include "MessagePresenters.h"

#include "MessageBoxFit.h"
#include "WINMSG.h"
#include "drivedata/forms/DefinitionFileErrorDialog.h"
#include "platform/ModalSeam.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace
{

struct ButtonMapping {
    TMsgDlgButtons flag;
    QMessageBox::StandardButton button;
    int32_t result;
};

// A flag without a row here gets no button. The order of the rows does not set the order on
// screen, which Qt arranges by button role and platform.
constexpr ButtonMapping kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},
};

// Null when no row has the result.
const ButtonMapping* mappingOfResult(int32_t result)
{
    for (const ButtonMapping& m : kButtons)
        if (m.result == result)
            return &m;
    return nullptr;
}

QMessageBox::Icon iconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

TMsgDlgButtons buttonsOf(const modal::Question& q)
{
    // A question without a "buttons" detail gives 0 and so gets a single OK, which means a box is
    // never built without a button.
    const TMsgDlgButtons b =
        TMsgDlgButtons(q.details.value(QStringLiteral("buttons")).toInt()) & mbAllButtons;
    return b ? b : mbOK;
}

// A box whose Enter answers something else than Yes takes Yes only on
// purpose: a click, Space on it or Alt with its letter. The box's own rule,
// a letter alone presses the button it marks, would take a stray key as Yes.
class YesOnPurpose : public QObject
{
public:
    // As a child of the box, the filter is deleted with it.
    YesOnPurpose(QMessageBox* box, int key) : QObject(box), key_(key) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true swallows the key: Y alone or with Shift stops here, while Alt+Y goes on
        // to the box.
        return key->key() == key_ && !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
    }

private:
    int key_;
};

int presentMessageHV(modal::Question& q)
{
    std::unique_ptr<TShowMessageHV> own;
    TShowMessageHV* box = ShowMessageHV;
    if (!box || box->isVisible()) { // a question asked while the box is open gets a box of its own
        // Lives until the answer is returned; it also serves when there is no shared box.
        own = std::make_unique<TShowMessageHV>(q.parent);
        box = own.get();
    }
    return box->ShowMsgHV(q.text, q.comment, q.mode, q.details.value(QStringLiteral("cancelFirst")).toBool());
}

int presentMessageDlg(modal::Question& q)
{
    const std::unique_ptr<QMessageBox> box = CreateMessageDlgBox(q);
    // The return value of exec is not used; the answer comes from the clicked button.
    box->exec();
    return MessageDlgResult(*box, buttonsOf(q));
}

} // namespace

std::unique_ptr<QMessageBox> CreateMessageDlgBox(const modal::Question& q)
{
    const auto type = TMsgDlgType(q.details.value(QStringLiteral("type")).toInt());
    const TMsgDlgButtons buttons = buttonsOf(q);
    auto box = std::make_unique<ScreenBoundMessageBox>(q.parent);
    box->setObjectName(QStringLiteral("MessageDlg"));
    box->setIcon(iconOf(type));
    box->setWindowTitle(q.title.isEmpty() ? MessageDlgTitle(type) : q.title);
    box->setTextFormat(Qt::PlainText);
    box->setBoundedTexts(MessageDisplayText(q.text), q.comment.isEmpty() ? QString() : MessageDisplayText(q.comment));
    for (const ButtonMapping& m : kButtons)
        if (buttons & m.flag) {
            QPushButton* b = box->addButton(m.button);
            if (m.flag == mbCancel)
                b->setText(QStringLiteral("&Cancel")); // a letter of its own, as Yes and No have
        }
    const TMsgDlgButtons enter =
        MessageDlgDefaultButton(buttons, TMsgDlgButtons(q.details.value(QStringLiteral("default")).toInt()));
    box->setDefaultButton(QMessageBox::NoButton);
    for (const ButtonMapping& m : kButtons)
        if (m.flag == enter)
            box->setDefaultButton(m.button);
    // For a Yes and No box with Enter on No, the shortcut Alt+Y yields the key Y. A Yes button
    // without a shortcut needs no filter, and there would be no key to read.
    if ((buttons & mbYes) && enter != mbYes)
        if (QAbstractButton* yes = box->button(QMessageBox::Yes); yes && !yes->shortcut().isEmpty())
            new YesOnPurpose(box.get(), yes->shortcut()[0].key());
    // The escape result must have a row in kButtons, because its button is taken at once.
    box->setEscapeButton(mappingOfResult(MessageDlgEscapeResult(buttons))->button);
    return box;
}

int32_t MessageDlgResult(const QMessageBox& Box, TMsgDlgButtons Buttons)
{
    // A box closed without a clicked button matches no row and so answers as Escape would.
    const QMessageBox::StandardButton pressed = Box.standardButton(Box.clickedButton());
    for (const ButtonMapping& m : kButtons)
        if (m.button == pressed)
            return m.result;
    return MessageDlgEscapeResult(Buttons);
}

int PresentMessageQuestion(modal::Question& q)
{
    // Any kind other than kMessageKind is shown as a message dialog.
    return q.kind == messages::kMessageKind ? presentMessageHV(q) : presentMessageDlg(q);
}

void RegisterMessagePresenters()
{
    modal::registerPresenter(messages::kMessageKind, presentMessageHV);
    modal::registerPresenter(messages::kMessageDialogKind, presentMessageDlg);
    RegisterDefinitionFileErrorPresenter();
}
