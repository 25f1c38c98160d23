#pragma once
// What the parameter editors say about a value field's input they do not
// take as it stands: a typed character or pasted text that forms no number,
// a value outside the parameter's range at a save, and a value that leaving
// the field brought to the nearer limit. Each names the parameter's range.

#include "controls/TypingCheck.h"
#include "model/DriveRecords.h"

#include <QString>
#include <cstdint>

class QLineEdit;
class QWidget;

// "P1-02 Acceleration Time takes a number from 0.0 to 600.0 s; it keeps 10.0 s."
// (with " or an entry of its list" for a list that takes typing).
QString ParameterRangeDetails(int32_t Drive_Record, const PRM_Rec& P, bool OrListEntry = false);

// Tells that a value field did not take a typed character or a pasted text.
void TellRefusedInput(int32_t Drive_Record, const PRM_Rec& P, const controls::TRefusedInput& Refused, QWidget* Parent);

// Tells that Typed, read through a set-value Result of 1 (below the minimum)
// or 2 (above the maximum), is not taken.
void TellValueOutOfRange(int32_t Drive_Record, const PRM_Rec& P, const QString& Typed, int32_t Result, QWidget* Parent);

// The check of a value field that is being left: normalises its text through
// the parameter's display; a value outside the range becomes the nearer limit
// and says so. With ClampAllowed false (the field was left by the mouse, for a
// button that reads it) a value outside the range is left as typed, for the
// save to refuse. A text that does not read is left as typed.
void CheckLeftValueField(int32_t Drive_Record, PRM_Rec& P, QLineEdit& Field, bool ClampAllowed, QWidget* Parent);
