#pragma once
// Every file dialog of the program is set up here before it lists anything:
// Qt's own dialog, whose list tells each entry's icon and type from its name
// and what stat(2) says alone. No listed file is ever opened to sniff its
// content, so a pipe or a device in a folder (or a name another user swaps
// between a regular file and a pipe) cannot stop the window.

class QFileDialog;

// Sets up a dialog the program makes itself; call it before the dialog lists
// or selects anything.
void PrepareFileDialog(QFileDialog& dialog);

// Sets up the file dialogs Qt opens itself (the print dialog's output file)
// as they are first shown. Start-up calls it once the application exists.
void PrepareFileDialogsQtOpens();
