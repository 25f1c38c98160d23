#include "Ribbon.h"
#include "PageTabs.h"

#include <QAction>
#include <QActionEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace controls
{

namespace
{
constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;
constexpr int kSmallPerColumn = 3;
constexpr int kLargeMinimumWidth = 58;

// The tab row: every tab is as wide as its caption in bold, the selected
// tab's face, so that choosing a tab never changes the row's width and the
// tabs always show whole.
class RibbonTabBar : public QTabBar
{
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override
    {
        // The style sizes the chosen tab with its bold face already; the others grow by as much.
        const QSize hint = QTabBar::tabSizeHint(index);
        if (index == currentIndex())
            return hint;
        QFont bold = font();
        bold.setBold(true);
        const QString text = tabText(index);
        const int extra = QFontMetrics(bold).horizontalAdvance(text) - fontMetrics().horizontalAdvance(text);
        return {hint.width() + std::max(0, extra), hint.height()};
    }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
};

// Two lines for a caption of several words, broken at the blank nearest its middle.
QString twoLineCaption(const QString& caption)
{
    const QString text = caption.trimmed();
    int best = -1;
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i) == u' ' && (best < 0 || std::abs(i - text.size() / 2) < std::abs(best - text.size() / 2)))
            best = i;
    if (best < 0)
        return text;
    return text.left(best) + u'\n' + text.mid(best + 1);
}

// A large button whose caption takes two lines when it has several words.
class RibbonLargeButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

    void showAction(QAction* action)
    {
        setDefaultAction(action);
        applyCaption();
    }

    // Never narrower than its caption: a short row scrolls instead of cutting captions.
    QSize sizeHint() const override
    {
        const QSize hint = QToolButton::sizeHint();
        return {std::max(hint.width(), kLargeMinimumWidth), hint.height()};
    }
    QSize minimumSizeHint() const override { return {sizeHint().width(), QToolButton::minimumSizeHint().height()}; }

protected:
    void actionEvent(QActionEvent* event) override
    {
        QToolButton::actionEvent(event);
        if (event->type() == QEvent::ActionChanged && event->action() == defaultAction())
            applyCaption();
    }

private:
    void applyCaption()
    {
        if (QAction* a = defaultAction()) {
            const QString caption = twoLineCaption(a->iconText());
            if (text() != caption)
                setText(caption);
        }
    }
};
// A tab's page: as high as its groups need; when the row is narrower than
// the groups, it scrolls sideways (and grows by its scroll bar) instead of
// squeezing the buttons.
class RibbonPageScroller : public QScrollArea
{
public:
    RibbonPageScroller(QWidget* page, int contentHeight, QWidget* parent)
        : QScrollArea(parent), contentHeight_(contentHeight)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setWidget(page);
        setFixedHeight(contentHeight_);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        const bool scrolls = widget() && widget()->minimumSizeHint().width() > event->size().width();
        const int height = contentHeight_ + (scrolls ? horizontalScrollBar()->sizeHint().height() : 0);
        if (this->height() != height)
            setFixedHeight(height);
    }

private:
    int contentHeight_;
};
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
    columns_ = new QHBoxLayout;
    columns_->setSpacing(2);
    columns_->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(columns_, 1);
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
    QToolButton* button = nullptr;
    if (size == RibbonButtonSize::Large) {
        auto* large = new RibbonLargeButton(this);
        large->showAction(action);
        button = large;
    } else {
        button = new QToolButton(this);
        button->setDefaultAction(action);
    }
    button->setObjectName(action->objectName());
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    if (size == RibbonButtonSize::Large) {
        button->setProperty("ribbonSize", QStringLiteral("large"));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(kLargeIcon, kLargeIcon));
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
        smallColumn_ = nullptr;
        columns_->addWidget(button);
    } else {
        button->setProperty("ribbonSize", QStringLiteral("small"));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(kSmallIcon, kSmallIcon));
        button->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        if (!smallColumn_ || smallInColumn_ == kSmallPerColumn) {
            smallColumn_ = new QVBoxLayout;
            smallColumn_->setSpacing(1);
            smallColumn_->addStretch(1);
            columns_->addLayout(smallColumn_);
            smallInColumn_ = 0;
        }
        smallColumn_->insertWidget(smallColumn_->count() - 1, button);
        ++smallInColumn_;
    }
    bindButtonVisibility(button, action);
    buttons_.emplace_back(action, button);
    return button;
}

QToolButton* RibbonGroup::buttonFor(const QAction* action) const
{
    for (const auto& [a, b] : buttons_)
        if (a == action)
            return b;
    return nullptr;
}

