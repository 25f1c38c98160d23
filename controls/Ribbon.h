#pragma once
// A ribbon: a row of tabs, each a page of captioned groups of tool buttons
// with large (icon over text) or small (icon beside text) buttons, a "FILE"
// button before the tabs that opens the backstage page, and a corner on the
// right for labels and a help button. Buttons follow their QAction: text,
// icon, hint, enabled and visible state.
//
// The page fits the groups into the ribbon's width as desktop ribbons do:
// from the right, groups first take small buttons, then fold into one button
// whose menu holds their commands; only a row that is still too wide scrolls.
//
// The keyboard: Alt and a command's underlined letter presses that command
// of the shown tab (folded or not); F10, or Alt pressed and let go alone,
// puts the focus on the tabs, where the arrow keys choose a tab and Down,
// Enter or Space go into its commands; Escape returns the focus to where it
// was. Tab reaches the tabs and the buttons too.

#include <QFrame>
#include <QKeySequence>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QShortcut;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace controls
{

class RibbonButton;

enum class RibbonButtonSize { Large, Small };

// How a group shows its commands: as designed, every button small, or folded
// into one button with a menu of the commands.
enum class RibbonGroupForm { AsDesigned, Small, Folded };

class RibbonGroup : public QFrame
{
    Q_OBJECT
public:
    RibbonGroup(const QString& name, const QString& caption, QWidget* parent = nullptr);

    QString name() const { return objectName(); }
    QString caption() const;
    // Adds a button bound to the action; small buttons stack three to a column.
    QToolButton* addAction(QAction* action, RibbonButtonSize size = RibbonButtonSize::Large);
    QToolButton* buttonFor(const QAction* action) const;
    // The group's commands, in the order added, and how many of them show.
    QList<QAction*> commands() const;
    int shownCommandCount() const;

    void setForm(RibbonGroupForm form);
    RibbonGroupForm form() const { return form_; }
    // The button that holds the commands while the group is folded.
    QToolButton* foldButton() const;

signals:
    // A command was added, shown, hidden or given another caption.
    void commandsChanged();

private:
    struct Command {
        QAction* action = nullptr;
        RibbonButtonSize size = RibbonButtonSize::Large;
        RibbonButton* button = nullptr;
        bool visible = true;
        QString caption;
    };
    void layOut();
    void commandChanged(Command& command);

    QWidget* body_;
    QHBoxLayout* columns_;
    RibbonButton* fold_;
    QMenu* foldMenu_;
    QLabel* caption_;
    std::vector<Command> commands_;
    RibbonGroupForm form_ = RibbonGroupForm::AsDesigned;
};

class Ribbon : public QFrame
{
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);
    ~Ribbon() override;

    void setFileButtonText(const QString& text);
    QToolButton* fileButton() const { return fileButton_; }

    // Tabs are known by name; captions are what the user sees.
    int addTab(const QString& name, const QString& caption);
    RibbonGroup* addGroup(const QString& tabName, const QString& groupName, const QString& caption);
    RibbonGroup* group(const QString& tabName, const QString& groupName) const;
    QList<RibbonGroup*> groups(const QString& tabName) const;
    QStringList tabNames() const;
    QString tabCaption(const QString& name) const;

    void setTabVisible(const QString& name, bool visible);
    bool isTabVisible(const QString& name) const;
    // Shows the tab (when it is visible); unknown names are ignored.
    void setCurrentTab(const QString& name);
    QString currentTab() const;

    // Widgets at the right end of the tab row (labels, a help button).
    void addCornerWidget(QWidget* widget);

    // Puts the focus on the tabs (true), or back where it was before (false);
    // where nothing had it, on the window's first control beside the ribbon.
    void setKeyboardOnTabs(bool on);

    // The shown tab's visible commands: those that Alt and their letters press.
    QList<QAction*> shownCommands() const;

signals:
    void fileButtonClicked();
    void currentTabChanged(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Tab {
        QString name;
        QWidget* page = nullptr;  // the groups
        QWidget* frame = nullptr; // the page in its sideways scroller
        QHBoxLayout* groups = nullptr;
        std::vector<RibbonGroup*> groupList;
    };
    int indexOf(const QString& name) const;
    const Tab* shownTab() const;
    // Fits the shown tab's groups into the ribbon's width (soon, once for many calls).
    void fitLater();
    void fitShownTab();
    void orderFocusChain();
    // Alt and a letter: the shown tab's commands with their letters.
    void updateShortcuts();
    void pressCommand(const QKeySequence& keys);
    void focusFirstCommand();
    bool ownsFocusWidget(const QWidget* w) const;

    QToolButton* fileButton_;
    QTabBar* tabBar_;
    QHBoxLayout* corner_;
    QStackedWidget* pages_;
    std::vector<Tab> tabs_;
    QMap<QKeySequence, QShortcut*> shortcuts_;
    QPointer<QWidget> focusBefore_;
    bool keyboardTook_ = false; // F10 or Alt alone put the focus on the tabs
    // The first control of the window outside the ribbon that Tab reaches; null for none.
    QWidget* firstControlBeside() const;
    bool fitPending_ = false;
    bool altAlone_ = false;
};

// Makes a tool button follow its action's visibility too (QToolButton follows
// text, icon, hint and enabled state on its own).
void bindButtonVisibility(QToolButton* button, QAction* action);

} // namespace controls
