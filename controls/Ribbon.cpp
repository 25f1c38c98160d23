/*
 * Builds a tabbed command bar and keeps its tab row, pages and key shortcuts in step. The tab bar,
 * the page stack and tabs_ share one index, and a change of tab in either widget leads to the
 * other. Whenever the width, the shown tab or the commands change, the groups of the shown page
 * are fitted into the room there is. An event filter on the application lets a lone Alt, like F10,
 * move the focus to the tabs and back, and handles the keys that lead between the tabs and the
 * page.
 */
#include "Ribbon.h"
#include "PageTabs.h"
#include "RibbonButton.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace controls
{

namespace
{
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
        // The extra width is the bold caption's less the plain one's: 46 against 42 pixels adds 4.
        // It is never negative, so a tab cannot get narrower than its usual hint.
        const int extra = QFontMetrics(bold).horizontalAdvance(text) - fontMetrics().horizontalAdvance(text);
        return {hint.width() + std::max(0, extra), hint.height()};
    }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
};

// A tab's page: as high as its groups need; when the row is narrower than
// the groups, even folded, it scrolls sideways (and grows by its scroll bar)
// instead of squeezing the buttons.
class RibbonPageScroller : public QScrollArea
{
public:
    RibbonPageScroller(QWidget* page, int contentHeight, QWidget* parent)
        : QScrollArea(parent), contentHeight_(contentHeight)
    {
        setFrameShape(QFrame::NoFrame);
        // The page stretches with the area, but not below its minimum width; from there on the
        // area scrolls.
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setFocusPolicy(Qt::NoFocus);
        setWidget(page);
        setFixedHeight(contentHeight_);
    }

    // Room for the scroll bar only while the page scrolls.
    void followPageWidth(int width)
    {
        // Compares the page's minimum width with the room: a page that needs 700 pixels in 600
        // scrolls, and the area grows by the height of the scroll bar.
        const bool scrolls = widget() && widget()->minimumSizeHint().width() > width;
        const int height = contentHeight_ + (scrolls ? horizontalScrollBar()->sizeHint().height() : 0);
        // A new height brings another resize event and so another call; the comparison ends that
        // round.
        if (this->height() != height)
            setFixedHeight(height);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        followPageWidth(event->size().width());
    }

private:
    int contentHeight_;
};

// The keys that take the focus from the tabs into the shown page.
bool goesIntoThePage(int key)
{
    return key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}
} // namespace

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
    fileButton_->setText(QStringLiteral("&FILE"));
    // Takes the focus by Tab but not by a click, so a click leaves the focus in the control being
    // worked on. The same goes for the tab bar below.
    fileButton_->setFocusPolicy(Qt::TabFocus);
    connect(fileButton_, &QToolButton::clicked, this, &Ribbon::fileButtonClicked);
    row->addWidget(fileButton_);
    tabBar_ = new RibbonTabBar(tabRow);
    tabBar_->setObjectName(QStringLiteral("RibbonTabBar"));
    tabBar_->setDrawBase(false);
    tabBar_->setExpanding(false);
    tabBar_->setUsesScrollButtons(false);
    tabBar_->setElideMode(Qt::ElideNone);
    tabBar_->setFocusPolicy(Qt::TabFocus);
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
        // The index is -1 when no tab is current.
        if (index < 0 || index >= static_cast<int>(tabs_.size()))
            return;
        pages_->setCurrentWidget(tabs_[index].frame);
        // The size hint depends on which tab is current, so the layout has to ask for it again.
        tabBar_->updateGeometry();
        fitShownTab();
        updateShortcuts();
        emit currentTabChanged(tabs_[index].name);
    });
    // A page shown by its stack follows with its tab.
    connect(pages_, &QStackedWidget::currentChanged, this, [this](int) {
        // The two handlers call each other, but the second finds its tab or page already current,
        // so the exchange stops. A page just added to the stack, before tabs_ holds it, matches
        // nothing here.
        for (size_t i = 0; i < tabs_.size(); ++i)
            if (tabs_[i].frame == pages_->currentWidget() && tabBar_->currentIndex() != static_cast<int>(i))
                tabBar_->setCurrentIndex(static_cast<int>(i));
    });

    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] { setKeyboardOnTabs(!tabBar_->hasFocus()); });
    // The filter sits on the application because Alt may be pressed while any control of the
    // window has the focus.
    qApp->installEventFilter(this);
}

