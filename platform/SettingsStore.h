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
    // How often the file was written so far.
    int64_t fileWrites() const { return fileWrites_; }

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

    // Writes inside a batch change the values and leave the file to the batch's end.
    bool changed();

    QString fileName_;
    mutable bool loaded_ = false;
    mutable QList<Section> sections_;
    int batches_ = 0;
    bool unsaved_ = false;
    mutable int64_t fileWrites_ = 0;
};

// Many values written together: while a batch lives the store's values
// change at once, and its file is written once when the last batch ends
// (when anything changed), not once per value. A file that cannot be
// written then is named on the log.
class SettingsBatch {
public:
    explicit SettingsBatch(SettingsStore& store);
    ~SettingsBatch();
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;

private:
    SettingsStore& store_;
};

} // namespace platform
