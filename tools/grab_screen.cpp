// Saves a picture of the whole X screen: grab_screen FILE.png [delay-ms].
// Used to look at the program running under Xvfb.

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: grab_screen FILE.png [delay-ms]\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const int delay = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    int result = 1;
    QTimer::singleShot(delay, [&] {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen && screen->grabWindow(0).save(file))
            result = 0;
        QGuiApplication::quit();
    });
    app.exec();
    return result;
}