Ribbon::~Ribbon()
{
    // The application object may already be gone when a ribbon is destroyed late.
    if (qApp)
        qApp->removeEventFilter(this);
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
    // Names are unique: adding a known one returns its index and leaves its caption as it is.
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
    // This stretch stays the last item and pushes the groups to the left; addGroup inserts in
    // front of it. The first group goes in at index 0, the second at 1.
    tab.groups->addStretch(1);
    // A large button: its icon over two caption lines, over the group caption.
    tab.frame = new RibbonPageScroller(tab.page, RibbonButton::kLargeIconSize + 3 * fontMetrics().height() + 30, pages_);
    pages_->addWidget(tab.frame);
    // Must come before the tab bar's addTab: the first tab becomes current at once, and the
    // handler for that looks up its entry in tabs_.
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
    connect(group, &RibbonGroup::commandsChanged, this, [this] {
        // The shortcuts are updated at once, while the fit waits until a run of added commands is
        // over.
        fitLater();
        updateShortcuts();
    });
    return group;
}

RibbonGroup* Ribbon::group(const QString& tabName, const QString& groupName) const
{
    for (RibbonGroup* g : groups(tabName))
        if (g->name() == groupName)
            return g;
    return nullptr;
}

QList<RibbonGroup*> Ribbon::groups(const QString& tabName) const
{
    const int index = indexOf(tabName);
    if (index < 0)
        return {};
    return QList<RibbonGroup*>(tabs_[index].groupList.begin(), tabs_[index].groupList.end());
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
    // Unknown names and a state that already holds change nothing.
    if (index < 0 || tabBar_->isTabVisible(index) == visible)
        return;
    ShowPageTab(*tabBar_, index, visible);
    // If the hidden tab is still the current one, the first visible tab takes over. With none left
    // the page area is hidden as well, until a tab is shown again.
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
    // An unknown or hidden tab is ignored and the current one stays.
    if (index >= 0 && tabBar_->isTabVisible(index))
        tabBar_->setCurrentIndex(index);
}

QString Ribbon::currentTab() const
{
    const int index = tabBar_->currentIndex();
    return index < 0 ? QString() : tabs_[index].name;
}

const Ribbon::Tab* Ribbon::shownTab() const
{
    const int index = tabBar_->currentIndex();
    return index < 0 || index >= static_cast<int>(tabs_.size()) ? nullptr : &tabs_[index];
}

void Ribbon::addCornerWidget(QWidget* widget)
{
    widget->setParent(corner_->parentWidget());
    corner_->addWidget(widget);
}

void Ribbon::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    fitShownTab();
}

void Ribbon::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    orderFocusChain();
    // fitShownTab does nothing while the ribbon is invisible, so fits asked for before are made up
    // for here.
    fitShownTab();
    updateShortcuts();
}

// Gathers any number of requests into one fit in the next round of the event loop. Clearing the
// flag first lets changes made during the fit ask for another. With this as its context, the call
// is dropped if the ribbon is destroyed before.
void Ribbon::fitLater()
{
    if (fitPending_)
        return;
    fitPending_ = true;
    QTimer::singleShot(0, this, [this] {
        fitPending_ = false;
        orderFocusChain();
        fitShownTab();
    });
}

void Ribbon::orderFocusChain()
{
    // Tab goes from the tabs through each page's groups from left to right,
    // a folded group's button before the buttons it folds.
    QWidget* previous = tabBar_;
    // Links the pages of all tabs, shown or not, into one chain, so a change of tab needs no new
    // order.
    for (const Tab& tab : tabs_)
        for (RibbonGroup* g : tab.groupList) {
            QList<QWidget*> order{g->foldButton()};
            for (QAction* a : g->commands())
                order << g->buttonFor(a);
            for (QWidget* w : order) {
                setTabOrder(previous, w);
                previous = w;
            }
        }
}

