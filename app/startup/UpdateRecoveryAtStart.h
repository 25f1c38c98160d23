#pragma once
// The start's first step, before anything of the program folder is read: an
// update that a killed run left half installed is finished or undone
// (files/UpdateInstallation.h), and what was done or found is said on the
// standard error. When that replaced the file of the running program itself,
// this process starts again from the file now in place, with the same
// arguments, so that the program that runs is the one of the folder; that
// start then shows what was done.

#include "files/UpdateInstallation.h"

// Returns the outcome to show in a message; does not return when the program starts again.
TInterruptedUpdate RecoverInterruptedUpdateAtStart(char* argv[]);
