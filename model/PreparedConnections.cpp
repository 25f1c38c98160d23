/*
 * Opens keyed database files ahead on up to four threads and hands each finished connection out at
 * most once. Start empties the pool and deals the files out to the threads; Take finds an entry by
 * key and path, joins its thread and swaps the connection out if it reads the same file; Discard
 * joins the threads and closes what is left. The mutex orders the callers only. Workers write to
 * their entries without it, so an entry's results may be read only after its thread has been
 * joined.
 */
#include "PreparedConnections.h"

#include "SqlConnection.h"
#include "SqliteCheckedOpen.h"

#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace PreparedConnections
{
namespace
{

constexpr int kMaxThreads = 4;

// True on the worker threads: their own opening must not look in the pool.
thread_local bool openingAhead = false;

struct Prepared {
    QString path; // real, else absolute
    SqlConnection connection;
    bool opened = false;
    bool taken = false;
    // The file the connection reads.
    dev_t device = 0;
    ino_t inode = 0;
};

struct Pool {
    std::mutex mutex;
    QByteArray key;
    std::vector<std::unique_ptr<Prepared>> entries;
    // Entry i is opened by thread i % threads.size().
    std::vector<std::thread> threads;

    ~Pool() { clear(); }

    void joinAll()
    {
        for (std::thread& t : threads)
            if (t.joinable())
                t.join();
    }

    void clear()
    {
        // The threads hold raw pointers to the entries, so they must have ended before the entries
        // are destroyed.
        joinAll();
        threads.clear();
        entries.clear();
        key.fill('\0');
        key.clear();
    }
};

Pool& pool()
{
    static Pool p;
    return p;
}

QString normalized(const QString& path)
{
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    return real.isEmpty() ? info.absoluteFilePath() : real;
}

// On an early return opened stays false, and Take then turns the entry down.
void openChecked(Prepared& entry, const QByteArray& key)
{
    const platform::TrustedHandle file = platform::OpenTrustedPath(entry.path, QStringLiteral("its folder"));
    struct stat st = {};
    if (!file.trusted() || ::fstat(file.fd(), &st) != 0)
        return;
    entry.device = st.st_dev;
    entry.inode = st.st_ino;
    entry.opened = entry.connection.open(file, key);
}

} // namespace

void Start(const QStringList& paths, const QByteArray& key)
{
    // Must come before the lock below: Discard takes the same mutex, which is not recursive.
    Discard();
    Pool& p = pool();
    const std::lock_guard lock(p.mutex);
    if (paths.isEmpty() || key.isEmpty())
        return;
    p.key = key;
    sqlite_checked_open::Install();
    for (const QString& path : paths) {
        auto entry = std::make_unique<Prepared>();
        entry->path = normalized(path);
        p.entries.push_back(std::move(entry));
    }
    const int count = std::min<int>(kMaxThreads, static_cast<int>(p.entries.size()));
    for (int t = 0; t < count; ++t) {
        // Six files on four threads: thread 0 opens entries 0 and 4, thread 1 opens 1 and 5,
        // threads 2 and 3 one each. Take finds the thread by the same remainder, so both must
        // change together.
        std::vector<Prepared*> share;
        for (size_t i = static_cast<size_t>(t); i < p.entries.size(); i += static_cast<size_t>(count))
            share.push_back(p.entries[i].get());
        // Each thread has its own entries and its own copy of the key.
        p.threads.emplace_back([share, key = p.key]() mutable {
            openingAhead = true;
            for (Prepared* entry : share)
                openChecked(*entry, key);
            key.fill('\0');
        });
    }
}

bool Take(const platform::TrustedHandle& file, const QByteArray& key, SqlConnection& into)
{
    struct stat checked = {};
    // openingAhead is tested before locking: a worker waiting for the mutex while another caller
    // held it and joined that worker would never end.
    if (openingAhead || !file.trusted() || ::fstat(file.fd(), &checked) != 0)
        return false;
    Pool& p = pool();
    const std::lock_guard lock(p.mutex);
    if (p.entries.empty() || key != p.key)
        return false;
    const QString wanted = normalized(file.RealPath);
    const auto it =
        std::find_if(p.entries.begin(), p.entries.end(), [&](const auto& e) { return !e->taken && e->path == wanted; });
    if (it == p.entries.end())
        return false;
    // The thread that opens this entry.
    const size_t index = static_cast<size_t>(it - p.entries.begin());
    std::thread& worker = p.threads[index % p.threads.size()];
    if (worker.joinable())
        worker.join();
    Prepared& entry = **it;
    // Marked before the identity check, so an entry that failed or reads another file is not
    // offered again.
    entry.taken = true;
    if (!entry.opened || entry.device != checked.st_dev || entry.inode != checked.st_ino)
        return false;
    into.swap(entry.connection);
    return true;
}

void Discard()
{
    Pool& p = pool();
    const std::lock_guard lock(p.mutex);
    p.clear();
}

} // namespace PreparedConnections
