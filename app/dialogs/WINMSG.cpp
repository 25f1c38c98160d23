/*
 * Builds one reusable modal message box and runs it for each question. The constructor lays out
 * fixed-size widgets with every button in place; ShowMsgHV stores the texts and the mode and
 * starts exec(), and the show event then picks the visible buttons, the default button and the
 * position. A click ends the loop through done() with its modal result. Texts, mode and focus
 * choice live in the form's fields, so each showing must set them anew.
 */
#include "WINMSG.h"

#include "controls/WindowPlacement.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

TShowMessageHV* ShowMessageHV = nullptr;

namespace
{

constexpr int kClientWidth = 810;
// With 172 in all and 47 for the button panel, the white text area is 125 high and the panel
// starts at y = 125.
constexpr int kClientHeight = 172;
constexpr int kPanelHeight = 47;

// The panel becomes the Qt parent and so deletes the button; the pointer returned is only a
// reference to it.
QPushButton* makeButton(QWidget* panel, const QString& text, int left, int width, const char* name)
{
    auto* b = new QPushButton(text, panel);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, 8, width, 33);
    return b;
}

} // namespace

TShowMessageHV::TShowMessageHV(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ShowMessageHV"));
    setWindowTitle(strPROGRAM_NAME);
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);
    QFont formFont(QStringLiteral("Arial"));
    formFont.setPixelSize(13);
    setFont(formFont);

    Comment1 = new QWidget(this);
    Comment1->setObjectName(QStringLiteral("Comment1"));
    Comment1->setGeometry(0, 0, kClientWidth, kClientHeight - kPanelHeight);
    // The selector is the object name, so the rule stays with this widget and does not spread to
    // the labels inside it.
    Comment1->setStyleSheet(QStringLiteral("#Comment1 { background: white; }"));
    Comment1->setAttribute(Qt::WA_StyledBackground);
    Shape1 = new QFrame(Comment1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(Comment1->rect());
    Shape1->setStyleSheet(QStringLiteral("#Shape1 { border: 1px solid white; }"));

    QFont textFont(QStringLiteral("Arial"));
    textFont.setPointSize(10);
    MainLabel = new QLabel(Comment1);
    MainLabel->setObjectName(QStringLiteral("MainLabel"));
    MainLabel->setGeometry(72, 7, 730, 25);
    QFont bold = textFont;
    bold.setBold(true);
    MainLabel->setFont(bold);
    MainLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    MainLabel->setWordWrap(true);
    MainLabel->setStyleSheet(QStringLiteral("color: black;"));

    CommentsLabel = new QLabel(Comment1);
    CommentsLabel->setObjectName(QStringLiteral("CommentsLabel"));
    CommentsLabel->setGeometry(72, 38, 730, 73);
    CommentsLabel->setFont(textFont);
    CommentsLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    CommentsLabel->setWordWrap(true);
    CommentsLabel->setStyleSheet(QStringLiteral("color: black;"));

    Check_Warning = new QLabel(Comment1);
    Check_Warning->setObjectName(QStringLiteral("Check_Warning"));
    Check_Warning->setGeometry(13, 7, 48, 48);
    Check_Warning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, kClientHeight - kPanelHeight, kClientWidth, kPanelHeight);
    Panel1->setStyleSheet(QStringLiteral("#Panel1 { background: #C9C9C9; }"));
    Panel1->setAttribute(Qt::WA_StyledBackground);
    Shape2 = new QFrame(Panel1);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setGeometry(Panel1->rect());
    Shape2->setStyleSheet(QStringLiteral("#Shape2 { border: 1px solid grey; }"));

    // Yes and OK share one place, and so do Close and Cancel.
    btnYes = makeButton(Panel1, QStringLiteral("&yes"), 584, 104, "btnYes");
    // Since two buttons lie on the same rectangle, a layout must never show both of a pair.
    btnOk = makeButton(Panel1, QStringLiteral("&Ok"), 584, 104, "btnOk");
    btnClose = makeButton(Panel1, QStringLiteral("&Close"), 697, 105, "btnClose");
    btnCancel = makeButton(Panel1, QStringLiteral("&Cancel"), 697, 105, "btnCancel");
    connect(btnYes, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(btnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnClose, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Both fields have to be set before exec(), because the show event it triggers reads them to
// arrange the buttons.
int32_t TShowMessageHV::ShowMsgHV(const QString& STR1, const QString& STR2, int32_t Mode, bool CancelFirst)
{
    MainLabel->setText(MessageDisplayText(STR1));
    CommentsLabel->setText(MessageDisplayText(STR2));
    DialogSelection = Mode;
    // The parameter hides the field of the same name, so without this-> the field would keep the
    // previous showing's value.
    this->CancelFirst = CancelFirst;
    return exec();
}

// QDialog's own reject() would end with 0, a result callers of this box do not expect.
void TShowMessageHV::reject()
{
    done(mrCancel);
}

void TShowMessageHV::showEvent(QShowEvent* event)
{
    FormShow();
    centreOverMainWindow();
    QDialog::showEvent(event);
}

void TShowMessageHV::FormShow()
{
    // Layout 0 shows Close alone, 1 shows OK with Cancel, and 3 shows Yes with Cancel.
    const int32_t layout = MessageHVLayout(DialogSelection);
    btnClose->setVisible(layout == 0);
    btnOk->setVisible(layout == 1);
    btnCancel->setVisible(layout == 1 || layout == 3);
    btnYes->setVisible(layout == 3);
    Check_Warning->setVisible(true);
    // The first button shown takes the focus, as in the tab order; Cancel
    // takes it when a stray key must not answer Yes or OK.
    QPushButton* first = layout == 1 ? btnOk : layout == 3 ? btnYes : btnClose;
    // In layout 0 Cancel is hidden, so CancelFirst changes nothing there and Close stays first.
    if (CancelFirst && btnCancel->isVisibleTo(this))
        first = btnCancel;
    // It is also the dialog's default: Enter presses it wherever the focus is.
    for (QPushButton* b : {btnYes, btnOk, btnClose, btnCancel})
        b->setDefault(b == first);
    first->setFocus();
}

void TShowMessageHV::centreOverMainWindow()
{
    QWidget* over = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    // The box may itself be the active window; it cannot serve as its own reference, so an empty
    // rectangle is passed on instead.
    if (over == this)
        over = nullptr;
    controls::CentreWindow(this, over ? over->frameGeometry() : QRect());
}
