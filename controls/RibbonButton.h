#pragma once
// A button of a ribbon group: large (icon over a caption of up to two lines)
// or small (icon beside a one-line caption). It shows its action's caption
// with the access letter underlined; the ribbon, not the button, answers
// Alt and that letter, so that a command folded into its group's menu
// answers it too. The keyboard reaches it with Tab, a click leaves the focus
// where it was.

#include <QToolButton>

class QAction;

namespace controls
{

class RibbonButton : public QToolButton
{
    Q_OBJECT
public:
    static constexpr int kLargeIconSize = 32;

    explicit RibbonButton(QWidget* parent = nullptr);

    void showAction(QAction* action);
    // A caption of its own (a button that bears no action).
    void setCaption(const QString& caption);
    void setLarge(bool large);
    bool isLarge() const { return large_; }

    // Never narrower than its caption.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void actionEvent(QActionEvent* event) override;

private:
    void applyCaption();

    QString ownCaption_;
    bool large_ = true;
};

// The caption a ribbon shows for an action: its text with the access
// letter's "&", without a trailing ellipsis.
QString RibbonCaptionOf(const QAction& action);

// Two lines for a caption of several words, broken at the blank nearest its middle.
QString TwoLineRibbonCaption(const QString& caption);

} // namespace controls
