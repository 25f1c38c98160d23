#include "Ribbon.h"
#include "RibbonButton.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

namespace controls
{

namespace
{
constexpr int kSmallPerColumn = 3;

// Drops the sizes a layout and the layouts in it keep, as laying it out would
// (an item of a widget forgets its sizes when the widget's geometry changes).
void forgetSizes(QLayoutItem* item)
{
    item->invalidate();
    if (QLayout* l = item->layout())
        for (int i = 0; QLayoutItem* child = l->itemAt(i); ++i)
            forgetSizes(child);
}
} // namespace

void bindButtonVisibility(QToolButton* button, QAction* action)
{
    // Only a change: showing a button of a window still being built would polish it before its time.
    const auto follow = [button, action] {
        if (button->isVisibleTo(button->parentWidget()) != action->isVisible())
            button->setVisible(action->isVisible());
    };
    follow();
    QObject::connect(action, &QAction::changed, button, follow);
}

RibbonGroup::RibbonGroup(const QString& name, const QString& caption, QWidget* parent) : QFrame(parent)
{
    setObjectName(name);
    setProperty("ribbonGroup", true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 2, 4, 0);
    outer->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    body_ = new QWidget(this);
    columns_ = new QHBoxLayout(body_);
    columns_->setSpacing(2);
    columns_->setContentsMargins(0, 0, 0, 0);
    row->addWidget(body_, 1);
    fold_ = new RibbonButton(this);
    fold_->setObjectName(name + QStringLiteral("Fold"));
    fold_->setCaption(caption);
    fold_->setToolTip(caption);
    fold_->setPopupMode(QToolButton::InstantPopup);
    foldMenu_ = new QMenu(fold_);
    fold_->setMenu(foldMenu_);
    fold_->hide();
    row->addWidget(fold_);
    outer->addLayout(row, 1);
    caption_ = new QLabel(caption, this);
    caption_->setObjectName(QStringLiteral("RibbonGroupCaption"));
    caption_->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    outer->addWidget(caption_);
}

QString RibbonGroup::caption() const
{
    return caption_->text();
}

QToolButton* RibbonGroup::addAction(QAction* action, RibbonButtonSize size)
{
    auto* button = new RibbonButton(body_);
    button->setObjectName(action->objectName());
    button->showAction(action);
    bindButtonVisibility(button, action);
    commands_.push_back({action, size, button, action->isVisible(), action->text()});
    foldMenu_->addAction(action);
    if (commands_.size() == 1)
        fold_->setIcon(action->icon());
    connect(action, &QAction::changed, this, [this, action] {
        for (Command& c : commands_)
            if (c.action == action)
                commandChanged(c);
    });
    layOut();
    emit commandsChanged();
    return button;
}

void RibbonGroup::commandChanged(Command& command)
{
    if (command.visible == command.action->isVisible() && command.caption == command.action->text())
        return;
    command.visible = command.action->isVisible();
    command.caption = command.action->text();
    layOut();
    emit commandsChanged();
}

QToolButton* RibbonGroup::buttonFor(const QAction* action) const
{
    for (const Command& c : commands_)
        if (c.action == action)
            return c.button;
    return nullptr;
}

QList<QAction*> RibbonGroup::commands() const
{
    QList<QAction*> actions;
    for (const Command& c : commands_)
        actions << c.action;
    return actions;
}

int RibbonGroup::shownCommandCount() const
{
    return static_cast<int>(std::count_if(commands_.begin(), commands_.end(), [](const Command& c) { return c.visible; }));
}

QToolButton* RibbonGroup::foldButton() const
{
    return fold_;
}

void RibbonGroup::setForm(RibbonGroupForm form)
{
    if (form_ == form)
        return;
    form_ = form;
    layOut();
}

void RibbonGroup::layOut()
{
    while (QLayoutItem* item = columns_->takeAt(0))
        delete item; // a column of small buttons goes with its items; the buttons stay
    const bool folded = form_ == RibbonGroupForm::Folded;
    // Only a change: showing a button of a window still being built would polish it before its time.
    if (body_->isHidden() != folded)
        body_->setVisible(!folded);
    if (fold_->isHidden() == folded)
        fold_->setVisible(folded);

    QVBoxLayout* column = nullptr;
    int inColumn = 0;
    for (Command& c : commands_) {
        const bool large = form_ != RibbonGroupForm::Small && c.size == RibbonButtonSize::Large;
        if (c.button->isLarge() != large)
            c.button->setLarge(large);
        if (large) {
            column = nullptr;
            columns_->addWidget(c.button);
            continue;
        }
        // Three shown buttons to a column; a hidden one takes no room.
        if (!column || (c.visible && inColumn == kSmallPerColumn)) {
            column = new QVBoxLayout;
            column->setSpacing(1);
            column->addStretch(1);
            columns_->addLayout(column);
            inColumn = 0;
        }
        column->insertWidget(column->count() - 1, c.button);
        if (c.visible)
            ++inColumn;
    }
    // The page measures the group's new width at once, before its layouts run.
    forgetSizes(columns_);
    body_->updateGeometry();
    forgetSizes(layout());
    updateGeometry();
}

} // namespace controls
