/*
 * Keeps most-recent-first lists of files and folders and carries them to and from an INI file. An
 * added path is cleaned, moved to the top and the list trimmed; the group then tells its
 * listeners, and the controller's listener marks the lists unsaved and calls ListsChanged. Loading
 * replays the stored entries through the same adding step with that listener silenced. Saving
 * reads the target file afresh, replaces the two list sections and writes the whole file back.
 */
#include "RecentDocuments.h"

#include "platform/FileReplacement.h"
#include "platform/SettingsStore.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QUrl>
#include <algorithm>

namespace
{

const QString kDocumentsSection = QStringLiteral("RecentDocuments");
const QString kPathsSection = QStringLiteral("RecentPaths");
const QString kCount = QStringLiteral("Count");
const QString kPinnedSuffix = QStringLiteral("Pinned");

// Entry 3 has its path under the key "3" and its pin under "3Pinned".
QString pinnedKey(int32_t i)
{
    return QString::number(i) + kPinnedSuffix;
}

const QString kStoredAddressMark = QStringLiteral("file:");

// Covers CR and LF along with the other control characters, and the Unicode line and paragraph
// separators.
bool breaksALine(QChar c)
{
    const QChar::Category kind = c.category();
    return kind == QChar::Other_Control || kind == QChar::Separator_Line || kind == QChar::Separator_Paragraph;
}

// A path as its list stores it: as it stands, unless one of its characters
// could end the line (and so start another key) or it starts as a stored
// address does; then as a file address, each such character percent-encoded.
QString storedPath(const QString& Path)
{
    if (!Path.startsWith(kStoredAddressMark, Qt::CaseInsensitive) && std::none_of(Path.begin(), Path.end(), breaksALine))
        return Path;
    return QUrl::fromLocalFile(Path).toString(QUrl::FullyEncoded);
}

// The path of a stored value: a file address decoded, any other value (the
// form older lists hold) as it stands.
QString pathOfStored(const QString& Value)
{
    if (!Value.startsWith(kStoredAddressMark, Qt::CaseInsensitive))
        return Value;
    // A malformed or non-local address becomes an empty path, which LoadGroup skips.
    const QUrl address(Value, QUrl::StrictMode);
    return address.isValid() && address.isLocalFile() ? address.toLocalFile() : QString();
}

} // namespace

void TRecentDocumentGroup::changed()
{
    // Inside an update the change is just remembered; the outermost EndUpdate passes it on.
    if (updating_ > 0) {
        pending_ = true;
        return;
    }
    // A copy: a listener may add another.
    const std::vector<std::function<void()>> listeners = listeners_;
    for (const auto& listener : listeners)
        listener();
}

void TRecentDocumentGroup::EndUpdate()
{
    // Updates may nest, as when LoadGroup calls AddItem: only the call that brings the counter
    // back to 0 tells the listeners. A surplus call does nothing.
    if (updating_ > 0 && --updating_ == 0 && pending_) {
        // Cleared before the listeners run. Otherwise a listener that opens and closes an update
        // without a change would set off another round.
        pending_ = false;
        changed();
    }
}

void TRecentDocumentGroup::Clear()
{
    items_.clear();
    changed();
}

void TRecentDocumentGroup::Append(TRecentDocumentItem Item)
{
    items_.push_back(std::move(Item));
    changed();
}

void TRecentDocumentGroup::Delete(int32_t Index)
{
    if (Index < 0 || Index >= Count())
        return;
    items_.erase(items_.begin() + Index);
    changed();
}

void TRecentDocumentGroup::Move(int32_t From, int32_t To)
{
    // An index out of range or a move onto itself changes nothing, so the listeners are not told.
    if (From < 0 || From >= Count() || To < 0 || To >= Count() || From == To)
        return;
    TRecentDocumentItem item = std::move(items_[static_cast<size_t>(From)]);
    items_.erase(items_.begin() + From);
    // To counts in the list after the removal: moving 0 to 2 in A, B, C gives B, C, A. As To was
    // below the old count, it is at most the end of the shortened list.
    items_.insert(items_.begin() + To, std::move(item));
    changed();
}

void TRecentDocumentGroup::SetPinned(int32_t Index, bool Pinned)
{
    // Setting the pin to the state it already has is no change and stays silent.
    if (Index < 0 || Index >= Count() || items_[static_cast<size_t>(Index)].Pinned == Pinned)
        return;
    items_[static_cast<size_t>(Index)].Pinned = Pinned;
    changed();
}

