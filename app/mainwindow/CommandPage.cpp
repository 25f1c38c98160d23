#include "CommandPage.h"

#include "controls/Ribbon.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
constexpr int kLinksPerRow = 3;
}

TCommandPage::TCommandPage(const QString& Name, const QString& Caption, QWidget* Parent) : QWidget(Parent)
{
    setObjectName(Name);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(32, 24, 32, 24);
    outer->setSpacing(16);
    auto* heading = new QLabel(Caption, this);
    heading->setObjectName(QStringLiteral("CommandPageHeading"));
    outer->addWidget(heading);
    heading->setVisible(!Caption.isEmpty()); // a page under a heading of its own has none
    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(12);
    grid_->setVerticalSpacing(12);
    outer->addLayout(grid_);
    grid_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    outer->addStretch(1);
}

QToolButton* TCommandPage::addCommand(QAction* Command)
{
    if (!Command)
        return nullptr;
    auto* b = new QToolButton(this);
    b->setObjectName(Command->objectName() + QStringLiteral("Link"));
    b->setProperty("commandLink", true);
    b->setDefaultAction(Command);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIconSize(QSize(32, 32));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumSize(330, 60);
    b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    controls::bindButtonVisibility(b, Command);
    grid_->addWidget(b, count_ / kLinksPerRow, count_ % kLinksPerRow, Qt::AlignLeft | Qt::AlignTop);
    grid_->setColumnStretch(kLinksPerRow, 1);
    ++count_;
    return b;
}

QToolButton* TCommandPage::link(const QString& CommandName) const
{
    return findChild<QToolButton*>(CommandName + QStringLiteral("Link"));
}
