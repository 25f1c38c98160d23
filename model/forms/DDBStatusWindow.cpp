/*
 * Shows the progress of a database operation in a small window with a status text, a bar and an
 * abort button that starts hidden. ShowDatabaseStatusInWindow creates the window and gives it to
 * the database, which can drive it through the setters here. A click on the button goes back to
 * the database through the onAbort callback.
 */
#include "DDBStatusWindow.h"

#include "model/DrvDatabase.h"

#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

// With CustomizeWindowHint and just a title hint the window has no close button.
TDDBStatusWindow::TDDBStatusWindow(std::function<void()> onAbort)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Status"));
    setFixedSize(614, 110);
    setFont(QFont(QStringLiteral("Arial"), 8));

    lblStatus = new QLabel(QStringLiteral("-"), this);
    lblStatus->setWordWrap(true);
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblStatus->setFixedSize(598, 25);
    lblStatus->setFont(QFont(QStringLiteral("Arial"), 10));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setFixedWidth(600);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    btnAbort = new QPushButton(QStringLiteral("&Abort"), this);
    btnAbort->setToolTip(QStringLiteral("Abort operation"));
    btnAbort->setVisible(false);
    // An empty callback is allowed; the click then does nothing.
    connect(btnAbort, &QPushButton::clicked, this, [onAbort = std::move(onAbort)] {
        if (onAbort)
            onAbort();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->addWidget(lblStatus);
    layout->addWidget(ProgressBar1);
    layout->addWidget(btnAbort, 0, Qt::AlignHCenter);
}

void TDDBStatusWindow::showOver(QWidget* Parent)
{
    // The window stays our own; the parent only keeps it above itself.
    winId();
    // The native window has to exist by now, as windowHandle() is null before winId() creates it.
    if (windowHandle())
        windowHandle()->setTransientParent(Parent ? Parent->window()->windowHandle() : nullptr);
    if (Parent) {
        // With a parent centred on (500, 400) the 614 by 110 window moves to (193, 345).
        const QPoint centre = Parent->geometry().center();
        move(centre.x() - width() / 2, centre.y() - height() / 2);
    }
    show();
    raise();
}

QString TDDBStatusWindow::Text() const
{
    return lblStatus->text();
}

void TDDBStatusWindow::SetText(const QString& Text)
{
    lblStatus->setText(Text);
}

void TDDBStatusWindow::RepaintText()
{
    // Paints at once instead of waiting for the event loop, so the text appears even while a long
    // operation keeps the loop busy.
    lblStatus->repaint();
}

void TDDBStatusWindow::Repaint()
{
    repaint();
}

int32_t TDDBStatusWindow::Minimum() const
{
    return ProgressBar1->minimum();
}

int32_t TDDBStatusWindow::Maximum() const
{
    return ProgressBar1->maximum();
}

void TDDBStatusWindow::SetMaximum(int32_t Maximum)
{
    ProgressBar1->setMaximum(Maximum);
}

int32_t TDDBStatusWindow::Position() const
{
    return ProgressBar1->value();
}

void TDDBStatusWindow::SetPosition(int32_t Position)
{
    ProgressBar1->setValue(Position);
}

bool TDDBStatusWindow::AbortVisible() const
{
    // Asks whether the button would show along with the window; isVisible() would be false
    // whenever the window itself is hidden.
    return btnAbort->isVisibleTo(this);
}

void TDDBStatusWindow::SetAbortVisible(bool Visible)
{
    btnAbort->setVisible(Visible);
}

bool TDDBStatusWindow::AbortEnabled() const
{
    return btnAbort->isEnabled();
}

void TDDBStatusWindow::SetAbortEnabled(bool Enabled)
{
    btnAbort->setEnabled(Enabled);
}

void TDDBStatusWindow::Hide()
{
    hide();
    repaint();
}

void ShowDatabaseStatusInWindow(TDDB& Database)
{
    // The callback keeps this plain pointer, so the database must stay at the same address for as
    // long as the button can be clicked.
    TDDB* database = &Database;
    Database.SetStatusView(std::make_unique<TDDBStatusWindow>([database] { database->btnAbortClick(); }));
}
