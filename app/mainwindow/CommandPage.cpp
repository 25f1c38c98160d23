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
constexpr int kLinkMinimumWidth = 250;
constexpr int kLinkHeight = 60;
} // namespace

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
    // Never narrower than its caption; the links of a column share its width.
    b->setMinimumSize(kLinkMinimumWidth, kLinkHeight);
    b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    controls::bindButtonVisibility(b, Command);
    // A link hidden or shown again moves the others up or down its place.
    connect(Command, &QAction::changed, this, &TCommandPage::placeLinks);
    links_.push_back(b);
    placeLinks();
    return b;
}

void TCommandPage::placeLinks()
{
    std::vector<QToolButton*> shown;
    for (QToolButton* b : links_)
        if (!b->defaultAction() || b->defaultAction()->isVisible())
            shown.push_back(b);
    if (shown == placed_)
        return;
    for (QToolButton* b : links_)
        grid_->removeWidget(b);
    for (size_t i = 0; i < shown.size(); ++i)
        grid_->addWidget(shown[i], int(i) / kLinksPerRow, int(i) % kLinksPerRow, Qt::AlignTop);
    grid_->setColumnStretch(kLinksPerRow, 1);
    placed_ = std::move(shown);
}

QToolButton* TCommandPage::link(const QString& CommandName) const
{
    return findChild<QToolButton*>(CommandName + QStringLiteral("Link"));
}
