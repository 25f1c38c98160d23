/*
 * Supplies QIcon with an engine that holds a reader function instead of a picture. The first call
 * that needs the picture, be it painting, measuring or isNull, goes through renderer(), which runs
 * the reader once and keeps the parsed SVG. Pixmaps are then drawn on demand and cached by size
 * and mode. Copies of an engine point to the same State, so reading and drawing done for one serve
 * the others.
 */
#include "DeferredSvgIcon.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <memory>

namespace controls
{
namespace
{

class DeferredSvgIconEngine : public QIconEngine
{
public:
    explicit DeferredSvgIconEngine(std::function<QByteArray()> read) : state_(std::make_shared<State>())
    {
        state_->read = std::move(read);
    }

    // As Qt's own SVG icons draw: QIcon::paint has fitted the rectangle to the picture.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        QSize pixels = rect.size();
        // The pixmap is made in device pixels to stay sharp: a 16 x 16 rectangle at a ratio of 1.5
        // asks for 24 x 24.
        if (painter->device())
            pixels *= painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(pixels, mode, state));
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap drawn = pixmap(size, mode, state);
        return drawn.isNull() ? QSize() : drawn.size();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        QSvgRenderer* svg = renderer();
        if (!svg)
            return {};
        // The picture keeps its proportions inside the asked size: a 24 x 12 picture asked for at
        // 48 x 48 is drawn at 48 x 24. One without a size gives a null pixmap.
        QSize fitted = svg->defaultSize();
        if (!fitted.isNull())
            fitted.scale(size, Qt::KeepAspectRatio);
        if (fitted.isEmpty())
            return {};
        // The on/off state is not in the key because it doesn't change the drawing. The example
        // above in normal mode has the key "48x24 0".
        const QString key = QStringLiteral("%1x%2 %3").arg(fitted.width()).arg(fitted.height()).arg(int(mode));
        if (const auto it = state_->drawn.constFind(key); it != state_->drawn.cend())
            return *it;
        QImage image(fitted, QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
        QPainter p(&image);
        svg->render(&p);
        p.end();
        QPixmap drawn = QPixmap::fromImage(image);
        // Disabled, active and selected looks come from the widget style, which needs a
        // QApplication; without one the normal picture is used.
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
            if (!generated.isNull())
                drawn = generated;
        }
        state_->drawn.insert(key, drawn);
        return drawn;
    }
    bool isNull() override { return renderer() == nullptr; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {}; }
    QString key() const override { return QStringLiteral("DeferredSvgIconEngine"); }
    // Copies share the picture once read.
    QIconEngine* clone() const override { return new DeferredSvgIconEngine(*this); }

private:
    struct State {
        std::function<QByteArray()> read;
        bool readDone = false;
        std::unique_ptr<QSvgRenderer> svg;
        QHash<QString, QPixmap> drawn;
    };

    // The picture, read the first time it is needed; null when it is none.
    QSvgRenderer* renderer()
    {
        if (!state_->readDone) {
            // Set before the reader runs, so that an empty or invalid result is final and the
            // reader isn't called again.
            state_->readDone = true;
            const QByteArray bytes = state_->read ? state_->read() : QByteArray();
            // Drops the reader and whatever it captured, as it has done its work.
            state_->read = nullptr;
            if (!bytes.isEmpty()) {
                auto svg = std::make_unique<QSvgRenderer>(bytes);
                if (svg->isValid())
                    state_->svg = std::move(svg);
            }
        }
        return state_->svg.get();
    }

    std::shared_ptr<State> state_;
};

} // namespace

QIcon DeferredSvgIcon(std::function<QByteArray()> read)
{
    return QIcon(new DeferredSvgIconEngine(std::move(read)));
}

QIcon SvgIcon(const QByteArray& svg)
{
    QIcon icon = DeferredSvgIcon([svg] { return svg; });
    // isNull makes the engine read and parse now, which is how bad bytes are found at once and
    // turned into a plain null icon.
    return icon.isNull() ? QIcon() : icon;
}

} // namespace controls
