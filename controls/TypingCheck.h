#pragma once
// A line edit that takes a typed character only where its validator does not
// find the text it would then hold Invalid. The editing keys and Enter do
// their work. With a refusal handler, a pasted or dropped text goes through
// the same check (and the field's length): what the validator refuses does
// not go in, and the handler is told of it, as of a refused typed character.
// Without one, a refused character is dropped in silence and a pasted text
// stays as it is, for whoever reads the field to say why it does not read.
// A text the program sets is never checked.

#include <QString>
#include <functional>

class QLineEdit;
class QValidator;

namespace controls
{

struct TRefusedInput {
    QString Offered; // the typed character or the pasted text
    bool Pasted = false;
};
using RefusedInputHandler = std::function<void(const TRefusedInput&)>;

// Checks what is typed into Edit with Validator, which the check then owns.
void CheckTyping(QLineEdit& Edit, QValidator* Validator, RefusedInputHandler Refused = {});

} // namespace controls
