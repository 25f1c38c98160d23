#pragma once
// A tool button that gives up room before the buttons beside it: given less
// room than its caption needs, it shows the caption's start and ends it in
// "…" where it is cut, never cutting its start.

#include <QToolButton>

namespace controls
{

class ElidedToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit ElidedToolButton(QWidget* parent = nullptr);

    // The caption as the button shows it at its width.
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The button's width beside its caption (frame, padding, icon).
    int chromeWidth() const;
};

} // namespace controls
