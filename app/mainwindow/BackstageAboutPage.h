#pragma once
// The About page of the backstage view: the maker's links, the program's name,
// version and notice, the drive databases with their revisions, and the way
// to the revision history.

#include <QString>
#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QLabel;

class TBackstageAboutPage : public QWidget
{
    Q_OBJECT
public:
    // History is the Program History command (its link and its button).
    TBackstageAboutPage(QAction* History, QWidget* Parent = nullptr);

    // Fills the page: link targets, program name, version, notice and the database list.
    void SetLinks();

    // Opens a link target (a web address); unset, links open nothing.
    std::function<void(const QString& Target)> openLink;
    // The feedback link (its own target is empty).
    std::function<void()> feedback;

    QLabel* VPLink03 = nullptr; // "Visit us on the web"
    QLabel* VPLink04 = nullptr; // "Korvane Products"
    QLabel* VPLink05 = nullptr; // "Korvane Software Downloads"
    QLabel* VPLink06 = nullptr; // "Submit Comments, Suggestions or Bugs"
    QLabel* lblProgramName = nullptr;
    QLabel* lblVersion01 = nullptr;
    QLabel* lblNotice = nullptr;
    QComboBox* RevisionBox = nullptr;

    // The target a link label opens; empty for none.
    static QString LinkTarget(const QLabel* Link);

private:
    QLabel* makeLink(const QString& Name, const QString& Caption);
    void setLinkTarget(QLabel* Link, const QString& Target);
    void linkActivated(QLabel* Link);
};

// The program's version as the About page shows it.
inline const QString kProgramVersionText = QStringLiteral("2.0.0.2");
// A web address as a link target: an address without a scheme gets "https://".
QString WebLinkTarget(const QString& Address);
