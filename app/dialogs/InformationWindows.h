#pragma once
// The program's information windows, one call each, for the main window's
// commands: options, about box, revision history, drive documentation and
// help. Each window is created once (at start-up, or on first use) over the
// main window and shown modally; help pages open at a topic.

#include <QString>

class QWidget;
class THelp;

// The Options command (the options dialog, then the database restart question).
void ShowOptionsDialog();
void ShowAboutBox();
void ShowRevisionHistory();
void ShowDriveDocumentation();
// The main window's help at a topic (GetHelp).
void ShowHelpTopic(const QString& Topic);

// The main window's help component, pointed at the program's help pages.
THelp& hlpHelp();

// Start-up, once: hyperlink labels open their links through the checked
// opener, help pages show in the help window, and the simulator windows'
// help asks for its topic.
void InstallProgramLinks();

// Creates an information window of the start-up sequence (TAboutBox,
// TREVHIS1, TDocForm); false for another form.
bool CreateInformationForm(const QString& formClass);

// The window the information windows stand over (the main window, when there is one).
QWidget* MainWindowForInformation();
