#pragma once

#include "Instrument.h"

#include <QColor>

namespace controls
{

// A round indicator lamp with an optional caption beside or below it.
// A click with the left button emits clicked(); setting the state never does.
class Led : public Instrument
{
    Q_OBJECT
public:
    enum class CaptionPosition { Right, Below };
    Q_ENUM(CaptionPosition)

private:
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QColor onColor READ onColor WRITE setOnColor)
    Q_PROPERTY(QColor offColor READ offColor WRITE setOffColor)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(CaptionPosition captionPosition READ captionPosition WRITE setCaptionPosition)

public:
    explicit Led(QWidget* parent = nullptr);

    bool isActive() const { return m_active; }
    QColor onColor() const { return m_onColor; }
    // The unlit colour; a dark shade of the lit colour unless set.
    QColor offColor() const;
    QString caption() const { return m_caption; }
    CaptionPosition captionPosition() const { return m_captionPosition; }

    void setActive(bool active);
    void setOnColor(const QColor& color);
    // Invalid: follow the lit colour.
    void setOffColor(const QColor& color);
    void setCaption(const QString& caption);
    void setCaptionPosition(CaptionPosition position);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {8, 8}; }

signals:
    void activeChanged(bool active);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF lampRect() const;

    bool m_active = false;
    QColor m_onColor;
    QColor m_offColor;
    QString m_caption;
    CaptionPosition m_captionPosition = CaptionPosition::Right;
};

} // namespace controls
