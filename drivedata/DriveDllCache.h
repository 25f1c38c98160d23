#pragma once
// The start-up step that fills DLLFlash_Version_Table: from the library cache
// file (DriveDllCacheLocation.h) when it was made for exactly these libraries,
// this region and its own content, else by loading and reading every drive
// data library in the program folder and writing a new cache file.

#include "DriveDllFileCheck.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// The data languages: English is the one this program uses.
constexpr int32_t kDataLanguageEnglish = 9;
constexpr int32_t kDataLanguageJapanese = 17;

// The cache file's language suffix of a language id ("_EN" for any other).
QString DllLanguageSuffix(int32_t LanguageId);
// The data language of the user-interface language.
int32_t DriveDllLanguageId();

// The files of the program folder with names of the library pattern
// ("<series>_<version>.so"), in listing order: those the check of
// DriveDllFileCheck.h accepts, and those it refuses with the check that refused them.
struct TDriveDllListing {
    QStringList Files;
    QList<QPair<QString, TDriveDllFileCheck>> Refused;
};
TDriveDllListing ListDriveDllFiles();
// The library files of the program folder, in the order they are read: the
// accepted files of ListDriveDllFiles.
QStringList DriveDllFilesInProgramFolder();
// The fingerprint of those files: the MD5 of their names with their versions.
QString DriveDllFingerprint(const QStringList& Files);

// The drive data library object: it checks the cache files and reads the first valid one.
class TDLLXMLForm
{
public:
    // True when a cache file is valid and the table was filled from it.
    bool LoadDLLData(uint8_t LanguageId, const QString& Fingerprint);
    // One step of the loading screen's bars.
    std::function<void()> AdvanceBar;
    // The library files this start accepted: a cache file is taken only when
    // each of its entries is one of them.
    QStringList Libraries;
};

extern TDLLXMLForm* DLLXMLForm;

// Loads and reads one library of the program folder, then frees it.
void ReadOneDriveDll(const QString& FileName, int32_t LanguageId, const std::function<void()>& advance = {});

// The start-up step; always true. advance moves the loading screen one step.
// Each refused library file is named to the user once.
bool BuildDriveDllCache(const std::function<void()>& advance = {});
