// Drive Selection offers the series of the drive data libraries the program
// took, never those of a library summary someone else could have written.

#include "MainWindowInput.h"
#include "ModalSequence.h"
#include "ProjectStartFixture.h"
#include "drivedata/DriveDllCache.h"
#include "drivedata/DriveDllCacheFile.h"
#include "drivedata/DriveDllCacheLocation.h"
#include "drivedata/DriveDllRead.h"
#include "model/ProgramGlobals.h"
#include "platform/ModalSeam.h"

#include <QComboBox>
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
    // The series Drive Selection offers for a new project.
    QStringList offeredSeries()
    {
        QStringList offered;
        ModalSequence dialogs;
        dialogs.then(EnterProjectInformation());
        dialogs.then([&](QWidget* w) {
            auto* form = qobject_cast<TDrive_Select_Serial_Setup*>(w);
            ASSERT_NE(form, nullptr);
            for (int i = 0; i < form->DriveSeries_Combo->count(); ++i)
                offered << form->DriveSeries_Combo->itemText(i);
            w->close();
        });
        EXPECT_TRUE(clickRibbonButton(*window, QStringLiteral("ButtonNewProject")));
        return offered;
    }
};

// A summary of a series EVIL, written as the program writes one and for the
// libraries the start accepts (none: the folder is open to anyone, so the
// sample library is refused), lies in the program folder.
TEST_F(LibrarySummaryTrust, AForgedSummaryInAProgramFolderAnyoneCanWriteOffersNothing)
{
    auto answers = std::make_unique<modal::ScriptedAnswers>(); // the refused library's note
    openShippedProgramFolder({}, [this] {
        BuildDriveDllCache();
        ASSERT_EQ(DLLFlash_Version_Count, 1);
        DLLFlash_Version_Table[1].SeriesName = QStringLiteral("EVIL");
        ASSERT_TRUE(
            WriteDriveDllCacheFile(DriveDllCacheFilePath(DriveDllLanguageId()), DriveDllFingerprint({}), Region_Code));
        ClearDllFlashVersionTable();
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    });
    ASSERT_EQ(answers->asked().size(), 1u);
    EXPECT_TRUE(answers->asked()[0].text.contains(QStringLiteral("the program folder is writable by others")))
        << answers->asked()[0].text.toStdString();
    answers.reset();
    window->show();
    const QStringList offered = offeredSeries();
    EXPECT_FALSE(offered.isEmpty());
    EXPECT_FALSE(offered.contains(QStringLiteral("EVIL"))) << offered.join(u' ').toStdString();
    EXPECT_FALSE(offered.contains(QStringLiteral("TVP"))) << offered.join(u' ').toStdString();
}

} // namespace
