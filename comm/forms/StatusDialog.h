#pragma once
// The modeless "Data Transfer" progress window with its Abort button. The
// state and its rules live in TStatusDlgState; the window only shows them.

#include <QDialog>
#include <QString>
#include <cstdint>

class QLabel;
class QWidget;
class QProgressBar;
class QPushButton;

class TStatusDlgState
{
public:
    int32_t Max_Bar = 100;
    bool ShowDialogOnly = false;
    bool Transfer_Aborted = false;
    bool Statusbar_Window_Updating = false;
    QString StatusLine;
    int32_t Percent = 0; // may exceed 100 for a position beyond Max_Bar

    void Init(int32_t Max1, const QString& Line, bool DialogStatus);
    // Position / Max_Bar x 100, rounded half away from zero.
    int32_t PercentFor(int32_t Position) const;
    void SetPosition(int32_t Position) { Percent = PercentFor(Position); }
    void Hide() { Statusbar_Window_Updating = false; }
    void Abort() { Transfer_Aborted = true; }
    bool AbortVisible() const { return !ShowDialogOnly; }
    // Leaving the window asks whether to abort only while a transfer shows it.
    bool AsksOnDeactivation() const { return !ShowDialogOnly && Statusbar_Window_Updating; }
    // Asks "Abort Data Transmission Operation?" with Yes and Cancel; Yes aborts
    // and hides. True when aborted.
    bool ConfirmAbort(QWidget* parent = nullptr);
};

class TStatusDlg : public QDialog, public TStatusDlgState
{
    Q_OBJECT
public:
    explicit TStatusDlg(QWidget* parent = nullptr);

    void Init_Show_Status_Bar_Dialog(int32_t Max1, const QString& StatusLine, bool DialogStatus);
    // Moves the bar and lets pending events through (where Abort is seen).
    void SetBar(int32_t Position);
    void HideBar();
    void AbortClick();
    void SetStatusText(const QString& Text);

    QLabel* Lbl_Status1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnAbort = nullptr;

protected:
    bool event(QEvent* e) override;

private:
    void showState();
    bool asking_ = false;
};

extern TStatusDlg* StatusDlg;
