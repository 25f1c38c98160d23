#pragma once
// A page of command links: a heading over a grid of large buttons, each
// showing a command's icon, caption and hint and following its state.

#include <QWidget>
#include <vector>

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

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void placeLinks();
    // The links side by side that the page's width holds (at least one).
    int columnsFor(const std::vector<QToolButton*>& Shown, int Width) const;

    QGridLayout* grid_;
    std::vector<QToolButton*> links_;  // in the order added
    std::vector<QToolButton*> placed_; // the shown ones, as the grid holds them
    int columns_ = 0;                  // as the grid holds them
};
