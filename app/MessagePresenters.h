#pragma once
// The dialogs that answer the start-up's and the main window's questions on
// the modal seam: information boxes, confirmations and the error box of an
// unhandled exception.

void RegisterStartupPresenters();
