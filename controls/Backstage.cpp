/*
 * Lays out a command list beside a stack of pages and keeps one record per item in items_, in the
 * order added. A command's record has no page and its state lives in its QAction; a tab's record
 * has a page and its state lives in the button. Calls by name go through find, and a click on a
 * tab, the first addTab and outside callers all meet in setActiveTab, which alone changes the
 * page, the heading and activeTab_. Arrow keys reach the list through an event filter on the item
 * buttons, Escape through keyPressEvent.
 */
#include "Backstage.h"

#include "Ribbon.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace controls {

namespace
{

// A caption as a heading shows it: without its letter's mark ("&&" is one ampersand).
QString withoutLetterMark(const QString& caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A mark is skipped and the character after it is taken as it is: "E&xit" gives "Exit" and
        // "A && B" gives "A & B". An ampersand at the very end has nothing to mark and is kept.
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

// A command item shows its action's text with the letter underlined, and
// Alt and the letter press it while the page shows; a tool button of a
// default action would show the text without its letter.
void showLetterOf(QToolButton* button, const QAction* action)
{
    button->setText(action->text());
}

} // namespace

Backstage::Backstage(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Backstage"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* side = new QFrame(this);
    side->setObjectName(QStringLiteral("BackstageCommandList"));
    side->setFixedWidth(190);
    list_ = new QVBoxLayout(side);
    list_->setContentsMargins(0, 8, 0, 8);
    list_->setSpacing(0);
    auto* back = new QToolButton(side);
    back->setObjectName(QStringLiteral("BackstageBackButton"));
    back->setText(QStringLiteral("\u2190"));
    back->setToolTip(tr("Back"));
    // The back button is no tab stop and isn't in items_, so the arrow keys pass it by; Escape
    // does its work from the keyboard.
    back->setFocusPolicy(Qt::NoFocus);
    connect(back, &QToolButton::clicked, this, &Backstage::backRequested);
    list_->addWidget(back);
    list_->addSpacing(12);
    // The stretch must stay the last entry of the list: it holds the items at the top, and
    // insertItemWidget counts on its position.
    list_->addStretch(1);
    outer->addWidget(side);

    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("BackstageContent"));
    auto* right = new QVBoxLayout(content);
    right->setContentsMargins(32, 20, 32, 20);
    heading_ = new QLabel(content);
    heading_->setObjectName(QStringLiteral("BackstageHeading"));
    right->addWidget(heading_);
    pages_ = new QStackedWidget(content);
    right->addWidget(pages_, 1);
    outer->addWidget(content, 1);

    tabButtons_ = new QButtonGroup(this);
    tabButtons_->setExclusive(true);
}

void Backstage::insertItemWidget(QWidget* widget)
{
    // Inserts just before the stretch. With the back button, the spacing and the stretch in place
    // the count is 3, so the first item goes to index 2. The layout also moves the widget from
    // this frame to the list's frame.
    list_->insertWidget(list_->count() - 1, widget);
}

void Backstage::addCommand(QAction* action)
{
    auto* button = new QToolButton(this);
    button->setObjectName(action->objectName());
    button->setProperty("backstageItem", true);
    button->setDefaultAction(action);
    showLetterOf(button, action);
    // The action's changes reset the button's text: the letter comes back after them.
    connect(action, &QAction::changed, button, [button, action] { showLetterOf(button, action); });
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    makeItem(button);
    bindButtonVisibility(button, action);
    insertItemWidget(button);
    // The null page is what marks the item as a command in setItemVisible, setItemEnabled and
    // setActiveTab.
    items_.push_back({action->objectName(), button, nullptr, action->text()});
}

void Backstage::addTab(const QString& name, const QString& caption, QWidget* page)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setProperty("backstageItem", true);
    button->setProperty("backstageTab", true);
    button->setText(caption);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    makeItem(button);
    tabButtons_->addButton(button);
    insertItemWidget(button);
    pages_->addWidget(page);
    // The record has to be stored before setActiveTab runs below, since that looks the tab up by
    // name.
    items_.push_back({name, button, page, caption});
    connect(button, &QToolButton::clicked, this, [this, name] { setActiveTab(name); });
    // If setActiveTab refuses this tab, activeTab_ stays empty and the next tab added gets its
    // turn.
    if (activeTab_.isEmpty())
        setActiveTab(name);
}

