#pragma once
// The program's style sheet on the whole application while it lives, as the
// program applies it: windows are measured in the fonts a user sees. For the
// tests of windows (header only: it needs Qt Widgets).

#include "controls/AppStyle.h"

#include <QApplication>

struct ProgramStyleSheet {
    ProgramStyleSheet() { qApp->setStyleSheet(controls::applicationStyleSheet()); }
    ~ProgramStyleSheet() { qApp->setStyleSheet(QString()); }
    ProgramStyleSheet(const ProgramStyleSheet&) = delete;
    ProgramStyleSheet& operator=(const ProgramStyleSheet&) = delete;
};