void Ribbon::fitShownTab()
{
    const Tab* tab = shownTab();
    const int room = pages_->width();
    if (!tab || room <= 0 || !isVisible())
        return;
    const auto fits = [tab, room] { return tab->page->minimumSizeHint().width() <= room; };
    // Each fit starts from the full form, so groups open up again when the ribbon gets wider.
    for (RibbonGroup* g : tab->groupList)
        g->setForm(RibbonGroupForm::AsDesigned);
    // From the right: small buttons first, then folded groups, each only where it makes the group narrower.
    for (RibbonGroupForm form : {RibbonGroupForm::Small, RibbonGroupForm::Folded}) {
        // Stops as soon as the page fits. With 600 pixels of room and 700 needed, a last group
        // that saves 60 leaves 640, the next saves 50 and leaves 590, and the groups further left
        // keep their form. Folding starts only when making every group small was not enough.
        for (auto it = tab->groupList.rbegin(); it != tab->groupList.rend() && !fits(); ++it) {
            RibbonGroup* g = *it;
            if (g->isHidden() || (form == RibbonGroupForm::Folded && g->shownCommandCount() < 2))
                continue; // a menu of one command is no narrower than the command
            const RibbonGroupForm before = g->form();
            const int width = g->minimumSizeHint().width();
            g->setForm(form);
            // A form that saves nothing is taken back, an equal width included, so no group loses
            // its larger look for no gain.
            if (g->minimumSizeHint().width() >= width)
                g->setForm(before);
        }
    }
    // The forms may have changed the page's minimum width without any resize, so the scroll bar's
    // room is worked out again. The cast holds because addTab gives each tab a RibbonPageScroller
    // as its frame.
    static_cast<RibbonPageScroller*>(tab->frame)->followPageWidth(room);
}

QList<QAction*> Ribbon::shownCommands() const
{
    QList<QAction*> shown;
    if (const Tab* tab = shownTab())
        for (const RibbonGroup* g : tab->groupList)
            for (QAction* a : g->commands())
                if (a->isVisible())
                    shown << a;
    return shown;
}

void Ribbon::updateShortcuts()
{
    QList<QKeySequence> shown;
    // The mnemonic of a text such as "&Save" is Alt+S. Disabled commands count as well, so their
    // keys stay taken and pressCommand ignores them.
    for (const QAction* a : shownCommands())
        if (const QKeySequence keys = QKeySequence::mnemonic(a->text()); !keys.isEmpty())
            shown << keys;
    // One shortcut serves each key sequence, whichever tabs use it, since two enabled ones for the
    // same keys would be ambiguous and press nothing. It holds the keys and not the command, which
    // is looked up when they are pressed.
    for (const QKeySequence& keys : shown)
        if (!shortcuts_.contains(keys)) {
            auto* shortcut = new QShortcut(keys, this);
            connect(shortcut, &QShortcut::activated, this, [this, keys] { pressCommand(keys); });
            shortcuts_.insert(keys, shortcut);
        }
    // Shortcuts are kept and only switched off when the shown tab has no command for them.
    for (auto it = shortcuts_.begin(); it != shortcuts_.end(); ++it)
        it.value()->setEnabled(shown.contains(it.key()));
}

void Ribbon::pressCommand(const QKeySequence& keys)
{
    const Tab* tab = shownTab();
    if (!tab)
        return;
    for (const RibbonGroup* g : tab->groupList)
        for (QAction* a : g->commands()) {
            if (!a->isVisible() || QKeySequence::mnemonic(a->text()) != keys)
                continue;
            // A disabled match ends the search, so a later command with the same key is not run in
            // its place.
            if (!a->isEnabled())
                return;
            QToolButton* button = g->buttonFor(a);
            // The animated click shows the user which button was meant. A command folded into its
            // group's menu has no visible button and is triggered directly.
            if (button && button->isVisible())
                button->animateClick();
            else
                a->trigger();
            return;
        }
}

