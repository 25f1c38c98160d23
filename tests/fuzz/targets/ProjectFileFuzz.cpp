// A project file opened as the program opens one, over the small catalogue
// and drive of the project file tests. A file that cannot be read leaves the
// open project as it was.

#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "files/ProjectFileFixture.h"
#include "platform/ModalSeam.h"

#include <QFile>

namespace fuzz
{

void ProjectFile(const uint8_t* data, std::size_t size)
{
    const QString folder = ScratchFolder();
    const QString path = folder + QStringLiteral("/fuzz.KTVSIMProj");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const QString savedTemp = Temp_Folder;
    Temp_Folder = folder;
    {
        project_fixture::ProjectFileFixture fixture;
        fixture.openDrive();
        Project_Network.Project_Name = QStringLiteral("open project");
        modal::ScriptedAnswers answers;
        if (!Open_Project_File(path)) {
            Require(Project_Network.Project_Name == QStringLiteral("open project"));
            Require(Project_Network.Number_of_Drives_On_Network == 1);
        }
    }
    Temp_Folder = savedTemp;
}

} // namespace fuzz
