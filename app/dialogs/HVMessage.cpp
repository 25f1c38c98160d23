#include "HVMessage.h"
#include "controls/WindowPlacement.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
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

    SetWaitMessageCalls({[](const QString& strMsg) {
                             if (HVMsg)
                                 HVMsg->DisplayMessage(strMsg);
                         },
                         [] {
                             if (HVMsg)
                                 HVMsg->HideMessage();
                         }});
}

void THVMsg::DisplayMessage(const QString& strMsg)
{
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
    hide();
    QCoreApplication::processEvents();
}

void THVMsg::centreOverMainWindow()
{
    controls::CentreWindow(this, parentWidget() ? parentWidget()->window()->frameGeometry() : QRect());
}