void Ribbon::setKeyboardOnTabs(bool on)
{
    if (on) {
        if (!isVisible() || !isEnabled() || tabBar_->hasFocus())
            return;
        QWidget* focus = QApplication::focusWidget();
        // Only a control outside the ribbon is remembered. keyboardTook_ records the move even
        // when there was none, so Escape can still lead out of the ribbon.
        focusBefore_ = focus && !isAncestorOf(focus) ? focus : nullptr;
        keyboardTook_ = true;
        tabBar_->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    if (focusBefore_) {
        focusBefore_->setFocus(Qt::ShortcutFocusReason);
    } else if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) {
        // Nothing had the focus: the window's first control beside the ribbon that Tab reaches takes it.
        if (QWidget* first = firstControlBeside())
            first->setFocus(Qt::ShortcutFocusReason);
        else
            focus->clearFocus();
    }
    focusBefore_ = nullptr;
    keyboardTook_ = false;
}

QWidget* Ribbon::firstControlBeside() const
{
    QWidget* top = window();
    // The focus chain is a ring, so the walk ends when it is back at the window. The window test
    // leaves out controls of other windows in the chain.
    for (QWidget* w = top->nextInFocusChain(); w && w != top; w = w->nextInFocusChain())
        if (w != this && !isAncestorOf(w) && w->window() == top && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus))
            return w;
    return nullptr;
}

void Ribbon::focusFirstCommand()
{
    const Tab* tab = shownTab();
    if (!tab)
        return;
    // Starts at the page and follows the order set by orderFocusChain. The fold buttons of groups
    // that are not folded are passed over as invisible.
    for (QWidget* w = tab->page->nextInFocusChain(); w && w != tab->page; w = w->nextInFocusChain()) {
        if (tab->page->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool Ribbon::ownsFocusWidget(const QWidget* w) const
{
    // In the pages only tool buttons count, so any other kind of control there keeps Escape, Up
    // and the rest for itself.
    return w && (w == tabBar_ || w == fileButton_ || (pages_->isAncestorOf(w) && qobject_cast<const QToolButton*>(w)));
}

bool Ribbon::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        const bool inWindow = w && w->window() == window();
        if (key->key() == Qt::Key_Alt) {
            // Arms the lone Alt: it counts if no other key, click, wheel turn or loss of the
            // window comes before its release. A repeat from holding it down disarms it again.
            altAlone_ = inWindow && isVisible() && !key->isAutoRepeat();
            break;
        }
        altAlone_ = false;
        // A key event that a control does not accept goes on to its parents and passes here again;
        // the focus test lets only the control that really has the focus react.
        if (!ownsFocusWidget(w) || !w->hasFocus())
            break;
        // Escape gives the focus back to where the keyboard took it from (else a dialog's Escape closes it).
        if (key->key() == Qt::Key_Escape && (focusBefore_ || keyboardTook_)) {
            setKeyboardOnTabs(false);
            return true;
        }
        if (w == tabBar_ && goesIntoThePage(key->key())) {
            focusFirstCommand();
            return true;
        }
        // Handled before the button sees it, as a button would use Up to move the focus itself.
        if (w != tabBar_ && w != fileButton_ && key->key() == Qt::Key_Up) {
            tabBar_->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        break;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Alt && altAlone_ && !key->isAutoRepeat()) {
            // Cleared before the switch: the same release can pass this filter again on its way to
            // the parent widgets and would switch straight back.
            altAlone_ = false;
            setKeyboardOnTabs(!tabBar_->hasFocus());
        }
        break;
    }
    // Keys used up by a shortcut, such as Alt+S, do not arrive as a key press but do come through
    // here first. Without this the release of Alt would move the focus to the tabs after the
    // command.
    case QEvent::ShortcutOverride:
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Alt)
            altAlone_ = false;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationDeactivate:
        // Covers Alt with a click or the wheel, and Alt+Tab to another window.
        altAlone_ = false;
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace controls
