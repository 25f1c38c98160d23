/*
 * Keeps the settings as a list of sections in memory and mirrors that list in a text file. The
 * first access parses the file; reads then answer from memory, while a changed value goes into
 * memory and on through save, which rewrites the whole file. An open batch turns save into a mark
 * that the end of the outermost batch acts on. The stamp taken at each load and each successful
 * write shows whether the file was changed from outside.
 */
#include "SettingsStore.h"

#include "FileReplacement.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <sys/stat.h>

namespace platform {

namespace {

// Keeps an entry on one line and its name apart from its value: the name "a=b" is written as
// "a\=b", while a value keeps its "=" because the first unescaped one already ends the name.
// Escaping "[" stops a name from making its line look like a section heading.
QString escapeText(const QString& text, bool isName)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\')
            out += u"\\\\";
        else if (c == u'\n')
            out += u"\\n";
        else if (c == u'\r')
            out += u"\\r";
        else if (isName && (c == u'=' || c == u'[' || c == u';')) { // ";" would start a comment
            out += u'\\';
            out += c;
        }
        else
            out += c;
    }
    return out;
}

// Reverses escapeText. A backslash before a character other than "n" or "r" yields that character,
// which covers "\\", "\=", "\[" and "\;" alike; a lone backslash at the end of the text is kept.
QString unescapeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            QChar n = text[++i];
            if (n == u'n')
                out += u'\n';
            else if (n == u'r')
                out += u'\r';
            else
                out += n;
        } else {
            out += c;
        }
    }
    return out;
}

// Position of the first "=" that is not escaped, or -1.
qsizetype separatorOf(const QString& line)
{
    // The character after a backslash is skipped unseen, so "a\=b=c" gives 4 and not 2.
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\\')
            ++i;
        else if (line[i] == u'=')
            return i;
    }
    return -1;
}

} // namespace

SettingsStore::SettingsStore(QString fileName) : fileName_(std::move(fileName)) {}

QString SettingsStore::defaultFileName()
{
    const QByteArray env = qgetenv("TVSIM_SETTINGS");
    // A variable that is set but empty counts as not set.
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return userFileName();
}

QString SettingsStore::userFileName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + "/.config";
    return folder + "/tvsim/settings.ini";
}

// The file name is settled at the first call; a later change of the environment variable does not
// move the store.
SettingsStore& SettingsStore::user()
{
    static SettingsStore store(defaultFileName());
    return store;
}

// Drops empty parts, so "\A\\B\" and "A\B" name the same key. Letter case is kept here and ignored
// when paths are compared.
QString SettingsStore::normalizedKey(const QString& keyPath)
{
    const QStringList parts = keyPath.split(u'\\', Qt::SkipEmptyParts);
    return parts.join(u'\\');
}

void SettingsStore::reload()
{
    // A batch's writes reach the file before what was read is forgotten.
    if (unsaved_)
        writeFile();
    loaded_ = false;
    sections_.clear();
}

void SettingsStore::reloadIfChanged()
{
    if (loaded_ && currentStamp() != stamp_)
        reload();
}

