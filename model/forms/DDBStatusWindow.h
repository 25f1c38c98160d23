#pragma once
// The drive database object's "Status" window: a text line, a progress bar
// and an Abort button that long operations show while they run.

#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class TDDBStatusWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TDDBStatusWindow(std::function<void()> onAbort);

    QLabel* lblStatus;
    QProgressBar* ProgressBar1;
    QPushButton* btnAbort;

    // Shows the window over Parent (centred on it), without making it modal.
    void showOver(QWidget* Parent);
};
