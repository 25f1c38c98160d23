// A definition file read as the program reads one: the catalogue's pass,
// then the passes that change a drive of the file's version (a Tivera Max
// 1021 with a few parameters, a selection list and monitors) and the
// monitors applied. A faulty file is told through the error dialog (answered
// with OK); whatever the file holds, the drive keeps lists whose entries
// exist and stay within their bounds.

#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "common/DefinitionFileDrive.h"
#include "drivedata/DefinitionFileLoader.h"
#include "model/Catalogue.h"
#include "model/DriveRecords.h"
#include "model/ProgramGlobals.h"
#include "platform/ModalSeam.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

namespace fuzz
{

namespace
{

// Drive 1 of series TVM, software 1021 defined by the file at Path.
class DefinitionDrive : public DefinitionFileDrive
{
public:
    explicit DefinitionDrive(const QString& Path)
    {
        defineVersion(QStringLiteral("TVM"), 1021, Path);
        PRM_Rec& list = addParameter(QStringLiteral("P2-01"), 0, QStringLiteral("CAL_P2-01\r\nENDCAL"));
        for (int32_t k = 1; k <= 3; ++k) {
            list.Selections.SelectionData[k].SetValue(k - 1);
            list.Selections.SelectionStrArray[k].SetValue(QStringLiteral("Choice %1").arg(k));
            list.Selections.ControlDisplay[k].SetValue(QStringLiteral("5555"));
        }
        list.Selections.Total_Selections.SetValue(3);
        addParameter(QStringLiteral("P2-03"));
        addParameter(QStringLiteral("b1-01"), 0, QStringLiteral("CAL_b1-01\r\nSET P2-03.VAL = 1\r\nENDCAL"));
        addMonitor(QStringLiteral("U1-01"));
        addMonitor(QStringLiteral("U5-01"));
    }

    // Every counted entry exists and the counts keep to their bounds.
    static bool Consistent()
    {
        const Drive_Prm_Array& d = DriveRecord(1);
        if (d.Number_of_Parameters < 0 || d.Number_of_Parameters > kMaxParameters || d.Number_of_Monitors < 0 ||
            d.Number_of_Monitors > kMaxMonitors)
            return false;
        for (int32_t i = 1; i <= d.Number_of_Parameters; ++i) {
            const PRM_Rec* p = d.Parameters[i];
            if (!p)
                return false;
            const int32_t selections = p->Selections.Total_Selections.Value();
            if (selections < 0 || selections > kMaxSelections)
                return false;
        }
        for (int32_t i = 1; i <= d.Number_of_Monitors; ++i)
            if (!d.Monitors[i])
                return false;
        return Custom_Monitor_Count >= 0 && Custom_Monitor_Count <= kMaxCustomMonitorCases &&
               Custom_Selection_Count >= 0 && Custom_Selection_Count <= kMaxCustomSelectionCases &&
               Custom_Script_Count >= 0 && Custom_Script_Count <= kMaxCustomScripts && Custom_Control_Mode_Count >= 0 &&
               Custom_Control_Mode_Count <= kMaxCustomControlModeCases && Custom_Init_Mode_Count >= 0 &&
               Custom_Init_Mode_Count <= kMaxCustomInitModeCases;
    }
};

} // namespace

void DefinitionFile(const uint8_t* data, std::size_t size)
{
    const QString path = ScratchFolder() + QStringLiteral("/fuzz.KCMTVPFls");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    {
        modal::ScriptedAnswers answers; // every error dialog answered with OK
        // The catalogue's scan reads the header and modes without a drive.
        Reset_Custom_Definition_Tables();
        Load_Definition_File(path, Project_Network, 0, 0);
        DefinitionDrive drive(path);
        if (Load_Definition_File(path, Project_Network, 0, 1)) {
            Load_Definition_File(path, Project_Network, 1, 1);
            Require(DefinitionDrive::Consistent());
            if (Load_Definition_File(path, Project_Network, 2, 1))
                Apply_Custom_Definitions(1);
        }
        Require(DefinitionDrive::Consistent());
    }
    // OK is the answer: the loader never asks the program to end.
    Require(QCoreApplication::instance()->findChild<QTimer*>(QStringLiteral("DefinitionFileAbort")) == nullptr);
}

} // namespace fuzz
