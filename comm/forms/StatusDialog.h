#pragma once
// The modeless "Data Transfer" progress window with its Abort button. The
// state and its rules live in TStatusDlgState; the window only shows them.

#include "files/TransferProgress.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <cstdint>

class QLabel;
class QWidget;
class QProgressBar;
class QPushButton;

class TStatusDlg : public QDialog, public TTransferProgress
{
    Q_OBJECT
public:
    explicit TStatusDlg(QWidget* parent = nullptr);

    void Init_Show_Status_Bar_Dialog(int32_t Max1, const QString& StatusLine, bool DialogStatus) override;
    void SetBar(int32_t Position) override;
    void HideBar() override;
    void SetStatusText(const QString& Text) override;

    QLabel* Lbl_Status1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnAbort = nullptr;

protected:
    bool event(QEvent* e) override;

private:
    void showState();
    // Draws the bar at Percent; between two positions at most once a frame,
    // and a position not drawn at the end of its frame.
    void showBar(bool now);
    bool asking_ = false;
    QElapsedTimer barShown_;
    QTimer barDue_; // draws a position that came too soon after the last one
};