void Backstage::makeItem(QAbstractButton* button)
{
    button->setFocusPolicy(Qt::TabFocus);
    button->installEventFilter(this);
}

void Backstage::focusItemAfter(const QAbstractButton* from, bool forward)
{
    // Stays -1 for a button that isn't an item, and then the loop below doesn't run.
    qsizetype at = -1;
    for (qsizetype i = 0; i < qsizetype(items_.size()); ++i)
        if (items_[i].button == from)
            at = i;
    const qsizetype count = qsizetype(items_.size());
    for (qsizetype step = 1; at >= 0 && step < count; ++step) {
        // Wraps at both ends without a negative index: with 5 items, going back from item 0 gives
        // (0 + 5 - 1) % 5 = 4. The steps stop at count - 1, so the search doesn't come back to its
        // start.
        QAbstractButton* next = items_[(at + (forward ? step : count - step)) % count].button;
        if (next->isVisible() && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool Backstage::eventFilter(QObject* watched, QEvent* event)
{
    // An item's own arrow keys would wander into the page beside the list.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            // The cast relies on makeItem being the one place that installs this filter, on item
            // buttons. The key is consumed even when no other item can take the focus.
            focusItemAfter(static_cast<QAbstractButton*>(watched), key == Qt::Key_Down);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void Backstage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        emit backRequested();
        return;
    }
    QFrame::keyPressEvent(event);
}

void Backstage::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // Runs at each showing, so the focus returns to the list whatever had it before. With no
    // active tab, or a disabled one, the focus is left alone.
    if (const Item* active = find(activeTab_); active && active->button->isEnabled())
        active->button->setFocus(Qt::OtherFocusReason);
}

void Backstage::addSeparator()
{
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("BackstageSeparator"));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(9);
    insertItemWidget(line);
}

// With duplicate names the first item added is found. The pointer goes into items_, so don't keep
// it across addCommand or addTab, which may move the records.
const Backstage::Item* Backstage::find(const QString& name) const
{
    for (const Item& i : items_)
        if (i.name == name)
            return &i;
    return nullptr;
}

QAbstractButton* Backstage::item(const QString& name) const
{
    const Item* i = find(name);
    return i ? i->button : nullptr;
}

QWidget* Backstage::tabPage(const QString& name) const
{
    const Item* i = find(name);
    return i ? i->page : nullptr;
}

void Backstage::setItemVisible(const QString& name, bool visible)
{
    const Item* i = find(name);
    if (!i)
        return;
    // A command is changed through its action, so that other buttons of the same action follow as
    // well.
    if (!i->page) {
        if (QAction* a = static_cast<QToolButton*>(i->button)->defaultAction())
            a->setVisible(visible);
        return;
    }
    // isVisibleTo asks whether the item would show if the backstage did; isVisible would be false
    // for every item while the page is closed.
    if (i->button->isVisibleTo(this) != visible)
        i->button->setVisible(visible);
}

bool Backstage::isItemVisible(const QString& name) const
{
    const Item* i = find(name);
    return i && i->button->isVisibleTo(this);
}

void Backstage::setItemEnabled(const QString& name, bool enabled)
{
    const Item* i = find(name);
    if (!i)
        return;
    if (!i->page) {
        if (QAction* a = static_cast<QToolButton*>(i->button)->defaultAction())
            a->setEnabled(enabled);
        return;
    }
    if (i->button->isEnabled() != enabled)
        i->button->setEnabled(enabled);
}

bool Backstage::isItemEnabled(const QString& name) const
{
    const Item* i = find(name);
    return i && i->button->isEnabled();
}

void Backstage::setActiveTab(const QString& name)
{
    const Item* i = find(name);
    if (!i || !i->page || !i->button->isVisibleTo(this) || !i->button->isEnabled())
        return;
    i->button->setChecked(true);
    pages_->setCurrentWidget(i->page);
    heading_->setText(withoutLetterMark(i->caption));
    // Choosing the active tab again refreshes its page and heading but emits nothing.
    if (activeTab_ != name) {
        activeTab_ = name;
        emit activeTabChanged(name);
    }
}

} // namespace controls
