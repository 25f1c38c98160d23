#pragma once
// The program-wide option flags: the public fields of the options form.

#include <QDialog>
#include <cstdint>

struct TPSetupOptions {
    int32_t intDefTerminalBoardSelectionBase = 0;
    int32_t intDefTerminalBoardSelection = 1;
};

class TPSetup : public QDialog, public TPSetupOptions {
    Q_OBJECT
public:
    explicit TPSetup(QWidget* parent = nullptr);
};

// Created once at start-up; null before that.
extern TPSetup* PSetup;
