#pragma once
// The drive link the main window and the parameter editor work through.
// The communication setup window that owns the link registers it; tests
// register a link joined to a test drive. Null while there is none.

class TDriveLink;

void SetProgramDriveLink(TDriveLink* Link);
TDriveLink* ProgramDriveLink();