Ribbon::Ribbon(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Ribbon"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* tabRow = new QWidget(this);
    tabRow->setObjectName(QStringLiteral("RibbonTabRow"));
    auto* row = new QHBoxLayout(tabRow);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(0);
    fileButton_ = new QToolButton(tabRow);
    fileButton_->setObjectName(QStringLiteral("RibbonFileButton"));
    fileButton_->setText(QStringLiteral("FILE"));
    fileButton_->setFocusPolicy(Qt::NoFocus);
    connect(fileButton_, &QToolButton::clicked, this, &Ribbon::fileButtonClicked);
    row->addWidget(fileButton_);
    tabBar_ = new RibbonTabBar(tabRow);
    tabBar_->setObjectName(QStringLiteral("RibbonTabBar"));
    tabBar_->setDrawBase(false);
    tabBar_->setExpanding(false);
    tabBar_->setUsesScrollButtons(false);
    tabBar_->setElideMode(Qt::ElideNone);
    tabBar_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(tabBar_);
    row->addStretch(1);
    corner_ = new QHBoxLayout;
    corner_->setSpacing(6);
    row->addLayout(corner_);
    outer->addWidget(tabRow);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("RibbonPages"));
    outer->addWidget(pages_);

    connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) {
        if (index < 0 || index >= static_cast<int>(tabs_.size()))
            return;
        pages_->setCurrentWidget(tabs_[index].frame);
        tabBar_->updateGeometry();
        emit currentTabChanged(tabs_[index].name);
    });
}

void Ribbon::setFileButtonText(const QString& text)
{
    fileButton_->setText(text);
}

int Ribbon::indexOf(const QString& name) const
{
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int Ribbon::addTab(const QString& name, const QString& caption)
{
    if (const int existing = indexOf(name); existing >= 0)
        return existing;
    Tab tab;
    tab.name = name;
    tab.page = new QWidget;
    tab.page->setObjectName(name);
    tab.page->setProperty("ribbonPage", true);
    tab.groups = new QHBoxLayout(tab.page);
    tab.groups->setContentsMargins(4, 2, 4, 2);
    tab.groups->setSpacing(0);
    tab.groups->addStretch(1);
    // A large button: its icon over two caption lines, over the group caption.
    tab.frame = new RibbonPageScroller(tab.page, kLargeIcon + 3 * fontMetrics().height() + 30, pages_);
    pages_->addWidget(tab.frame);
    tabs_.push_back(tab);
    return tabBar_->addTab(caption);
}

RibbonGroup* Ribbon::addGroup(const QString& tabName, const QString& groupName, const QString& caption)
{
    const int index = indexOf(tabName);
    if (index < 0)
        return nullptr;
    Tab& tab = tabs_[index];
    auto* group = new RibbonGroup(groupName, caption, tab.page);
    tab.groups->insertWidget(tab.groups->count() - 1, group);
    tab.groupList.push_back(group);
    return group;
}

RibbonGroup* Ribbon::group(const QString& tabName, const QString& groupName) const
{
    const int index = indexOf(tabName);
    if (index < 0)
        return nullptr;
    for (RibbonGroup* g : tabs_[index].groupList)
        if (g->name() == groupName)
            return g;
    return nullptr;
}

QStringList Ribbon::tabNames() const
{
    QStringList names;
    for (const Tab& t : tabs_)
        names << t.name;
    return names;
}

QString Ribbon::tabCaption(const QString& name) const
{
    const int index = indexOf(name);
    return index < 0 ? QString() : tabBar_->tabText(index);
}

void Ribbon::setTabVisible(const QString& name, bool visible)
{
    const int index = indexOf(name);
    if (index < 0 || tabBar_->isTabVisible(index) == visible)
        return;
    ShowPageTab(*tabBar_, index, visible);
    if (!visible && tabBar_->currentIndex() == index) {
        for (int i = 0; i < tabBar_->count(); ++i)
            if (tabBar_->isTabVisible(i)) {
                tabBar_->setCurrentIndex(i);
                return;
            }
        pages_->setVisible(false);
    } else if (visible) {
        pages_->setVisible(true);
    }
}

bool Ribbon::isTabVisible(const QString& name) const
{
    const int index = indexOf(name);
    return index >= 0 && tabBar_->isTabVisible(index);
}

void Ribbon::setCurrentTab(const QString& name)
{
    const int index = indexOf(name);
    if (index >= 0 && tabBar_->isTabVisible(index))
        tabBar_->setCurrentIndex(index);
}

QString Ribbon::currentTab() const
{
    const int index = tabBar_->currentIndex();
    return index < 0 ? QString() : tabs_[index].name;
}

void Ribbon::addCornerWidget(QWidget* widget)
{
    widget->setParent(corner_->parentWidget());
    corner_->addWidget(widget);
}

} // namespace controls
