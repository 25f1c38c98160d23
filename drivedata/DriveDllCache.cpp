/*
 * Fills the drive table at start-up, from a cache file if one fits and otherwise from the
 * libraries themselves. BuildDriveDllCache sets the region, lists the accepted libraries and
 * derives a fingerprint from them; LoadDLLData then tries the candidate cache files against these.
 * If none fits, the libraries are loaded one after another, since one binding is shared by the
 * process, and the result is written as a new cache. The table, its count and Region_Code are
 * globals, so the steps must run in this order.
 */
#include "DriveDllCache.h"

#include "DriveDllBinding.h"
#include "DriveDllCacheFile.h"
#include "DriveDllCacheLocation.h"
#include "DriveDllFileVersion.h"
#include "DriveDllRead.h"
#include "model/Catalogue.h"
#include "model/ProgramGlobals.h"
#include "model/TranslationHandling.h"
#include "model/uReg.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFileInfo>

TDLLXMLForm* DLLXMLForm = nullptr;

namespace dll_cache
{
namespace
{

// The setup's region selection 0..8 (anything else counts as 0).
int32_t regionSelection()
{
    TReg reg;
    reg.setPath(kSetupKeyPath);
    const int32_t selection = reg.ReadInteger(QStringLiteral("PRG"), QStringLiteral("Region"), 0);
    return selection < 0 || selection > 8 ? 0 : selection;
}

// Whether every entry of the table names one of these library files as its own.
bool everyEntryServedBy(const QStringList& libraries)
{
    // An empty table passes. The name is built as for loading: series "ABC" with version 123 must
    // be listed as "ABC_00123.so".
    for (int32_t i = 1; i <= DLLFlash_Version_Count; ++i) {
        const Inverter_DLLFlash_Version_Rec& e = DLLFlash_Version_Table[i];
        const QString own = DriveDllFileName(e.SeriesName, e.flash_version);
        if (own.isEmpty() || !libraries.contains(own))
            return false;
    }
    return true;
}

void step(const std::function<void()>& advance)
{
    if (advance)
        advance();
}

} // namespace
} // namespace dll_cache

QString DllLanguageSuffix(int32_t LanguageId)
{
    switch (LanguageId) {
    case 4:
        return QStringLiteral("_CN");
    case 7:
        return QStringLiteral("_DE");
    case 10:
        return QStringLiteral("_ES");
    case 16:
        return QStringLiteral("_IT");
    case 17:
        return QStringLiteral("_JP");
    default:
        return QStringLiteral("_EN");
    }
}

int32_t DriveDllLanguageId()
{
    // Without a TranslationHandlingForm the data language is English.
    return TranslationHandlingForm && TranslationHandlingForm->intLanguageIndex == 2 ? kDataLanguageJapanese
                                                                                     : kDataLanguageEnglish;
}

TDriveDllListing ListDriveDllFiles()
{
    using namespace dll_cache;
    const QDir folder(DriveDllFolder());
    // Every kind of entry: anything but a regular file under a library's name is refused with its reason.
    const QStringList all =
        folder.entryList({QStringLiteral("*.so")}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    const platform::TrustedHandle opened = OpenDriveDllFolder();
    TDriveDllListing listing;
    for (const QString& name : all) {
        if (!IsDriveDllFileName(name))
            continue;
        // A result neither accepted nor refused goes into neither list, so such a name is skipped
        // without a message.
        const TDriveDllFileCheck check = OpenDriveDllFile(opened, name).Check;
        if (check.accepted())
            listing.Files << name;
        else if (check.refused())
            listing.Refused.append({name, check});
    }
    return listing;
}

QStringList DriveDllFilesInProgramFolder()
{
    return ListDriveDllFiles().Files;
}

QString DriveDllFingerprint(const QStringList& Files)
{
    // The pieces are joined in list order, so the same files in another order would give another
    // fingerprint; ListDriveDllFiles sorts by name.
    QString text;
    for (const QString& name : Files)
        text += DllFingerprintPiece(name);
    return MD5HexOfText(text);
}

bool TDLLXMLForm::LoadDLLData(uint8_t LanguageId, const QString& Fingerprint)
{
    for (const QString& path : DriveDllCacheFilesToRead(LanguageId)) {
        if (!QFileInfo::exists(path) || !ReadDriveDllCacheFile(path, Fingerprint, Region_Code, AdvanceBar))
            continue;
        // A summary that names a library not among the accepted files describes libraries that are not here.
        if (dll_cache::everyEntryServedBy(Libraries))
            return true;
        // The rejected file has already filled the table; its entries must go before the next
        // candidate or the library reading starts.
        ClearDllFlashVersionTable();
    }
    return false;
}

void ReadOneDriveDll(const QString& FileName, int32_t LanguageId, const std::function<void()>& advance)
{
    using namespace dll_cache;
    const QString path = QDir(DriveDllFolder()).filePath(FileName);
    // The limit is tested before reading, so with a full table a library is still loaded and freed
    // but adds nothing.
    if (LoadDriveDllFile(path) && DLLFlash_Version_Count < kMaxLibraries) {
        ReadDriveDllData(path, LanguageId, DllFileVersionOf(FileName));
        step(advance);
    }
    FreeDriveDll();
    step(advance);
}

bool BuildDriveDllCache(const std::function<void()>& advance)
{
    using namespace dll_cache;
    ClearDllFlashVersionTable();
    const int32_t language = DriveDllLanguageId();
    // Must precede LoadDLLData, which compares this code with the one stored in the cache file.
    Region_Code = RegionCodeFromSelection(regionSelection());

    const TDriveDllListing listing = ListDriveDllFiles();
    for (const auto& [name, check] : listing.Refused)
        ReportRefusedDriveDll(name, check);
    const QString fingerprint = DriveDllFingerprint(listing.Files);
    TDLLXMLForm local;
    TDLLXMLForm& form = DLLXMLForm ? *DLLXMLForm : local;
    form.AdvanceBar = advance;
    // LoadDLLData checks the table against this list, so it is set before the call and emptied
    // afterwards.
    form.Libraries = listing.Files;
    const bool cached = form.LoadDLLData(uint8_t(language), fingerprint);
    form.AdvanceBar = {};
    form.Libraries.clear();
    if (cached)
        return true;

    for (const QString& name : DriveDllFilesInProgramFolder())
        ReadOneDriveDll(name, language, advance);
    // With no entry read, no cache file is written and the start still counts as done.
    if (DLLFlash_Version_Count == 0)
        return true;
    WriteDriveDllCache(language, fingerprint, Region_Code);
    return true;
}
