#include "ScrollingSheet.h"

#include "WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace controls
{

ScrollingSheet::ScrollingSheet(const QSize& Design, QWidget* Window) : QScrollArea(Window), sheet_(new QWidget)
{
    setObjectName(QStringLiteral("ScrollingSheet"));
    sheet_->setObjectName(QStringLiteral("Sheet"));
    sheet_->setFixedSize(Design);
    setFrameShape(QFrame::NoFrame);
    // Tab goes to the controls; the one that takes the focus scrolls into view.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The window's own background shows through.
    viewport()->setAutoFillBackground(false);
    sheet_->setAutoFillBackground(false);
    setWidget(sheet_);
    auto* layout = new QVBoxLayout(Window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { showFocused(now); });
    Window->installEventFilter(this);
}

ScrollingSheet::~ScrollingSheet()
{
    // Nothing reaches this object while its widgets go.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
}

bool ScrollingSheet::eventFilter(QObject* watched, QEvent* event)
{
    // Shown, the window has its frame: fitted again with it, and kept on the screen.
    if (watched == window() && event->type() == QEvent::Show) {
        const QSize before = window()->size();
        FitWindow();
        if (window()->size() != before)
            KeepInsideScreen(window());
    }
    return QScrollArea::eventFilter(watched, event);
}

QSize ScrollingSheet::WindowSizeFor(const QSize& Room) const
{
    // A scroll bar along one edge takes room from the other direction.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QSize design = sheet_->size();
    bool across = false; // a horizontal bar
    bool down = false;   // a vertical bar
    for (int pass = 0; pass < 3; ++pass) {
        down = design.height() + (across ? bar : 0) > Room.height();
        across = design.width() + (down ? bar : 0) > Room.width();
    }
    const QSize whole(design.width() + (down ? bar : 0), design.height() + (across ? bar : 0));
    return whole.boundedTo(Room);
}

void ScrollingSheet::FitWindow()
{
    QWidget* w = window();
    w->setFixedSize(WindowSizeFor(ScreenRoom(w)));
}

void ScrollingSheet::showFocused(QWidget* now)
{
    if (now && sheet_->isAncestorOf(now))
        ensureWidgetVisible(now);
}

} // namespace controls
