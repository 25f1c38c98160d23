#pragma once
// A pause that keeps the window responsive: an event loop that ends after the
// given time. Never a sleep on the GUI thread.

#include <cstdint>

void PauseProcessingEvents(int32_t Milliseconds);
// Lets pending window events run once (nothing without an application).
void ProcessPendingEvents();
