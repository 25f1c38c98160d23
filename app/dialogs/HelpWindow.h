#pragma once
// The program's help window: a page viewer with Back, Forward, Contents and
// Close. Links between help pages open in it; other links go to the checked
// link opener. The pages it shows and everything they load (pictures, style
// sheets) are files whose real path, links resolved, lies in the help folder;
// anything else is not loaded. It stays open beside the program; over a modal
// window it is modal itself, so that it can be used.

#include <QDialog>

class QTextBrowser;
class QToolButton;

class THelpWindow : public QDialog
{
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);

    // Shows a page of the help folder (a page the help checked, whose folder
    // becomes the help folder); false when it cannot be read.
    bool ShowPage(const QString& PagePath);

    QTextBrowser* Viewer = nullptr;
    QToolButton* btnBack = nullptr;
    QToolButton* btnForward = nullptr;
    QToolButton* btnContents = nullptr;

private:
    void linkClicked(const QUrl& Url);
    // Shows a file of the help folder at the URL's anchor; false when it lies elsewhere.
    bool showInside(const QUrl& Url);
    QString folder_; // the real path of the help folder
};

// The viewer the help registers: shows the page in the one help window.
bool ShowHelpPageInWindow(const QString& PagePath);
// The help window, once a page was shown in it; null before.
THelpWindow* ProgramHelpWindow();
