#include "AppStyle.h"

#include <QApplication>
#include <QStyleFactory>

namespace controls {

QString applicationStyleSheet()
{
    return QStringLiteral(R"(
QWidget { font-size: 10pt; }
QMainWindow, QDialog { background: #f4f6f8; }
QPushButton { padding: 4px 12px; border: 1px solid #9aa7b4; border-radius: 3px; background: #ffffff; }
QPushButton:hover { background: #e6eef6; }
QPushButton:pressed { background: #d0dcea; }
QPushButton:disabled { color: #9aa0a6; background: #eef0f2; }
QStatusBar { background: #20364d; color: #ffffff; }
QStatusBar QLabel { color: #ffffff; padding: 0 6px; }
)");
}

void applyApplicationStyle(QApplication& app)
{
    if (QStyleFactory::keys().contains(QStringLiteral("Fusion")))
        app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setStyleSheet(applicationStyleSheet());
}

} // namespace controls
