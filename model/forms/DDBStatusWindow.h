#pragma once
// The drive database object's "Status" window: a text line, a progress bar
// and an Abort button that long operations show while they run.

#include "model/DDBStatus.h"

#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class TDDB;

class TDDBStatusWindow : public QWidget, public TDDBStatusView
{
    Q_OBJECT
public:
    explicit TDDBStatusWindow(std::function<void()> onAbort);

    QLabel* lblStatus;
    QProgressBar* ProgressBar1;
    QPushButton* btnAbort;

    // Shows the window over Parent (centred on it), without making it modal.
    void showOver(QWidget* Parent);

    QString Text() const override;
    void SetText(const QString& Text) override;
    void RepaintText() override;
    void Repaint() override;
    int32_t Minimum() const override;
    int32_t Maximum() const override;
    void SetMaximum(int32_t Maximum) override;
    int32_t Position() const override;
    void SetPosition(int32_t Position) override;
    bool AbortVisible() const override;
    void SetAbortVisible(bool Visible) override;
    bool AbortEnabled() const override;
    void SetAbortEnabled(bool Enabled) override;
    void ShowOver(QWidget* Parent) override { showOver(Parent); }
    void Hide() override;
    bool Visible() const override { return isVisible(); }
};

// Gives the drive database object its window; the window's Abort is the object's btnAbortClick.
void ShowDatabaseStatusInWindow(TDDB& Database);
