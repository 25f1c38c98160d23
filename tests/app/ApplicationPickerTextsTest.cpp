// The application pickers name their applications from the application list
// when it is open, and from the program's own texts when it is not.

#include "TestSupport.h"
#include "app/project/ApplicationPickers.h"
#include "model/ApplicationList.h"
#include "model/DatabasePassword.h"
#include "model/DriveDatabaseBuilder.h"

#include <QDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

TEST(ApplicationPickerTexts, FromTheListWhenItIsOpenElseTheProgramsOwn)
{
    const QString folder = testing_support::scratchFolder() + QStringLiteral("/pickerlist");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/list.db");
    DriveDatabaseBuildOptions plain;
    plain.programTables = false;
    plain.buildWorkingTables = false;
    QString error;
    ASSERT_TRUE(BuildDriveDatabase(
        path, kDefaultDatabasePassword,
        {{QStringLiteral("list"),
          QStringLiteral(
              "CREATE TABLE tblWizards (ID INTEGER, AppTitle TEXT, InverterID TEXT, VersionID TEXT, "
              "DescriptionShort TEXT, Description TEXT, Mode INTEGER, Pumps INTEGER, Application INTEGER);\n"
              "INSERT INTO tblWizards VALUES (1, 'Booster Set', '355', '', 'Two Pumps', 'Two drives.', 3, 2, "
              "105);\n")}},
        error, plain))
        << error.toStdString();

    TApplicationList& list = ProgramApplicationList();
    ASSERT_EQ(list.Open(path, kDefaultDatabasePassword), TApplicationList::State::Online);
    TProjectView2 lite;
    lite.FormShow();
    EXPECT_EQ(lite.ApplicationLink(105)->text(), QStringLiteral("Booster Set\nTwo Pumps"));
    EXPECT_EQ(lite.ApplicationLink(105)->toolTip(), QStringLiteral("Two drives."));
    // An application the list has no row for keeps the program's text.
    EXPECT_EQ(lite.ApplicationLink(106)->text(), QStringLiteral("Triplex Pump Application\n(3 x Tivera Lite)"));
    // The row is for the Tivera Lite: the Tivera Max picker keeps its own.
    TProjectView max;
    EXPECT_EQ(max.ApplicationLink(105)->text(), QStringLiteral("Duplex Pump Application\n(2 x Tivera Max)"));

    list.Open(folder + QStringLiteral("/none.db"), kDefaultDatabasePassword);
    ASSERT_FALSE(list.Application_DB_Online());
    lite.FormShow();
    EXPECT_EQ(lite.ApplicationLink(105)->text(), QStringLiteral("Duplex Pump Application\n(2 x Tivera Lite)"));
    EXPECT_TRUE(lite.ApplicationLink(105)->toolTip().isEmpty());
}

} // namespace
