#include "PreparedConnections.h"

#include "SqlConnection.h"

#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <mutex>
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
    QString path; // absolute, cleaned
    SqlConnection connection;
    bool opened = false;
    bool taken = false;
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
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

void Start(const QStringList& paths, const QByteArray& key)
{
    Discard();
    Pool& p = pool();
    const std::lock_guard lock(p.mutex);
    if (paths.isEmpty() || key.isEmpty())
        return;
    p.key = key;
    for (const QString& path : paths) {
        auto entry = std::make_unique<Prepared>();
        entry->path = normalized(path);
        p.entries.push_back(std::move(entry));
    }
    const int count = std::min<int>(kMaxThreads, static_cast<int>(p.entries.size()));
    for (int t = 0; t < count; ++t) {
        std::vector<Prepared*> share;
        for (size_t i = static_cast<size_t>(t); i < p.entries.size(); i += static_cast<size_t>(count))
            share.push_back(p.entries[i].get());
        // Each thread has its own entries and its own copy of the key.
        p.threads.emplace_back([share, key = p.key]() mutable {
            openingAhead = true;
            for (Prepared* entry : share)
                entry->opened = entry->connection.open(entry->path, key, SqlConnection::Mode::ReadOnly);
            key.fill('\0');
        });
    }
}

bool Take(const QString& path, const QByteArray& key, SqlConnection& into)
{
    if (openingAhead)
        return false;
    Pool& p = pool();
    const std::lock_guard lock(p.mutex);
    if (p.entries.empty() || key != p.key)
        return false;
    const QString wanted = normalized(path);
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
    entry.taken = true;
    if (!entry.opened)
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
