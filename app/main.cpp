#include "Setup.h"
#include "controls/AppStyle.h"
#include "model/ProgramGlobals.h"
#include "model/TranslationConstVariables.h"
#include "model/TranslationHandling.h"
#include "model/UnitInitialization.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tvsim"));
    InitializeProgramUnits();
    controls::applyApplicationStyle(app);

    TranslationHandlingForm = new TTranslationHandlingForm;
    PSetup = new TPSetup;
    TranslationFormVariables = new TTranslationFormVariables;

    QMainWindow window;
    window.setWindowTitle(strPROGRAM_NAME);
    auto* label = new QLabel(strPROGRAM_NAME, &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
