#pragma once
// The location area shared by the backstage view's Open and Save As pages:
// the choice between "Recent Projects" and "This Computer", the recent
// projects with their popup menu, the recent folders and the Browse button,
// and the handlers of those controls and of the backstage view's tabs.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

class QAbstractButton;
class QKeyEvent;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TFileDialog;
class TRecentDocumentGroup;
class TRecentDocumentsController;

inline const QString kBackstageOpenTab = QStringLiteral("bvtsOpen");
inline const QString kBackstageSaveTab = QStringLiteral("bvtsSave");
inline const QString kBackstageSaveAsTab = QStringLiteral("bvtsSaveAs");
inline const QString kBackstageHelpTab = QStringLiteral("bvtsHelp");

// What the handlers call in the main window.
struct RecentDocumentsPaneCalls {
    std::function<QString()> activeTab;
    std::function<void(const QString&)> setActiveTab;
    std::function<QWidget*(const QString&)> tabPage;
    std::function<void()> hideBackstage;
    std::function<void(const QString&)> openFile;
    std::function<bool()> openProject;
    std::function<bool()> saveProject;
    std::function<bool()> saveProjectAs;
    TFileDialog* loadDialog = nullptr;
    TFileDialog* saveDialog = nullptr;
    int32_t* recentFileIndexSelected = nullptr;
};

class TRecentDocumentsPane : public QWidget
{
    Q_OBJECT
public:
    TRecentDocumentsPane(TRecentDocumentsController& Controller, RecentDocumentsPaneCalls Calls,
                         QWidget* Parent = nullptr);

    void bvgcRecentDocumentsItemClick(int32_t Index);
    // A right-click; Index is the entry under the mouse, or -1 over empty space.
    void bvgcRecentDocumentsContextPopup(int32_t Index);
    void btnDocumentDeleteFromListClick();
    void bvgcRecentPathsItemClick(int32_t Index);
    void bvgcCurrentFolderItemClick(int32_t Index);
    void btnBrowsePathClick();
    void bvgcLocationsItemClick();
    void BackstageViewPopup();
    void BackstageViewTabChanged(const QString& Tab);

    // Runs BackstageViewPopup whenever the backstage view is shown.
    void WatchBackstage(QWidget* Backstage);

    QTreeWidget* RecentDocumentsGallery() const { return bvgcRecentDocuments; }
    QTreeWidget* RecentPathsGallery() const { return bvgcRecentPaths; }
    QTreeWidget* CurrentFolderGallery() const { return bvgcCurrentFolder; }
    QWidget* CurrentFolderPane() const { return currentFolderPane_; }
    QAbstractButton* RecentProjectsLocation() const { return recentItem_; }
    QAbstractButton* ComputerLocation() const { return computerItem_; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QTreeWidget* makeGallery(TRecentDocumentGroup& Group, const QString& Name);
    // Enter or Space on a gallery press its current cell as a click does (the
    // entry opens, or its pin turns); Left and Right go between the two.
    bool galleryKey(QTreeWidget* Gallery, const QKeyEvent& Key);
    void openEntry(QTreeWidget* Gallery, int32_t Index);
    void fill(QTreeWidget* Gallery, const TRecentDocumentGroup& Group);
    // Opens (Open page) or saves (Save As page) with the dialog starting in the folder.
    void useFolder(const QString& Folder);

    TRecentDocumentsController& controller_;
    RecentDocumentsPaneCalls calls_;
    QTreeWidget* bvgcRecentDocuments = nullptr;
    QTreeWidget* bvgcRecentPaths = nullptr;
    QTreeWidget* bvgcCurrentFolder = nullptr;
    QWidget* currentFolderPane_ = nullptr;    // gbRecentPathsPaneCurrentFolder
    QAbstractButton* recentItem_ = nullptr;   // bvgcLocationsRecentDocumentsItem
    QAbstractButton* computerItem_ = nullptr; // bvgcLocationsComputerItem
    QWidget* recentPane_ = nullptr;           // gbRecentDocumentsPane
    QWidget* computerPane_ = nullptr;         // gbRecentPathsPane
    QWidget* backstage_ = nullptr;
    bool loading_ = true;
};
