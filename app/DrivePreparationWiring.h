#pragma once
// Connects the drive database object's call points (DrvDatabaseCallPoints.h)
// to the parameter model and the script engine. An entry someone has set
// already is kept, so the drive loader can register itself first.

void ConnectDrivePreparationCallPoints();