TRecentDocumentsIni::TRecentDocumentsIni(QString FileName) : fileName_(std::move(FileName))
{
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromUtf8(file.readAll());
    Section* current = nullptr;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        // Empty lines and comment lines are not kept, so UpdateFile writes the file without them.
        if (trimmed.isEmpty() || trimmed.startsWith(u';'))
            continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            // The pointer leads into sections_, which may move its elements when one is appended.
            // It stays valid because sections are added only here, where it is set anew. A
            // repeated header continues the earlier section of that name.
            current = &findOrAdd(trimmed.mid(1, trimmed.size() - 2).trimmed());
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines before the first section header, lines without "=" and lines with nothing in
        // front of it.
        if (!current || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        bool known = false;
        for (auto& v : current->values)
            if (v.first.compare(key, Qt::CaseInsensitive) == 0) {
                known = true; // the first value of a key counts, as with the profile functions
                break;
            }
        // The key is trimmed but the value is kept exactly, blanks included, and the split is at
        // the first "=". A path such as "/plant/a=b" therefore comes back whole.
        if (!known)
            current->values.append({key, line.mid(eq + 1)});
    }
}

const TRecentDocumentsIni::Section* TRecentDocumentsIni::find(const QString& name) const
{
    for (const Section& s : sections_)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

TRecentDocumentsIni::Section& TRecentDocumentsIni::findOrAdd(const QString& name)
{
    for (Section& s : sections_)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    sections_.append({name, {}});
    // The reference holds until the next section is added or removed.
    return sections_.last();
}

QString TRecentDocumentsIni::ReadString(const QString& Section, const QString& Key, const QString& Default) const
{
    // The type is written with its class name because the parameter Section hides it here.
    if (const TRecentDocumentsIni::Section* s = find(Section))
        for (const auto& v : s->values)
            if (v.first.compare(Key, Qt::CaseInsensitive) == 0)
                return v.second;
    return Default;
}

int32_t TRecentDocumentsIni::ReadInteger(const QString& Section, const QString& Key, int32_t Default) const
{
    bool ok = false;
    // The whole text must be a number that fits: "12", with or without blanks around it, is read,
    // while "12a" or an overflowing value gives the default.
    const int32_t value = ReadString(Section, Key, QString()).trimmed().toInt(&ok);
    return ok ? value : Default;
}

bool TRecentDocumentsIni::ReadBool(const QString& Section, const QString& Key, bool Default) const
{
    // Pins are stored as numbers, and any number other than 0 counts as true. A word such as
    // "true" is no number and gives the default.
    return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

void TRecentDocumentsIni::WriteString(const QString& Section, const QString& Key, const QString& Value)
{
    TRecentDocumentsIni::Section& s = findOrAdd(Section);
    // An existing key keeps its place and spelling and gets the new value; a new key goes to the
    // end of the section.
    for (auto& v : s.values)
        if (v.first.compare(Key, Qt::CaseInsensitive) == 0) {
            v.second = Value;
            return;
        }
    s.values.append({Key, Value});
}

void TRecentDocumentsIni::WriteInteger(const QString& Section, const QString& Key, int32_t Value)
{
    WriteString(Section, Key, QString::number(Value));
}

void TRecentDocumentsIni::WriteBool(const QString& Section, const QString& Key, bool Value)
{
    WriteString(Section, Key, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TRecentDocumentsIni::EraseSection(const QString& Section)
{
    // Removing one match is enough, as findOrAdd never creates two sections whose names differ in
    // case only.
    for (qsizetype i = 0; i < sections_.size(); ++i)
        if (sections_[i].name.compare(Section, Qt::CaseInsensitive) == 0) {
            sections_.removeAt(i);
            return;
        }
}

bool TRecentDocumentsIni::UpdateFile(QString* Why) const
{
    QString text;
    for (const Section& s : sections_) {
        text += u'[' + s.name + QStringLiteral("]\r\n");
        for (const auto& v : s.values)
            text += v.first + u'=' + v.second + QStringLiteral("\r\n");
    }
    // The settings folder may not exist yet, and a file cannot be created in a missing folder.
    QDir().mkpath(QFileInfo(fileName_).absolutePath());
    // Which projects a user opened is the user's own business.
    return platform::ReplaceFileContents(fileName_, text.toUtf8(), Why, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString RecentDocumentsFileName()
{
    return QFileInfo(platform::SettingsStore::defaultFileName()).absoluteFilePath() + QStringLiteral(".recent");
}

QString EarlierRecentDocumentsFileName()
{
    const QFileInfo settings(platform::SettingsStore::defaultFileName());
    if (settings.absoluteFilePath() != QFileInfo(platform::SettingsStore::userFileName()).absoluteFilePath())
        return {};
    return settings.absolutePath() + QStringLiteral("/KCMTVPAPP_RecentDocuments.ini");
}

void LoadRecentDocuments(TRecentDocumentsController& Controller)
{
    const QString own = RecentDocumentsFileName();
    const QString earlier = EarlierRecentDocumentsFileName();
    // The list's own file wins as soon as it exists. If neither file is there, loading the missing
    // own file leaves both lists empty.
    if (QFileInfo::exists(own) || earlier.isEmpty() || !QFileInfo(earlier).isFile()) {
        Controller.LoadFromIniFile(own);
        return;
    }
    Controller.LoadFromIniFile(earlier);
    // Saved at once and without asking for changes, since loading does not mark the lists as
    // changed. Once the own file exists, the test above no longer picks the earlier one; if this
    // save fails, the next start reads the earlier list again.
    Controller.SaveToIniFile(own);
}

QString RecentFolderOf(const QString& FileName)
{
    return QFileInfo(FileName).absolutePath();
}

TRecentDocumentItem RecentDocumentItem(const QString& Path, int32_t ImageIndex)
{
    TRecentDocumentItem item;
    item.Hint = Path;
    // "/plant/line1/a.KTVSIMProj" gets the caption "a.KTVSIMProj" and the description "plant »
    // line1 » a.KTVSIMProj". The root "/" has no parts, so the path itself serves for both.
    const QStringList parts = QDir::fromNativeSeparators(Path).split(u'/', Qt::SkipEmptyParts);
    item.Caption = parts.isEmpty() ? Path : parts.last();
    item.Description = parts.isEmpty() ? Path : parts.join(QStringLiteral(" \u00BB "));
    item.ImageIndex = ImageIndex;
    return item;
}

TRecentDocumentsController::TRecentDocumentsController()
{
    // FCurrentFolder is left out on purpose of storage: it is not saved, so a change of it must
    // not mark the lists unsaved. The listeners capture this, which ties them to this one object.
    for (TRecentDocumentGroup* group : {&FRecentDocuments, &FRecentPaths})
        group->Watch([this] {
            if (loading_)
                return;
            // Set before the callback, so that a save made inside ListsChanged can clear it again.
            unsaved_ = true;
            if (ListsChanged)
                ListsChanged();
        });
}

int32_t TRecentDocumentsController::FindItem(const TRecentDocumentGroup& Group, const QString& Path) const
{
    for (int32_t i = 0; i < Group.Count(); ++i)
        if (Group.Item(i).Hint.compare(Path, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TRecentDocumentsController::AddItem(TRecentDocumentGroup& Group, const QString& AnyPath)
{
    // "///plant//a.KTVSIMProj" and "/plant/a.KTVSIMProj" are one file: one entry,
    // and a file address of it never takes "plant" for a host.
    const QString Path = QDir::cleanPath(AnyPath);
    Group.BeginUpdate();
    int32_t index = FindItem(Group, Path);
    // A known path keeps its entry, with its pin and the spelling it was first added with, and
    // just moves up. If it is already on top, nothing changes and no listener is told.
    if (index < 0) {
        Group.Append(RecentDocumentItem(Path, Group.ImageIndex()));
        index = Group.Count() - 1;
    }
    Group.Move(index, 0);
    // A full list drops its oldest entry that is not pinned (never the new top), else its last.
    while (Group.Count() > kRecentDocumentsLimit) {
        // With 31 entries of which 29 and 30 are pinned, the search from the end stops at 28 and
        // drops that one. If entries 1 to 30 are all pinned, the last, 30, goes despite its pin.
        int32_t drop = Group.Count() - 1;
        for (int32_t i = Group.Count() - 1; i >= 1; --i)
            if (!Group.Item(i).Pinned) {
                drop = i;
                break;
            }
        Group.Delete(drop);
    }
    Group.EndUpdate();
}

// The two lists are separate groups with an update each, so one call can lead to two ListsChanged
// calls.
void TRecentDocumentsController::Add(const QString& AFileName)
{
    AddItem(FRecentDocuments, AFileName);
    AddItem(FRecentPaths, RecentFolderOf(AFileName));
}

void TRecentDocumentsController::SetCurrentFolder(const QString& ProjectFileName)
{
    const QString folder = ProjectFileName.isEmpty() ? QString() : RecentFolderOf(ProjectFileName);
    // A relative name is refused because its folder would be worked out from the current working
    // directory.
    const bool exists = !folder.isEmpty() && QFileInfo(folder).isDir() && QFileInfo(ProjectFileName).isAbsolute();
    // Returns when the list already shows the wanted state, so that watchers are not told without
    // a change. This comparison minds case, unlike FindItem.
    if (FCurrentFolder.Count() == (exists ? 1 : 0) && (!exists || FCurrentFolder.Item(0).Hint == folder))
        return;
    // One update around clearing and adding lets the watchers see the new folder without an empty
    // list in between.
    FCurrentFolder.BeginUpdate();
    FCurrentFolder.Clear();
    if (exists)
        FCurrentFolder.Append(RecentDocumentItem(folder, FCurrentFolder.ImageIndex()));
    FCurrentFolder.EndUpdate();
}

void TRecentDocumentsController::Add_Recent_File_to_History(const QString& FileName)
{
    if (QFileInfo(FileName).isFile())
        Add(FileName);
}

void TRecentDocumentsController::LoadGroup(TRecentDocumentGroup& Group, const TRecentDocumentsIni& Ini,
                                           const QString& Section)
{
    // The kind of list is told by the object's address: FRecentPaths must hold existing folders,
    // any other group existing files.
    const bool folders = &Group == &FRecentPaths;
    Group.BeginUpdate();
    Group.Clear();
    const int32_t n = Ini.ReadInteger(Section, kCount, 0);
    // Read from the last entry to the first, because AddItem puts each one on top: stored entries
    // 0, 1, 2 are added as 2, 1, 0, and 0 ends up first. A count of 0 or less skips the loop, and
    // the cap bounds the work for a huge stored count.
    for (int32_t i = std::min(n, 10000) - 1; i >= 0; --i) {
        const QString path = pathOfStored(Ini.ReadString(Section, QString::number(i), QString()));
        if (path.isEmpty())
            continue;
        const QFileInfo info(path);
        if (folders ? !info.isDir() : !info.isFile())
            continue; // gone since the last run
        AddItem(Group, path);
        // AddItem has just left this entry at index 0. If two stored paths differ in case only,
        // they share an entry, and the pin of the lower number, read later, holds.
        Group.SetPinned(0, Ini.ReadBool(Section, pinnedKey(i), false));
    }
    Group.EndUpdate();
}

void TRecentDocumentsController::SaveGroup(const TRecentDocumentGroup& Group, TRecentDocumentsIni& Ini,
                                           const QString& Section) const
{
    // Without this the numbered keys of a longer earlier list would stay behind the new ones.
    Ini.EraseSection(Section);
    Ini.WriteInteger(Section, kCount, Group.Count());
    for (int32_t i = 0; i < Group.Count(); ++i) {
        Ini.WriteString(Section, QString::number(i), storedPath(Group.Item(i).Hint));
        Ini.WriteBool(Section, pinnedKey(i), Group.Item(i).Pinned);
    }
}

void TRecentDocumentsController::LoadLists(const TRecentDocumentsIni& Ini)
{
    // Silences the controller's own listener alone; other watchers of the groups are still told.
    // The old value returns on leaving the scope, even by an exception.
    const QScopedValueRollback<bool> loading(loading_, true);
    LoadGroup(FRecentDocuments, Ini, kDocumentsSection);
    LoadGroup(FRecentPaths, Ini, kPathsSection);
}

void TRecentDocumentsController::SaveLists(TRecentDocumentsIni& Ini) const
{
    SaveGroup(FRecentDocuments, Ini, kDocumentsSection);
    SaveGroup(FRecentPaths, Ini, kPathsSection);
}

void TRecentDocumentsController::LoadFromIniFile(const QString& AFileName)
{
    LoadLists(TRecentDocumentsIni(AFileName));
}

bool TRecentDocumentsController::SaveToIniFile(const QString& AFileName) const
{
    // The file is read in again so that sections other than the two lists are written back with
    // it.
    TRecentDocumentsIni ini(AFileName);
    SaveLists(ini);
    QString why;
    if (ini.UpdateFile(&why)) {
        unsaved_ = false;
        // Lets the next failure after a good save be reported again.
        failureNamed_ = false;
        return true;
    }
    // Saved as the lists change, while a window may or may not be up.
    if (!failureNamed_)
        qWarning().noquote() << QStringLiteral("The recent projects could not be saved to %1 (%2); the file keeps the "
                                               "lists it held before.")
                                    .arg(QDir::toNativeSeparators(AFileName), why);
    // unsaved_ stays as it was, so SaveChangesToIniFile tries again at its next call if the lists
    // had changes, without repeating the warning.
    failureNamed_ = true;
    return false;
}

bool TRecentDocumentsController::SaveChangesToIniFile(const QString& AFileName) const
{
    // With nothing to save this answers true and leaves the file alone.
    return !unsaved_ || SaveToIniFile(AFileName);
}
