#pragma once
// A ribbon: a row of tabs, each a page of captioned groups of tool buttons
// with large (icon over text) or small (icon beside text) buttons, a "FILE"
// button before the tabs that opens the backstage page, and a corner on the
// right for labels and a help button. Buttons follow their QAction: text,
// icon, hint, enabled and visible state.

#include <QFrame>
#include <QString>
#include <QStringList>
#include <vector>

class QAction;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace controls
{

enum class RibbonButtonSize { Large, Small };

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

private:
    QHBoxLayout* columns_;
    QVBoxLayout* smallColumn_ = nullptr;
    int smallInColumn_ = 0;
    QLabel* caption_;
    std::vector<std::pair<const QAction*, QToolButton*>> buttons_;
};

class Ribbon : public QFrame
{
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);

    void setFileButtonText(const QString& text);
    QToolButton* fileButton() const { return fileButton_; }

    // Tabs are known by name; captions are what the user sees.
    int addTab(const QString& name, const QString& caption);
    RibbonGroup* addGroup(const QString& tabName, const QString& groupName, const QString& caption);
    RibbonGroup* group(const QString& tabName, const QString& groupName) const;
    QStringList tabNames() const;
    QString tabCaption(const QString& name) const;

    void setTabVisible(const QString& name, bool visible);
    bool isTabVisible(const QString& name) const;
    // Shows the tab (when it is visible); unknown names are ignored.
    void setCurrentTab(const QString& name);
    QString currentTab() const;

    // Widgets at the right end of the tab row (labels, a help button).
    void addCornerWidget(QWidget* widget);

signals:
    void fileButtonClicked();
    void currentTabChanged(const QString& name);

private:
    struct Tab {
        QString name;
        QWidget* page = nullptr;  // the groups
        QWidget* frame = nullptr; // the page in its sideways scroller
        QHBoxLayout* groups = nullptr;
        std::vector<RibbonGroup*> groupList;
    };
    int indexOf(const QString& name) const;

    QToolButton* fileButton_;
    QTabBar* tabBar_;
    QHBoxLayout* corner_;
    QStackedWidget* pages_;
    std::vector<Tab> tabs_;
};

// Makes a tool button follow its action's visibility too (QToolButton follows
// text, icon, hint and enabled state on its own).
void bindButtonVisibility(QToolButton* button, QAction* action);

} // namespace controls
