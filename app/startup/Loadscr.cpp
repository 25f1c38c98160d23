/*
 * Shows the start-up picture and progress while the program loads its data. The picture can be
 * drawn on a worker thread beforehand; the constructor then collects it through a shared future,
 * or draws it itself. The first activation paints the window and then runs the loading. Each
 * progress update goes through one step counter to both bars and the status line, and is painted
 * immediately.
 */
#include "Loadscr.h"

#include "StartupSeams.h"
#include "controls/WindowPlacement.h"
#include "files/CommandLineFile.h"
#include "model/ProgramGlobals.h"
#include "platform/TrustedFilesReport.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QRegion>
#include <QScreen>
#include <QSvgRenderer>
#include <future>

TLOADING* LOADING = nullptr;

// From 5, Step(0) gives 6 and Step(20) gives 20; the next Step(0) gives 21. A negative Pos counts
// as a single step too.
int32_t LoadingProgress::Step(int32_t Pos)
{
    ++StatusIndicator;
    if (Pos > 0)
        StatusIndicator = Pos;
    return StatusIndicator;
}

QString LoadingProgress::StatusText(const QString& strStatus)
{
    return strStatus.isEmpty() ? QStringLiteral("Loading application, please wait...") : strStatus;
}

namespace
{

QProgressBar* makeBar(QWidget* parent, int top)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("LoadingBar"));
    bar->setGeometry(0, top, 588, 12);
    bar->setTextVisible(false);
    bar->setRange(0, kLoadingBarMaximum);
    bar->setValue(0);
    return bar;
}

constexpr QSize kPictureSize(588, 275);

// An empty or invalid SVG leaves a plain white picture, so the caller gets an image of the asked
// size either way.
QImage drawStartupPicture(const QString& file, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QByteArray bytes = platform::ReadTrustedPicture(file);
    QSvgRenderer svg(bytes);
    if (!bytes.isEmpty() && svg.isValid()) {
        QPainter p(&picture);
        svg.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return picture;
}

QString startupPictureFile()
{
    return Program_Folder + QStringLiteral("/pictures/startup.svg");
}

std::future<QImage>& pictureAhead()
{
    static std::future<QImage> picture;
    return picture;
}

QPixmap startupPicture(QSize size)
{
    std::future<QImage>& ahead = pictureAhead();
    // get() waits for the worker if it is still drawing, and leaves the future invalid. A loading
    // screen made later therefore draws its own picture.
    if (ahead.valid()) {
        const QImage drawn = ahead.get();
        if (drawn.size() == size)
            return QPixmap::fromImage(drawn);
    }
    return QPixmap::fromImage(drawStartupPicture(startupPictureFile(), size));
}

} // namespace

TLOADING::TLOADING(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), StatusIndicator(progress_.StatusIndicator)
{
    setObjectName(QStringLiteral("LOADING"));
    setFixedSize(588, 275);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFont(QFont(QStringLiteral("Arial"), 10));

    Image4 = new QLabel(this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setGeometry(0, 0, 588, 275);
    Image4->setAlignment(Qt::AlignCenter);
    Image4->setPixmap(startupPicture(kPictureSize));
    Image4->hide();

    cxLoadBar = makeBar(this, 208);
    cxLoadBar->setObjectName(QStringLiteral("cxLoadBar"));
    cxLoadBar2 = makeBar(this, 71);
    cxLoadBar2->setObjectName(QStringLiteral("cxLoadBar2"));

    lblStarting = new QLabel(QStringLiteral("Please wait..."), this);
    lblStarting->setObjectName(QStringLiteral("lblStarting"));
    lblStarting->setGeometry(16, 237, 556, 20);
    // Its red text comes from the application style sheet.

    controls::CentreWindow(this);
    FormCreate();
}

// The file name is worked out here on the calling thread; the worker gets its own copies of the
// arguments.
void DrawLoadingPictureAhead()
{
    // Painting on an image (not a pixmap) is allowed on any thread.
    pictureAhead() = std::async(std::launch::async, drawStartupPicture, startupPictureFile(), kPictureSize);
}

void TLOADING::FormCreate()
{
    // This is a reference to the counter inside progress_, so setting it also restarts the count
    // that Step() goes on from.
    StatusIndicator = 0;
    Image4->show();
    ReadStartupFileFromCommandLine(QCoreApplication::arguments());
}

void TLOADING::FormActivate()
{
    if (loaded_)
        return;
    // Set before events are processed below, because those may activate the window again and would
    // otherwise start a second loading.
    loaded_ = true;
    // Painted at once rather than when the event loop gets round to it, so the screen is visible
    // before the loading begins.
    repaint();
    QCoreApplication::processEvents();
    CheckOrRebuildDriveDataLibraryCache();
    OpenDriveDatabases();
}

void TLOADING::UpdateBar(const QString& strStatus, int32_t Pos, bool boolFinalizing)
{
    Q_UNUSED(boolFinalizing);
    progress_.Step(Pos);
    // QProgressBar ignores a value above its maximum, so the count is capped: with a maximum of
    // 57, a count of 60 shows a full bar.
    cxLoadBar->setValue(std::min(StatusIndicator, cxLoadBar->maximum()));
    cxLoadBar2->setValue(cxLoadBar->value());
    lblStarting->setText(LoadingProgress::StatusText(strStatus));
    // The bars and the text at once, in one paint.
    repaint(QRegion(cxLoadBar->geometry()) | cxLoadBar2->geometry() | lblStarting->geometry());
}
