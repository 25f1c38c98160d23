#pragma once
// A line edit that takes a typed character only where its validator does not
// find the text it would then hold Invalid. Only typing is checked: the
// editing keys and Enter do their work, and a pasted text or one the program
// sets stays as it is, for whoever reads the field to say why it does not read.

class QLineEdit;
class QValidator;

namespace controls
{

// Checks what is typed into Edit with Validator, which the check then owns.
void CheckTyping(QLineEdit& Edit, QValidator* Validator);

} // namespace controls
