/*
 * Stores texts by key and looks them up by language; adding a key again replaces all three of its
 * texts.
 */
#include "TranslationStore.h"

TsiLang::TsiLang(std::initializer_list<std::pair<const char*, const char*>> englishTexts)
{
    for (const auto& [key, text] : englishTexts)
        add(QString::fromUtf8(key), QString::fromUtf8(text));
}

void TsiLang::add(const QString& key, const QString& english, const QString& japanese, const QString& german)
{
    entries_.insert(key, Entry{english, japanese, german});
}

QString TsiLang::text(const QString& key) const
{
    const auto it = entries_.constFind(key);
    if (it == entries_.constEnd())
        return {};
    // Any value other than 2 or 3, such as 0 or 4, takes English.
    const QString& localized = ActiveLanguage == 2 ? it->japanese : ActiveLanguage == 3 ? it->german : it->english;
    return localized.isEmpty() ? it->english : localized;
}
