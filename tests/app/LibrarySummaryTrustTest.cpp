// Drive Selection offers the series of the drive data libraries the program
// took, never those of a library summary someone else could have written.

#include "AskedTexts.h"
#include "MainWindowInput.h"
#include "ModalSequence.h"
#include "ProjectStartFixture.h"
#include "drivedata/DriveDllCache.h"
#include "drivedata/DriveDllCacheFile.h"
#include "drivedata/DriveDllCacheLocation.h"
#include "drivedata/DriveDllRead.h"
#include "model/ProgramGlobals.h"
#include "platform/ModalSeam.h"
#include "platform/TrustedFilesReport.h"
#include "pumpmodel/ApplicationCodes.h"

#include <QComboBox>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using namespace project_test;
using namespace window_input;

namespace
{

class LibrarySummaryTrust : public ProjectStartTest
{
protected:
    // The folder closed again once the definition files and libraries are read: the
    // drive database, refused from a folder open to others as well, then offers its series.
    std::function<void()> closeFolderForTheDatabase()
    {
        return [this] { ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0); };
    }
    // Reads Drive Selection as New Project opens it, then closes it.
    void readDriveSelection(const std::function<void(TDrive_Select_Serial_Setup&)>& read)
    {
        ModalSequence dialogs;
        dialogs.then(EnterProjectInformation());
        dialogs.then([&](QWidget* w) {
            auto* form = qobject_cast<TDrive_Select_Serial_Setup*>(w);
            ASSERT_NE(form, nullptr);
            read(*form);
            w->close();
        });
        EXPECT_TRUE(clickRibbonButton(*window, QStringLiteral("ButtonNewProject")));
    }
    // The series Drive Selection offers for a new project.
    QStringList offeredSeries()
    {
        QStringList offered;
        readDriveSelection([&](TDrive_Select_Serial_Setup& form) {
            for (int i = 0; i < form.DriveSeries_Combo->count(); ++i)
                offered << form.DriveSeries_Combo->itemText(i);
        });
        return offered;
    }
    // The software versions Drive Selection offers for a series.
    QStringList offeredVersions(int32_t seriesId)
    {
        QStringList offered;
        readDriveSelection([&](TDrive_Select_Serial_Setup& form) {
            const int series = seriesIndexOf(seriesId);
            ASSERT_GT(series, 0);
            form.DriveSeries_Combo->setCurrentIndex(series - 1);
            for (int i = 0; i < form.SoftwareVersion_Combo->count(); ++i)
                offered << form.SoftwareVersion_Combo->itemText(i);
        });
        return offered;
    }
};

// A summary of a series EVIL, written as the program writes one and for the
// libraries the start accepts (none: the folder is open to anyone, so the
// sample library is refused), lies in the program folder.
TEST_F(LibrarySummaryTrust, AForgedSummaryInAProgramFolderAnyoneCanWriteOffersNothing)
{
    platform::ForgetReportedFiles();                           // a start of its own
    auto answers = std::make_unique<modal::ScriptedAnswers>(); // the refused files' notes
    openShippedProgramFolder(
        {},
        [this] {
            BuildDriveDllCache();
            ASSERT_EQ(DLLFlash_Version_Count, 1);
            DLLFlash_Version_Table[1].SeriesName = QStringLiteral("EVIL");
            ASSERT_TRUE(WriteDriveDllCacheFile(DriveDllCacheFilePath(DriveDllLanguageId()), DriveDllFingerprint({}),
                                               Region_Code));
            ClearDllFlashVersionTable();
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        },
        closeFolderForTheDatabase());
    ASSERT_EQ(answers->asked().size(), 2u); // the definition file's and the library's
    for (const modal::Question& q : answers->asked())
        EXPECT_TRUE(q.text.contains(QStringLiteral("the program folder is writable by others")))
            << q.text.toStdString();
    answers.reset();
    window->show();
    const QStringList offered = offeredSeries();
    EXPECT_FALSE(offered.isEmpty());
    EXPECT_FALSE(offered.contains(QStringLiteral("EVIL"))) << offered.join(u' ').toStdString();
    EXPECT_FALSE(offered.contains(QStringLiteral("TVP"))) << offered.join(u' ').toStdString();
}

// A definition file gives parameters their Modbus addresses and defaults,
// which Write Parameters sends to a drive: from a program folder anyone can
// write, it is named with the reason at the start and its version is not offered.
TEST_F(LibrarySummaryTrust, ADefinitionFileInAProgramFolderAnyoneCanWriteIsNotOffered)
{
    platform::ForgetReportedFiles(); // a start of its own
    auto answers = std::make_unique<modal::ScriptedAnswers>();
    openShippedProgramFolder(
        {}, [this] { ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0); },
        closeFolderForTheDatabase());
    const QStringList shown = AskedTexts(*answers);
    EXPECT_TRUE(shown.contains(
        QStringLiteral("The definition file TVM_1021_ScheduledRun.KCMTVPFls was not read: the program folder is "
                       "writable by others. Only files in the program folder that no other user can change are read.")))
        << shown.join(u'\n').toStdString();
    answers.reset();
    window->show();
    const QStringList offered = offeredVersions(kTiveraMaxSeriesId);
    EXPECT_FALSE(offered.isEmpty());
    EXPECT_FALSE(offered.contains(QStringLiteral("1021 Scheduled Run"))) << offered.join(u',').toStdString();
}

} // namespace
