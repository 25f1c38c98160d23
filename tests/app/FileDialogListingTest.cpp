// The program's file dialogs list a folder without opening what they list: a
// name that another user keeps swapping between a project file and a pipe
// never has its pipe opened, so the window never waits on it.

#include "ModalRunner.h"
#include "TestSupport.h"
#include "app/project/ProjectFileDialogs.h"
#include "platform/ModalSeam.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTest>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace
{

// A name in a folder that swaps places with a pipe as fast as renameat2 goes.
// After each swap it tries to open the pipe for writing without waiting, which
// succeeds only while someone has it open for reading (ENXIO otherwise); that
// open also lets such a reader go on. It counts how often the folder is read.
class SwappingPipe
{
public:
    SwappingPipe(const QString& folder, const QString& name)
        : listed_(QFile::encodeName(folder + u'/' + name)),
          hidden_(QFile::encodeName(folder + QStringLiteral("/.") + name + QStringLiteral(".swap")))
    {
        QFile project(folder + u'/' + name);
        ready_ = project.open(QIODevice::WriteOnly) && project.write("[Project]\n") > 0;
        project.close();
        ready_ = ready_ && ::mkfifo(hidden_.constData(), 0600) == 0;
        watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ready_ = ready_ && watch_ >= 0 && ::inotify_add_watch(watch_, QFile::encodeName(folder), IN_OPEN) >= 0;
        if (ready_)
            thread_ = std::thread([this] { swap(); });
    }
    ~SwappingPipe()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (watch_ >= 0)
            ::close(watch_);
    }
    SwappingPipe(const SwappingPipe&) = delete;
    SwappingPipe& operator=(const SwappingPipe&) = delete;

    bool ready() const { return ready_; }
    int pipeOpened() const { return opened_; }
    int folderReads() const { return reads_; }

private:
    void swap()
    {
        bool pipeListed = false;
        while (!stop_) {
            if (::syscall(SYS_renameat2, AT_FDCWD, listed_.constData(), AT_FDCWD, hidden_.constData(),
                          RENAME_EXCHANGE) != 0)
                return;
            pipeListed = !pipeListed;
            const int writer = ::open((pipeListed ? listed_ : hidden_).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                ++opened_;
                ::close(writer);
            }
            countFolderReads();
        }
    }
    void countFolderReads()
    {
        alignas(inotify_event) char events[4096];
        ssize_t n;
        while ((n = ::read(watch_, events, sizeof events)) > 0)
            for (char* p = events; p < events + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if ((e->mask & IN_ISDIR) && e->len == 0) // the folder itself, opened to be read
                    ++reads_;
                p += sizeof(inotify_event) + e->len;
            }
    }

    QByteArray listed_;
    QByteArray hidden_;
    int watch_ = -1;
    bool ready_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> opened_{0};
    std::atomic<int> reads_{0};
    std::thread thread_;
};

class FileDialogListingTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterFileDialogPresenters(); }
    void TearDown() override
    {
        for (const QString& kind :
             {file_dialogs::kOpenFileKind, file_dialogs::kSaveFileKind, file_dialogs::kSelectFolderKind})
            modal::unregisterPresenter(kind);
    }
};

TEST_F(FileDialogListingTest, NoDialogOpensAPipeThatSwapsPlacesWithAListedFile)
{
    // A dialog that reads what it lists opens the pipe within a few dozen reads of the folder.
    constexpr int kFolderReads = 150;
    const struct {
        const char* what;
        std::function<void(const QString& folder)> open;
    } cases[] = {
        {"the open dialog",
         [](const QString& folder) {
             TFileDialog dialog(TFileDialog::Kind::Open);
             dialog.Filter = QStringLiteral("Tivera Simulator Project|*.KTVSIMProj|All files|*");
             dialog.InitialDir = folder;
             dialog.Execute();
         }},
        {"the save dialog",
         [](const QString& folder) {
             TFileDialog dialog(TFileDialog::Kind::Save);
             dialog.Filter = QStringLiteral("Tivera Simulator Project|*.KTVSIMProj");
             dialog.InitialDir = folder;
             dialog.FileName = QStringLiteral("Booster.KTVSIMProj");
             dialog.Execute();
         }},
        {"the folder dialog", [](const QString& folder) { SelectFolder(QStringLiteral("Select folder"), folder); }},
        {"a file dialog Qt opens itself",
         [](const QString& folder) { QFileDialog::getSaveFileName(nullptr, QStringLiteral("Print To File"), folder); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString folder = testing_support::scratchFolder() + QStringLiteral("/swapping-pipe%1").arg(++n);
        ASSERT_TRUE(QDir().mkpath(folder));
        SwappingPipe swapping(folder, QStringLiteral("North station.KTVSIMProj"));
        ASSERT_TRUE(swapping.ready()) << c.what;
        bool shown = false;
        WhenModalShows act([&](QWidget* window) {
            shown = qobject_cast<QFileDialog*>(window) != nullptr;
            // Its outcome is checked below, the reads with the opens.
            (void)QTest::qWaitFor([&] { return swapping.pipeOpened() > 0 || swapping.folderReads() >= kFolderReads; },
                                  30000); // a slow build reads the folder less often
            if (auto* dialog = qobject_cast<QDialog*>(window))
                dialog->reject();
        });
        c.open(folder);
        EXPECT_TRUE(shown) << c.what;
        EXPECT_EQ(swapping.pipeOpened(), 0) << c.what << ": the dialog opened the pipe it listed";
        EXPECT_GE(swapping.folderReads(), kFolderReads) << c.what;
    }
}

} // namespace
