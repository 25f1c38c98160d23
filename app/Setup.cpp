#include "Setup.h"

TPSetup* PSetup = nullptr;

TPSetup::TPSetup(QWidget* parent) : QDialog(parent) {}