// A file that cannot be examined gives the default stamp, so two looks at a missing file compare
// equal. Seconds and nanoseconds are joined into one number: 2 s and 5 ns give 2000000005.
SettingsStore::FileStamp SettingsStore::currentStamp() const
{
    struct stat st;
    if (::stat(QFile::encodeName(fileName_).constData(), &st) != 0)
        return {};
    return {true, static_cast<quint64>(st.st_ino), static_cast<qint64>(st.st_size),
            static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void SettingsStore::ensureLoaded() const
{
    if (loaded_)
        return;
    // Set before the file is opened: a missing file counts as loaded and empty, and is not tried
    // again at every access.
    loaded_ = true;
    sections_.clear();
    // Taken before reading, so that a change made while the file is being read still shows as a
    // difference later.
    stamp_ = currentStamp();
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    Section* current = nullptr;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString path = normalizedKey(line.mid(1, line.size() - 2));
            // A heading that occurs again, in whatever letter case, continues the first section of
            // that path. The pointer is fetched anew at each heading because appending may move
            // the list's elements.
            current = findSection(path);
            if (!current) {
                sections_.append(Section{path, {}});
                current = &sections_.last();
            }
            continue;
        }
        const qsizetype eq = separatorOf(line);
        if (!current || eq < 0)
            continue; // a line we cannot place is ignored
        const QString name = unescapeText(line.left(eq));
        const QString value = unescapeText(line.mid(eq + 1));
        bool replaced = false;
        // Of entries with the same name the last value wins, at the place and in the spelling of
        // the first.
        for (auto& entry : current->values) {
            if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
                entry.second = value;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            current->values.append({name, value});
    }
}

// Expects a normalized path. The pointer holds only until sections_ is next appended to or
// cleared.
SettingsStore::Section* SettingsStore::findSection(const QString& keyPath) const
{
    for (auto& section : sections_)
        if (section.path.compare(keyPath, Qt::CaseInsensitive) == 0)
            return &section;
    return nullptr;
}

// An empty result means that no such value exists; a stored empty text comes back as an empty
// string.
std::optional<QString> SettingsStore::read(const QString& keyPath, const QString& name) const
{
    ensureLoaded();
    const Section* section = findSection(normalizedKey(keyPath));
    if (!section)
        return std::nullopt;
    for (const auto& entry : section->values)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    return std::nullopt;
}

bool SettingsStore::write(const QString& keyPath, const QString& name, const QString& value)
{
    ensureLoaded();
    const QString path = normalizedKey(keyPath);
    Section* section = findSection(path);
    if (!section) {
        sections_.append(Section{path, {}});
        section = &sections_.last();
    }
    bool found = false;
    for (auto& entry : section->values) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            // An unchanged value causes no write of the file.
            if (entry.second == value)
                return true;
            entry.second = value;
            found = true;
            break;
        }
    }
    if (!found)
        section->values.append({name, value});
    return save();
}

// A value that is not there counts as removed. A section that loses its last value stays in
// memory, where keyExists and writeFile pass over it.
bool SettingsStore::remove(const QString& keyPath, const QString& name)
{
    ensureLoaded();
    Section* section = findSection(normalizedKey(keyPath));
    if (!section)
        return true;
    for (qsizetype i = 0; i < section->values.size(); ++i) {
        if (section->values[i].first.compare(name, Qt::CaseInsensitive) == 0) {
            section->values.removeAt(i);
            return save();
        }
    }
    return true;
}

bool SettingsStore::keyExists(const QString& keyPath) const
{
    ensureLoaded();
    const QString path = normalizedKey(keyPath);
    // The closing backslash keeps siblings out: for "A\B" it matches "A\B\C" but not "A\BC".
    const QString below = path + u'\\';
    for (const auto& section : sections_) {
        if (section.values.isEmpty())
            continue;
        if (section.path.compare(path, Qt::CaseInsensitive) == 0 ||
            section.path.startsWith(below, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool SettingsStore::save() const
{
    // Within a batch the result is true before anything has reached the file; whether the write
    // works shows only when it is made.
    if (batchDepth_ > 0) {
        unsaved_ = true;
        return true;
    }
    return writeFile();
}

bool SettingsStore::writeFile() const
{
    unsaved_ = false;
    const QFileInfo info(fileName_);
    QDir().mkpath(info.absolutePath());
    QString text;
    for (const auto& section : sections_) {
        if (section.values.isEmpty())
            continue;
        text += u'[' + section.path + QStringLiteral("]\n");
        for (const auto& entry : section.values)
            text += escapeText(entry.first, true) + u'=' + escapeText(entry.second, false) + u'\n';
        text += u'\n';
    }
    // Counts attempts, so a refused write is included.
    ++fileWrites_;
    QString why;
    if (!ReplaceFileContents(fileName_, text.toUtf8(), &why, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        // Once until a write succeeds again: a full disk refuses every write after the first.
        if (!writeFailed_)
            qWarning().noquote() << QStringLiteral("The settings could not be saved to %1 (%2); the file keeps the "
                                                   "settings it held before.")
                                        .arg(QDir::toNativeSeparators(fileName_), why);
        writeFailed_ = true;
        return false;
    }
    writeFailed_ = false;
    // Without the new stamp, reloadIfChanged would take the store's own write for a change from
    // outside.
    stamp_ = currentStamp();
    return true;
}

// Batches may nest, since the store counts them; only the one that brings the count back to 0
// saves. The store must outlive the batch, which holds a reference to it.
SettingsBatch::SettingsBatch(SettingsStore& store) : store_(store)
{
    ++store_.batchDepth_;
}

SettingsBatch::~SettingsBatch()
{
    if (--store_.batchDepth_ == 0 && store_.unsaved_)
        store_.save(); // a failure is named by the save
}

} // namespace platform
