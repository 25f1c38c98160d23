#pragma once
// The settings component: a base key path, a root and a section; reads and
// writes named text values below them. Reads never fail: anything unusable
// gives the caller's default.

#include "platform/SettingsStore.h"

#include <QString>
#include <cstdint>

enum class TRoot { rHKEY_CURRENT_USER, rHKEY_LOCAL_MACHINE };

class TCustomRegistry {
public:
    // The store defaults to the user's settings store.
    explicit TCustomRegistry(platform::SettingsStore* store = nullptr);

    QString Path() const { return m_Path; }
    void setPath(const QString& path) { m_Path = path; }
    TRoot Root() const { return m_Root; }
    void setRoot(TRoot root) { m_Root = root; }
    QString Section() const { return m_Section; }
    void setSection(const QString& section) { m_Section = section; }
    QString Name;
    int32_t Tag = 0;

    bool Open();
    void Close();

    bool ReadBoolean(const QString& Section, const QString& KeyName, bool DefaultValue) const;
    int32_t ReadInteger(const QString& Section, const QString& KeyName, int32_t DefaultValue) const;
    QString ReadString(const QString& Section, const QString& KeyName, const QString& DefaultValue) const;
    void WriteBoolean(const QString& Section, const QString& KeyName, bool KeyValue);
    void WriteInteger(const QString& Section, const QString& KeyName, int32_t KeyValue);
    void WriteString(const QString& Section, const QString& KeyName, const QString& KeyValue);

    // The full key of a section: root, path and section joined by "\".
    QString KeyPath(const QString& Section) const;
    // The next reads see the settings file as it is now, also when it was
    // edited outside the program since it was read.
    void ReadFileAgainIfChanged() const;

    // Holds the writes to the settings file while it lives: many values
    // written together reach the file at once at its end.
    platform::SettingsBatch WriteBatch() const { return platform::SettingsBatch(store()); }

protected:
    platform::SettingsStore& store() const;

    QString m_Path;
    QString m_Section;
    TRoot m_Root = TRoot::rHKEY_CURRENT_USER;
    platform::SettingsStore* m_Registry;
    bool m_Open = false;
};

class TReg : public TCustomRegistry {
public:
    using TCustomRegistry::TCustomRegistry;
};

// The key of the program's setup settings.
inline const QString kSetupKeyPath = QStringLiteral("SOFTWARE\\KORVANE\\TVMAXSIM\\SETUP");
