#pragma once
// The per-user settings store: a hierarchy of keys (paths joined by "\"),
// each holding named text values. It lives in one INI file in the user's
// configuration folder, or where TVSIM_SETTINGS points.

#include <QHash>
#include <QString>
#include <optional>

namespace platform {

class SettingsStore {
public:
    explicit SettingsStore(QString fileName);

    // The store of this user (or of TVSIM_SETTINGS).
    static SettingsStore& user();
    static QString defaultFileName();

    std::optional<QString> read(const QString& keyPath, const QString& name) const;
    // Writes the value, creating the key; false when the file could not be written.
    bool write(const QString& keyPath, const QString& name, const QString& value);
    bool remove(const QString& keyPath, const QString& name);
    // True when the key or a key below it holds a value.
    bool keyExists(const QString& keyPath) const;

    const QString& fileName() const { return fileName_; }
    // Forgets what was read, so the next access reads the file again.
    void reload();

    static QString normalizedKey(const QString& keyPath);

private:
    friend class SettingsBatch;

    struct Section {
        QString path;                       // as first written
        QList<QPair<QString, QString>> values; // in order of first write
    };
    void ensureLoaded() const;
    bool save() const;
    Section* findSection(const QString& keyPath) const;

    QString fileName_;
    mutable bool loaded_ = false;
    mutable QList<Section> sections_;
    int batchDepth_ = 0;
    mutable bool unsaved_ = false; // written during a batch, saved when it ends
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
