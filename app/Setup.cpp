/*
 * Loads the setup dialog's option fields from the stored settings and gives other code read access
 * to them, with the defaults until PSetup exists.
 */
#include "Setup.h"

#include "model/ProgramGlobals.h"

TPSetup* PSetup = nullptr;

TPSetup::TPSetup(QWidget* parent) : QDialog(parent)
{
    LoadOptions();
    LoadProductLinks(Program_Folder);
}

void TPSetup::LoadOptions()
{
    REGIST.setPath(kSetupKeyPath);
    REGIST.setSection(kSetupSection);
    LoadSetupOptions(*this, REGIST);
}

const TPSetupOptions& SetupOptions()
{
    static const TPSetupOptions defaults;
    return PSetup ? static_cast<const TPSetupOptions&>(*PSetup) : defaults;
}
