#pragma once
// The backstage page: a full-window page with a command list on the left
// (command buttons and tabs, in the order added) and the active tab's page,
// under its caption, on the right. A back button at the top leaves it, and
// so does Escape. Shown, it puts the focus on the active tab's item; the
// arrow keys move it along the list, and Enter or Space presses the item.
// An item's caption may name its letter ("E&xit"): Alt and the letter press
// the item while the page shows.

#include <QFrame>
#include <QString>
#include <vector>

class QAbstractButton;
class QAction;
class QKeyEvent;
class QButtonGroup;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace controls {

class Backstage : public QFrame {
    Q_OBJECT
public:
    explicit Backstage(QWidget* parent = nullptr);

    // A command item: a button that triggers the action and follows its state.
    void addCommand(QAction* action);
    // A tab item with its page; the first visible tab added becomes active.
    void addTab(const QString& name, const QString& caption, QWidget* page);
    // A thin line between groups of items.
    void addSeparator();

    void setItemVisible(const QString& name, bool visible);
    bool isItemVisible(const QString& name) const;
    void setItemEnabled(const QString& name, bool enabled);
    bool isItemEnabled(const QString& name) const;

    // Shows the tab's page when the tab exists, is visible and enabled.
    void setActiveTab(const QString& name);
    QString activeTab() const { return activeTab_; }
    QWidget* tabPage(const QString& name) const;
    QAbstractButton* item(const QString& name) const;

signals:
    void backRequested();
    void activeTabChanged(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Item {
        QString name;
        QAbstractButton* button = nullptr;
        QWidget* page = nullptr; // null for a command
        QString caption;
    };
    const Item* find(const QString& name) const;
    void insertItemWidget(QWidget* widget);
    // An item button: reached by Tab and the arrow keys, pressed by Enter or Space.
    void makeItem(QAbstractButton* button);
    // Moves the focus to the next (or previous) item that can take it.
    void focusItemAfter(const QAbstractButton* from, bool forward);

    QVBoxLayout* list_;
    QButtonGroup* tabButtons_;
    QLabel* heading_;
    QStackedWidget* pages_;
    std::vector<Item> items_;
    QString activeTab_;
};

} // namespace controls
