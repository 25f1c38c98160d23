#pragma once
// The contents of a window laid out at a designed size: its controls lie on
// a sheet that keeps that size. Where the available area of the screen has
// room, the window shows the whole sheet; where it has less, the window
// takes the room there is and scrolls the sheet, so that every control can
// be reached, and the control that takes the focus scrolls into view.

#include <QScrollArea>

namespace controls
{

class ScrollingSheet : public QScrollArea
{
    Q_OBJECT
public:
    // Fills Window (its only layout); the sheet is Design large.
    ScrollingSheet(const QSize& Design, QWidget* Window);
    ~ScrollingSheet() override;

    QWidget* Sheet() const { return sheet_; }
    // Fixes the window's size: the sheet whole, or as much of it as the
    // screen has room for with the scroll bars it then needs.
    void FitWindow();
    // The window's size for a room of that size (the room a screen leaves it).
    QSize WindowSizeFor(const QSize& Room) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFocused(QWidget* now);

    QWidget* sheet_;
};

} // namespace controls
