#include "ProjectFileServices.h"

#include "drivedata/DriveDllBinding.h"

TProjectFileServices Default_Project_File_Services()
{
    TProjectFileServices s;
    s.FreeDriveDll = [] { FreeDriveDll(); };
    return s;
}

TProjectFileServices Project_File_Services = Default_Project_File_Services();
std::function<QStringList()> Project_File_Monitor_Lines;
