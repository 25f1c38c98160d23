#pragma once
// The recently used project files and folders of the backstage view. The
// controller owns both lists, keeps each entry's full path and pin, and
// stores them between runs in a recent-documents INI file of the settings
// file's own ("settings.ini.recent" beside "settings.ini"), which only the
// user may read. A path that holds a line break or another control character
// is stored as a percent-encoded file address
// ("file:///plant/a%0Ab.KTVSIMProj"), so that no path can start a line or a
// key of its own; plain paths stay as they are.

#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

struct TRecentDocumentItem {
    QString Hint;        // the full path: the entry's identity
    QString Caption;     // the last component of the path
    QString Description; // the path with its separators shown as " » "
    int32_t ImageIndex = 0;
    bool Pinned = false;
};

// One list, most recent first. Its views and its owner follow it: each one
// watching is told after every change (once for the changes of one update).
class TRecentDocumentGroup
{
public:
    explicit TRecentDocumentGroup(int32_t ImageIndex) : imageIndex_(ImageIndex) {}

    int32_t ImageIndex() const { return imageIndex_; }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    const std::vector<TRecentDocumentItem>& Items() const { return items_; }
    const TRecentDocumentItem& Item(int32_t Index) const { return items_.at(static_cast<size_t>(Index)); }

    void Clear();
    void Append(TRecentDocumentItem Item);
    void Delete(int32_t Index);
    void Move(int32_t From, int32_t To);
    void SetPinned(int32_t Index, bool Pinned);

    // Changes between BeginUpdate and EndUpdate tell the views once.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();

    void Watch(std::function<void()> Listener) { listeners_.push_back(std::move(Listener)); }

private:
    void changed();

    std::vector<std::function<void()>> listeners_;
    int32_t imageIndex_;
    std::vector<TRecentDocumentItem> items_;
    int32_t updating_ = 0;
    bool pending_ = false;
};

// An INI file as the Windows profile functions keep it: sections of
// key=value lines, CR LF line ends, written through a temporary file.
class TRecentDocumentsIni
{
public:
    // Reads the file; a missing or unreadable file reads as empty.
    explicit TRecentDocumentsIni(QString FileName);

    int32_t ReadInteger(const QString& Section, const QString& Key, int32_t Default) const;
    QString ReadString(const QString& Section, const QString& Key, const QString& Default) const;
    bool ReadBool(const QString& Section, const QString& Key, bool Default) const;
    void WriteString(const QString& Section, const QString& Key, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Key, int32_t Value);
    void WriteBool(const QString& Section, const QString& Key, bool Value);
    void EraseSection(const QString& Section);
    // Writes the file, for the user alone (mode 0600); false when it could not
    // be written (the old file stays), with the reason in Why.
    bool UpdateFile(QString* Why = nullptr) const;

private:
    struct Section {
        QString name;
        QList<QPair<QString, QString>> values;
    };
    const Section* find(const QString& name) const;
    Section& findOrAdd(const QString& name);

    QString fileName_;
    QList<Section> sections_;
};

constexpr int32_t kRecentDocumentsLimit = 30;

class TRecentDocumentsController
{
public:
    TRecentDocumentsController();
    TRecentDocumentsController(const TRecentDocumentsController&) = delete;
    TRecentDocumentsController& operator=(const TRecentDocumentsController&) = delete;

    TRecentDocumentGroup FRecentDocuments{0};
    TRecentDocumentGroup FRecentPaths{1};
    // The folder of the active project's file: one entry, or none while the
    // project has no file (or its folder is gone). Not kept between runs.
    TRecentDocumentGroup FCurrentFolder{1};

    void LoadFromIniFile(const QString& AFileName);
    // Writes the lists; a failure is named on the standard error once, until a
    // save succeeds again.
    bool SaveToIniFile(const QString& AFileName) const;
    // Writes the lists when they changed since they were loaded or last saved.
    bool SaveChangesToIniFile(const QString& AFileName) const;
    // The project at the top of the recent projects, its folder at the top of the recent folders.
    void Add(const QString& AFileName);
    // Adds the file when it exists.
    void Add_Recent_File_to_History(const QString& FileName);
    // The current folder: that of the project file, when the folder exists; empty for none.
    void SetCurrentFolder(const QString& ProjectFileName);

    void LoadLists(const TRecentDocumentsIni& Ini);
    void SaveLists(TRecentDocumentsIni& Ini) const;
    void LoadGroup(TRecentDocumentGroup& Group, const TRecentDocumentsIni& Ini, const QString& Section);
    void SaveGroup(const TRecentDocumentGroup& Group, TRecentDocumentsIni& Ini, const QString& Section) const;
    // Finds the entry (without regard to case) or adds it, and moves it to the top; its index is 0 then.
    void AddItem(TRecentDocumentGroup& Group, const QString& Path);
    // The index of the first entry whose path equals Path without regard to case, or -1.
    int32_t FindItem(const TRecentDocumentGroup& Group, const QString& Path) const;

    // Called after the recent projects or folders changed (not while they load),
    // so that the owner keeps them at once.
    std::function<void()> ListsChanged;

private:
    bool loading_ = false;
    mutable bool unsaved_ = false;      // changed since loaded or last saved
    mutable bool failureNamed_ = false; // the last save failed and was named
};

// The recent-documents INI file of the settings file in use (the user's own,
// or the one TVSIM_SETTINGS names): beside it, its name followed by ".recent",
// so that settings files of one folder keep a list each.
QString RecentDocumentsFileName();
// The list that earlier versions kept for every settings file of a folder
// ("KCMTVPAPP_RecentDocuments.ini"), where it is the list of the settings file
// in use: beside the user's own settings file; empty for any other.
QString EarlierRecentDocumentsFileName();
// Loads the lists of the settings file in use. While it has none of its own,
// the earlier list of the same settings file is read once and kept as its own.
void LoadRecentDocuments(TRecentDocumentsController& Controller);
// The folder of a file: the path without its last component and without a
// trailing separator, except for the root.
QString RecentFolderOf(const QString& FileName);
// The entry shown for a path.
TRecentDocumentItem RecentDocumentItem(const QString& Path, int32_t ImageIndex);
