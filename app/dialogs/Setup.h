#pragma once
// The options form. Its public fields are the program-wide option flags
// (TPSetupOptions); creating it loads them from the settings, so they are
// valid from then on. Other windows read and write values of the same key
// through its REGIST.

#include "model/SetupOptions.h"
#include "model/uReg.h"

#include <QDialog>

class TPSetup : public QDialog, public TPSetupOptions
{
    Q_OBJECT
public:
    explicit TPSetup(QWidget* parent = nullptr);
    ~TPSetup() override;

    // Reloads every option from the settings, as the creation does (also
    // after the dialog's Accept). The creation also reads the product links.
    void LoadOptions();

    TReg REGIST;
};

// Created once at start-up; null before that.
extern TPSetup* PSetup;
