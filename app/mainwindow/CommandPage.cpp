#include "CommandPage.h"

#include "controls/Ribbon.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
constexpr int kLinksPerRow = 3;
constexpr int kLinkMinimumWidth = 250;
constexpr int kLinkHeight = 60;
constexpr int kMargin = 32;
constexpr int kSpacing = 12;
} // namespace

TCommandPage::TCommandPage(const QString& Name, const QString& Caption, QWidget* Parent) : QWidget(Parent)
{
    setObjectName(Name);
    // The links wrap to fewer columns on a narrow screen: the page asks for one column.
    setMinimumWidth(2 * kMargin + kLinkMinimumWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kMargin, 24, kMargin, 24);
    outer->setSpacing(16);
    auto* heading = new QLabel(Caption, this);
    heading->setObjectName(QStringLiteral("CommandPageHeading"));
    outer->addWidget(heading);
    heading->setVisible(!Caption.isEmpty()); // a page under a heading of its own has none
    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(kSpacing);
    grid_->setVerticalSpacing(kSpacing);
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

int TCommandPage::columnsFor(const std::vector<QToolButton*>& Shown, int Width) const
{
    // The most columns whose widest links, side by side, fit the width.
    for (int columns = kLinksPerRow; columns > 1; --columns) {
        int needed = 2 * kMargin - kSpacing;
        for (int c = 0; c < columns; ++c) {
            int widest = 0;
            for (size_t i = size_t(c); i < Shown.size(); i += size_t(columns)) {
                Shown[i]->ensurePolished(); // the style sheet's font
                widest = std::max({widest, Shown[i]->sizeHint().width(), Shown[i]->minimumWidth()});
            }
            needed += widest + kSpacing;
        }
        if (needed <= Width)
            return columns;
    }
    return 1;
}

void TCommandPage::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    placeLinks();
}

void TCommandPage::placeLinks()
{
    std::vector<QToolButton*> shown;
    for (QToolButton* b : links_)
        if (!b->defaultAction() || b->defaultAction()->isVisible())
            shown.push_back(b);
    // Before the page is laid out it has no width of its own: the full rows.
    const int columns = testAttribute(Qt::WA_Resized) || isVisible() ? columnsFor(shown, width()) : kLinksPerRow;
    if (shown == placed_ && columns == columns_)
        return;
    for (QToolButton* b : links_)
        grid_->removeWidget(b);
    for (int c = 0; c <= kLinksPerRow; ++c)
        grid_->setColumnStretch(c, 0);
    for (size_t i = 0; i < shown.size(); ++i)
        grid_->addWidget(shown[i], int(i) / columns, int(i) % columns, Qt::AlignTop);
    grid_->setColumnStretch(columns, 1);
    placed_ = std::move(shown);
    columns_ = columns;
}

QToolButton* TCommandPage::link(const QString& CommandName) const
{
    return findChild<QToolButton*>(CommandName + QStringLiteral("Link"));
}
