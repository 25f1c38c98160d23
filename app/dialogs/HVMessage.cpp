/*
 * Paints a small always-on-top wait box during long work and registers it with the platform's wait
 * message calls. The constructor builds the box and hands over three callbacks that reach it
 * through HVMsg. Showing a message updates the text, shows the box if needed and processes pending
 * events, so that it is painted even when the caller goes on blocking. onCancel_ and the hidden
 * state of btnCancel together decide which of the two layouts is in use.
 */
#include "HVMessage.h"
#include "controls/WindowPlacement.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

THVMsg* HVMsg = nullptr;

THVMsg::THVMsg(QWidget* MainWindow) : QWidget(MainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("HVMsg"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(374, 52);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#HVMsg { background: white; }"));

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(rect());
    Shape1->setStyleSheet(QStringLiteral("#Shape1 { border: 2px solid #0056B9; }"));

    lblMessage = new QLabel(QStringLiteral("Please wait initializing...."), this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setGeometry(rect());
    lblMessage->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setBold(true);
    lblMessage->setFont(font);

    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->hide();
    // Runs a copy, because the callback may call HideMessage, which empties onCancel_ while it is
    // still executing.
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        if (const std::function<void()> cancel = onCancel_)
            cancel();
    });

    SetWaitMessageCalls({[](const QString& strMsg) {
                             if (HVMsg)
                                 HVMsg->DisplayMessage(strMsg);
                         },
                         [] {
                             if (HVMsg)
                                 HVMsg->HideMessage();
                         },
                         [](const QString& strMsg, std::function<void()> OnCancel) {
                             if (HVMsg)
                                 HVMsg->DisplayMessageWithCancel(strMsg, std::move(OnCancel));
                         }});
}

void THVMsg::setCancellable(bool Cancellable)
{
    // isHidden tells whether the button itself was hidden; isVisible would also be false whenever
    // the whole box is off the screen.
    if (Cancellable == !btnCancel->isHidden() && isVisible())
        return;
    const bool wasVisible = isVisible();
    hide(); // the modality changes only while hidden
    constexpr int kTextHeight = 52;
    constexpr int kButtonRow = 44;
    // With Cancel the box is 52 + 44 = 96 pixels high; the button starts at x = 374 - 104 - 12 =
    // 258, just under the text.
    setFixedSize(374, Cancellable ? kTextHeight + kButtonRow : kTextHeight);
    Shape1->setGeometry(rect());
    lblMessage->setGeometry(0, 0, width(), kTextHeight);
    btnCancel->setGeometry(width() - 104 - 12, kTextHeight, 104, 30);
    btnCancel->setVisible(Cancellable);
    setWindowModality(Cancellable ? Qt::ApplicationModal : Qt::NonModal);
    setAttribute(Qt::WA_ShowWithoutActivating, !Cancellable);
    // The cancellable box stays hidden here: DisplayMessage finds it not visible, centres it at
    // its new size and shows it.
    if (wasVisible && !Cancellable)
        show();
}

void THVMsg::DisplayMessageWithCancel(const QString& strMsg, std::function<void()> OnCancel)
{
    onCancel_ = std::move(OnCancel);
    setCancellable(true);
    DisplayMessage(strMsg);
    activateWindow();
    btnCancel->setFocus();
}

void THVMsg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && !btnCancel->isHidden()) {
        btnCancel->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void THVMsg::DisplayMessage(const QString& strMsg)
{
    // A plain message during a cancellable wait keeps the button as long as its callback is set.
    if (!btnCancel->isHidden() && !onCancel_)
        setCancellable(false);
    if (lblMessage->text() != strMsg) // an unchanged text is not repainted
        lblMessage->setText(strMsg);
    if (!isVisible()) {
        centreOverMainWindow();
        show();
    }
    raise();
    QCoreApplication::processEvents();
}

void THVMsg::HideMessage()
{
    // The box is hidden before its layout changes, so setCancellable finds it not visible and does
    // not show it again.
    onCancel_ = nullptr;
    hide();
    if (!btnCancel->isHidden())
        setCancellable(false);
    QCoreApplication::processEvents();
}

void THVMsg::centreOverMainWindow()
{
    controls::CentreWindow(this, parentWidget() ? parentWidget()->window()->frameGeometry() : QRect());
}
