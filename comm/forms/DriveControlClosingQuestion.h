#pragma once
// The box that asks, as the drive control window closes, whether a motor
// running under the PC's control is stopped (the default, also for Escape
// and the close box) or left running. It answers the questions of
// comm/DriveControlClosing.h.

void RegisterDriveControlClosingPresenter();
