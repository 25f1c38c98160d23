#pragma once
// A page of command links: a heading over a grid of large buttons, each
// showing a command's icon, caption and hint and following its state.

#include <QWidget>

class QAction;
class QGridLayout;
class QToolButton;

class TCommandPage : public QWidget
{
    Q_OBJECT
public:
    TCommandPage(const QString& Name, const QString& Caption, QWidget* Parent = nullptr);

    QToolButton* addCommand(QAction* Command);
    // The link of a command; null when the page has none.
    QToolButton* link(const QString& CommandName) const;

private:
    QGridLayout* grid_;
    int count_ = 0;
};
