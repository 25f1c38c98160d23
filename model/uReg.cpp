/*
 * Reads and writes named text values in a settings store, below a key built from root, path and
 * section. Each read or write builds its key from the section it is given, goes to the store that
 * store() picks and converts between text and the asked type. Open and Close only set a flag that
 * the reads and writes do not look at, so these work without Open.
 */
#include "uReg.h"

#include "SharedHelpers.h"
#include "platform/SettingsStore.h"

TCustomRegistry::TCustomRegistry(platform::SettingsStore* store) : m_Registry(store) {}

platform::SettingsStore& TCustomRegistry::store() const
{
    // Without a store of its own the object asks for the user's store at each call and leaves
    // m_Registry null.
    return m_Registry ? *m_Registry : platform::SettingsStore::user();
}

void TCustomRegistry::ReadFileAgainIfChanged() const
{
    store().reloadIfChanged();
}

QString TCustomRegistry::KeyPath(const QString& Section) const
{
    const QString root =
        m_Root == TRoot::rHKEY_LOCAL_MACHINE ? QStringLiteral("HKEY_LOCAL_MACHINE") : QStringLiteral("HKEY_CURRENT_USER");
    return platform::SettingsStore::normalizedKey(root + u'\\' + m_Path + u'\\' + Section);
}

bool TCustomRegistry::Open()
{
    // The section kept by setSection counts here only; reads and writes take theirs as an
    // argument.
    m_Open = store().keyExists(KeyPath(m_Section));
    return m_Open;
}

void TCustomRegistry::Close()
{
    m_Open = false;
}

bool TCustomRegistry::ReadBoolean(const QString& Section, const QString& KeyName, bool DefaultValue) const
{
    const auto text = store().read(KeyPath(Section), KeyName);
    int32_t value = 0;
    if (!text || !TryStrToInt(*text, value))
        return DefaultValue;
    // Numbers above zero are true: "1" and "5" give true, "0" and "-1" false.
    return value > 0;
}

int32_t TCustomRegistry::ReadInteger(const QString& Section, const QString& KeyName, int32_t DefaultValue) const
{
    const auto text = store().read(KeyPath(Section), KeyName);
    int32_t value = 0;
    if (!text || !TryStrToInt(*text, value))
        return DefaultValue;
    return value;
}

QString TCustomRegistry::ReadString(const QString& Section, const QString& KeyName, const QString& DefaultValue) const
{
    const auto text = store().read(KeyPath(Section), KeyName);
    return text ? *text : DefaultValue;
}

void TCustomRegistry::WriteBoolean(const QString& Section, const QString& KeyName, bool KeyValue)
{
    store().write(KeyPath(Section), KeyName, KeyValue ? QStringLiteral("1") : QStringLiteral("0"));
}

void TCustomRegistry::WriteInteger(const QString& Section, const QString& KeyName, int32_t KeyValue)
{
    store().write(KeyPath(Section), KeyName, QString::number(KeyValue));
}

void TCustomRegistry::WriteString(const QString& Section, const QString& KeyName, const QString& KeyValue)
{
    store().write(KeyPath(Section), KeyName, KeyValue);
}
