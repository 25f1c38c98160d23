#include "DeferredFileIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <memory>

namespace controls
{
namespace
{

class DeferredFileIconEngine : public QIconEngine
{
public:
    explicit DeferredFileIconEngine(QString path) : state_(std::make_shared<State>())
    {
        state_->path = std::move(path);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("DeferredFileIconEngine"); }
    // Copies share the file once read.
    QIconEngine* clone() const override { return new DeferredFileIconEngine(*this); }

private:
    struct State {
        QString path;
        std::unique_ptr<QIcon> icon;
    };

    const QIcon& icon()
    {
        if (!state_->icon)
            state_->icon = std::make_unique<QIcon>(state_->path);
        return *state_->icon;
    }

    std::shared_ptr<State> state_;
};

} // namespace

QIcon DeferredFileIcon(const QString& path)
{
    return QIcon(new DeferredFileIconEngine(path));
}

} // namespace controls
