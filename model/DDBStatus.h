#pragma once
// The drive database object's "Status" window as its logic drives it: a text
// line, a progress bar and an Abort button, shown over a popup parent. The
// window implements TDDBStatusView; until one is attached, TDDBStatusState
// keeps the same state unseen, so the logic runs alike without a window.

#include <QString>
#include <cstdint>

class QWidget;

class TDDBStatusView
{
public:
    virtual ~TDDBStatusView() = default;

    virtual QString Text() const = 0;
    virtual void SetText(const QString& Text) = 0;
    // Paints the text line, or the whole window, at once.
    virtual void RepaintText() = 0;
    virtual void Repaint() = 0;

    // The bar follows QProgressBar's rules: a position outside the range is
    // ignored, a range that leaves the position outside resets it.
    virtual int32_t Minimum() const = 0;
    virtual int32_t Maximum() const = 0;
    virtual void SetMaximum(int32_t Maximum) = 0;
    virtual int32_t Position() const = 0;
    virtual void SetPosition(int32_t Position) = 0;

    virtual bool AbortVisible() const = 0;
    virtual void SetAbortVisible(bool Visible) = 0;
    virtual bool AbortEnabled() const = 0;
    virtual void SetAbortEnabled(bool Enabled) = 0;

    virtual void ShowOver(QWidget* Parent) = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
};

// The state of a status window nobody sees: the window's start, text "-",
// range 0 to 100 at 0, Abort hidden and enabled.
class TDDBStatusState : public TDDBStatusView
{
public:
    QString Text() const override { return text_; }
    void SetText(const QString& Text) override { text_ = Text; }
    void RepaintText() override {}
    void Repaint() override {}

    int32_t Minimum() const override { return minimum_; }
    int32_t Maximum() const override { return maximum_; }
    void SetMaximum(int32_t Maximum) override;
    int32_t Position() const override { return position_; }
    void SetPosition(int32_t Position) override;

    bool AbortVisible() const override { return abortVisible_; }
    void SetAbortVisible(bool Visible) override { abortVisible_ = Visible; }
    bool AbortEnabled() const override { return abortEnabled_; }
    void SetAbortEnabled(bool Enabled) override { abortEnabled_ = Enabled; }

    void ShowOver(QWidget*) override { visible_ = true; }
    void Hide() override { visible_ = false; }
    bool Visible() const override { return visible_; }

private:
    QString text_ = QStringLiteral("-");
    int32_t minimum_ = 0;
    int32_t maximum_ = 100;
    int32_t position_ = 0;
    bool abortVisible_ = false;
    bool abortEnabled_ = true;
    bool visible_ = false;
};
