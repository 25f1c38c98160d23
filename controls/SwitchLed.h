#pragma once

#include "Instrument.h"

#include <QColor>

namespace controls
{

// A latching push switch with a lamp: a click (or Space) toggles it. Any change
// of the on state emits onChanged(); only the user's toggle also emits
// toggledByUser().
class SwitchLed : public Instrument
{
    Q_OBJECT
    Q_PROPERTY(bool on READ isOn WRITE setOn NOTIFY onChanged)
    Q_PROPERTY(QColor onColor READ onColor WRITE setOnColor)
    Q_PROPERTY(QColor offColor READ offColor WRITE setOffColor)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)

public:
    explicit SwitchLed(QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    QColor onColor() const { return m_onColor; }
    QColor offColor() const;
    QString caption() const { return m_caption; }

    void setOn(bool on);
    void setOnColor(const QColor& color);
    // Invalid: a dark shade of the on colour.
    void setOffColor(const QColor& color);
    void setCaption(const QString& caption);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {16, 16}; }

signals:
    void onChanged(bool on);
    void toggledByUser(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void toggleByUser();

    bool m_on = false;
    QColor m_onColor;
    QColor m_offColor;
    QString m_caption;
    bool m_pressed = false;
};

} // namespace controls
