#include "StatusDialog.h"

#include "platform/ModalSeam.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

TStatusDlg::TStatusDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Data Transfer"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setModal(false);
    Lbl_Status1 = new QLabel(this);
    Lbl_Status1->setWordWrap(true);
    Lbl_Status1->setMinimumHeight(2 * fontMetrics().lineSpacing());
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    btnAbort = new QPushButton(QStringLiteral("&Abort"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Lbl_Status1);
    layout->addWidget(ProgressBar1);
    layout->addWidget(btnAbort, 0, Qt::AlignHCenter);
    setFixedSize(380, 140);
    connect(btnAbort, &QPushButton::clicked, this, [this] { AbortClick(); });
    barDue_.setSingleShot(true);
    connect(&barDue_, &QTimer::timeout, this, [this] { showBar(true); });
}

void TStatusDlg::showState()
{
    Lbl_Status1->setText(StatusLine);
    ProgressBar1->setValue(std::clamp(Percent, 0, 100));
    btnAbort->setVisible(AbortVisible());
}

void TStatusDlg::Init_Show_Status_Bar_Dialog(int32_t Max1, const QString& StatusLine, bool DialogStatus)
{
    TTransferProgress::Init_Show_Status_Bar_Dialog(Max1, StatusLine, DialogStatus);
    barDue_.stop();
    showState();
    barShown_.invalidate();
    show();
    raise();
}

void TStatusDlg::showBar(bool now)
{
    // A bar whose value changes repaints the window at once: for a transfer
    // of many quick steps that costs more than the steps, so the steps
    // between two frames are not drawn one by one. The last of them is drawn
    // when its frame ends, also when the transfer then waits (a slow reply, a
    // question): the bar never stays behind what was done.
    constexpr qint64 kFrameMs = 40;
    if (!now && barShown_.isValid() && barShown_.elapsed() < kFrameMs) {
        if (!barDue_.isActive())
            barDue_.start(static_cast<int>(kFrameMs - barShown_.elapsed()));
        return;
    }
    barDue_.stop();
    ProgressBar1->setValue(std::clamp(Percent, 0, 100));
    barShown_.start();
}

void TStatusDlg::SetBar(int32_t Position)
{
    SetPosition(Position);
    showBar(Percent >= 100 || Position <= 0);
    QApplication::processEvents();
}

void TStatusDlg::HideBar()
{
    barDue_.stop();
    Hide();
    hide();
    QApplication::processEvents();
}

void TStatusDlg::SetStatusText(const QString& Text)
{
    StatusLine = Text;
    Lbl_Status1->setText(Text);
}

bool TStatusDlg::event(QEvent* e)
{
    // A question of the program's own (one that the transfer or a closing asks) takes the focus without asking.
    if (e->type() == QEvent::WindowDeactivate && isVisible() && AsksOnDeactivation() && !asking_ &&
        !modal::asking()) {
        asking_ = true;
        raise();
        activateWindow();
        if (ConfirmAbort(this))
            hide();
        asking_ = false;
    }
    return QDialog::event(e);
}
