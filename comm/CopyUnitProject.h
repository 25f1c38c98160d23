#pragma once
// A project drive and the copy unit's parameter image: the drive updated
// from an image (its drive changed to the image's where they differ, then
// the image's values stored through the set-value path), and which of a
// drive's parameters go into an image written to the copy unit.

#include <QByteArray>
#include <cstdint>

// The 1-based index of the first parameter of the drive that is visible, has
// a register, is shown for the drive's control method and sits at Register; -1 when none.
int32_t Find_Parameter_By_Register(int32_t Drive_Record, uint16_t Register);

// Updates project drive Drive_Record from the image ZendraData (Mode is not
// used). True when the drive was made the image's drive and its values were
// stored; the project's information then reads "Zendra Project". False,
// with nothing of the project's name or information touched, when the image
// is unreadable, names a drive the catalogue does not know, the user keeps
// the project's drive, the drive could not be changed, or no entry names a
// parameter of the drive. A stored value the parameter's range or list
// refuses is not taken: the parameter keeps its value, and one warning names
// each such parameter with the stored value and what the project keeps.
bool Read_Project_From_Zendra(int32_t Drive_Record, int32_t Mode, const QByteArray& ZendraData);

// Whether parameter Index of the drive goes into a copy-unit image: visible,
// with a register, not the control method or model selection, and its value
// shown otherwise than its default.
bool CopyUnitParameterQualifies(int32_t Drive_Record, int32_t Index);
