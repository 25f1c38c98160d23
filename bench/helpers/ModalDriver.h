#pragma once
// The benchmarks' hand on the program's modal windows.

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

// Acts on each modal window as it opens: the drive selection dialog, the
// application picker, and closes any other.
class ModalDriver
{
public:
    std::function<void(QWidget*)> onDriveSelection;
    std::function<void(QWidget*)> onPicker;

    ModalDriver()
    {
        timer_.setInterval(1);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }

private:
    void look()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w == current_)
            return;
        current_ = w;
        const QString name = w->objectName();
        if (name == QStringLiteral("Drive_Select_Serial_Setup") && onDriveSelection)
            onDriveSelection(w);
        else if (name.startsWith(QStringLiteral("ProjectView")) && onPicker)
            onPicker(w);
        else
            w->close();
    }
    QTimer timer_;
    QPointer<QWidget> current_;
};
