// The start-up benchmark's yardstick: a bare QMainWindow shown, reported on
// standard output as the program reports its own main window. With the
// argument --close it then closes on a line (or the end) of standard input,
// as the program does for the benchmark, and ends with its last window;
// else it ends at once.

#include <QApplication>
#include <QMainWindow>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool closeOnRequest = app.arguments().contains(QStringLiteral("--close"));
    QMainWindow window;
    window.resize(1024, 768);
    window.show();
    QSocketNotifier request(STDIN_FILENO, QSocketNotifier::Read);
    request.setEnabled(false);
    QObject::connect(&request, &QSocketNotifier::activated, &window, [&] {
        request.setEnabled(false);
        window.close();
    });
    QTimer::singleShot(0, &window, [&] {
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        if (closeOnRequest)
            request.setEnabled(true);
        else
            QCoreApplication::exit(0);
    });
    return app.exec();
}
