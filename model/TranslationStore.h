#pragma once
// A window's table of texts keyed "IDS_n" (and by name) in English, Japanese
// and German. The active language is always English; a text missing in the
// active language falls back to English, and a missing key gives an empty text.

#include <QHash>
#include <QString>
#include <initializer_list>

class TsiLang {
public:
    struct Entry {
        QString english;
        QString japanese;
        QString german;
    };

    TsiLang() = default;
    TsiLang(std::initializer_list<std::pair<const char*, const char*>> englishTexts);

    void add(const QString& key, const QString& english, const QString& japanese = {}, const QString& german = {});
    QString text(const QString& key) const;
    QString operator[](const QString& key) const { return text(key); }
    bool contains(const QString& key) const { return entries_.contains(key); }

    int ActiveLanguage = 1; // 1 English, 2 Japanese, 3 German

private:
    QHash<QString, Entry> entries_;
};
