// An icon whose picture is read only when it is first drawn or measured looks
// and answers exactly as Qt's icon of the same file, for good and bad files.

#include "controls/DeferredSvgIcon.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Compares an icon that gets its SVG through a callback with a QIcon opened directly on the same
// file, for a good, a broken and an empty picture. Sizes, pixmaps and painted results must be
// equal pixel for pixel. A second test counts the callback's runs, to show that reading waits for
// the first need and that copies share its result.
const char kSquare[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)"
                       R"(<rect x="2" y="2" width="12" height="12" fill="#1f5fa8"/></svg>)";

// The file is flushed and closed when f goes out of scope, so the caller can read the whole
// content by the returned path.
QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(DeferredSvgIcon, AnswersAsTheIconReadAtOnce)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray content;
    } files[] = {{"square.svg", kSquare}, {"broken.svg", "<svg not closed"}, {"empty.svg", ""}};
    for (const auto& file : files) {
        const QString path = write(dir, QString::fromLatin1(file.name), file.content);
        const QIcon direct(path);
        const QIcon deferred = controls::DeferredSvgIcon([path] { return contentOf(path); });
        EXPECT_EQ(deferred.isNull(), direct.isNull()) << file.name;
        for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(24, 16)}) {
            EXPECT_EQ(deferred.actualSize(size), direct.actualSize(size)) << file.name;
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                const QImage a = deferred.pixmap(size, mode).toImage();
                const QImage b = direct.pixmap(size, mode).toImage();
                EXPECT_EQ(a, b) << file.name << " " << size.width() << "x" << size.height() << " mode " << mode;
            }
        }
        // Painted into a rectangle as the buttons do.
        QImage viaDeferred(40, 40, QImage::Format_ARGB32_Premultiplied);
        QImage viaDirect(40, 40, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised memory; without the fill the comparison would also see
        // random pixels around the icon.
        viaDeferred.fill(Qt::white);
        viaDirect.fill(Qt::white);
        {
            QPainter p(&viaDeferred);
            deferred.paint(&p, QRect(4, 4, 32, 32));
        }
        {
            QPainter p(&viaDirect);
            direct.paint(&p, QRect(4, 4, 32, 32));
        }
        EXPECT_EQ(viaDeferred, viaDirect) << file.name;
    }
}

TEST(DeferredSvgIcon, CopiesDrawTheSameAndThePictureIsReadOnceWhenFirstNeeded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("later.svg"));
    int reads = 0;
    const QIcon icon = controls::DeferredSvgIcon([path, &reads] { // the file is not there yet
        ++reads;
        return contentOf(path);
    });
    const QIcon copy = icon;
    // Written only after the icon and its copy exist, so a read at construction would have found
    // no file.
    write(dir, QStringLiteral("later.svg"), kSquare);
    EXPECT_EQ(reads, 0);
    EXPECT_FALSE(copy.isNull());
    EXPECT_EQ(icon.pixmap(QSize(16, 16)).toImage(), QIcon(path).pixmap(QSize(16, 16)).toImage());
    EXPECT_EQ(copy.pixmap(QSize(32, 32)).toImage(), QIcon(path).pixmap(QSize(32, 32)).toImage());
    // Two icons drawn at two sizes still cost one read.
    EXPECT_EQ(reads, 1);
}

} // namespace
