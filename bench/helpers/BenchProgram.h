#pragma once
// What a benchmark of the program's own code starts with: a settings file of
// its own in a temporary folder, windows offscreen unless QT_QPA_PLATFORM
// names a platform, the build's shipped files as the program folder (when
// given, unless TVSIM_PROGRAM_FOLDER names another), the program's units set
// up and every question answered without a click.

#include "platform/ModalSeam.h"
#include "pumpmodel/UnitInitialization.h"

#include <QApplication>
#include <QTemporaryDir>
#include <optional>

template <typename Application = QApplication> class BenchProgram
{
public:
    BenchProgram(int& argc, char** argv, const char* programFolder = nullptr)
        : environment_(settings_, programFolder), app_(argc, argv)
    {
        InitializeProgramUnits();
        answers_.emplace();
    }

    modal::ScriptedAnswers& answers() { return *answers_; }

private:
    struct Environment {
        Environment(const QTemporaryDir& settings, const char* programFolder)
        {
            qputenv("TVSIM_SETTINGS", (settings.path() + "/settings.ini").toLocal8Bit());
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            if (programFolder && qEnvironmentVariableIsEmpty("TVSIM_PROGRAM_FOLDER"))
                qputenv("TVSIM_PROGRAM_FOLDER", programFolder);
        }
    };

    QTemporaryDir settings_;
    Environment environment_;
    Application app_;
    std::optional<modal::ScriptedAnswers> answers_;
};
