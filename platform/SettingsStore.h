#pragma once
// The per-user settings store: a hierarchy of keys (paths joined by "\"),
// each holding named text values. It lives in one INI file in the user's
// configuration folder, or where TVSIM_SETTINGS points.

#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>

namespace platform {

class SettingsStore {
public:
    explicit SettingsStore(QString fileName);

    // The store of this user (or of TVSIM_SETTINGS).
    static SettingsStore& user();
    // The file TVSIM_SETTINGS names, else userFileName().
    static QString defaultFileName();
    // The user's own file, in the user's configuration folder.
    static QString userFileName();

    std::optional<QString> read(const QString& keyPath, const QString& name) const;
    // Writes the value, creating the key; false when the file could not be written.
    bool write(const QString& keyPath, const QString& name, const QString& value);
    bool remove(const QString& keyPath, const QString& name);
    // True when the key or a key below it holds a value.
    bool keyExists(const QString& keyPath) const;

    const QString& fileName() const { return fileName_; }
    // Forgets what was read, so the next access reads the file again.
    void reload();
    // Forgets what was read when the file changed since it was last read or
    // written (a person or another program edited it).
    void reloadIfChanged();
    // How often the file was written so far.
    int64_t fileWrites() const { return fileWrites_; }

    static QString normalizedKey(const QString& keyPath);

private:
    friend class SettingsBatch;

    struct Section {
        QString path;                       // as first written
        QList<QPair<QString, QString>> values; // in order of first write
    };
    // What tells one state of the file from another.
    struct FileStamp {
        bool exists = false;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    FileStamp currentStamp() const;
    void ensureLoaded() const;
    // Writes the file, or within a batch marks it to be written at the batch's end.
    bool save() const;
    bool writeFile() const;
    Section* findSection(const QString& keyPath) const;

    QString fileName_;
    mutable bool loaded_ = false;
    mutable FileStamp stamp_; // of the file as last read or written
    mutable QList<Section> sections_;
    int batchDepth_ = 0;
    mutable bool unsaved_ = false; // written during a batch, saved when it ends
    mutable int64_t fileWrites_ = 0;
    mutable bool writeFailed_ = false; // the last write was refused (and named)
};

// Writes made while a batch lives reach the file in one save when the last
// batch ends, instead of one save (a whole file synced to disk) per value.
class SettingsBatch {
public:
    explicit SettingsBatch(SettingsStore& store = SettingsStore::user());
    ~SettingsBatch();
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;

private:
    SettingsStore& store_;
};

} // namespace platform
