#include "Setup.h"

#include "model/ProgramGlobals.h"

TPSetup* PSetup = nullptr;

TPSetup::TPSetup(QWidget* parent) : QDialog(parent)
{
    LoadOptions();
    LoadProductLinks(Program_Folder);
    RegisterSetupOptions(this);
}

TPSetup::~TPSetup()
{
    if (MutableSetupOptions() == this)
        RegisterSetupOptions(nullptr);
}

void TPSetup::LoadOptions()
{
    REGIST.setPath(kSetupKeyPath);
    REGIST.setSection(kSetupSection);
    LoadSetupOptions(*this, REGIST);
}
