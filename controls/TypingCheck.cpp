#include "TypingCheck.h"

#include "LineEditTyping.h"
#include "TypedKey.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QValidator>

namespace controls
{
namespace
{

class TypingCheckFilter : public QObject
{
public:
    TypingCheckFilter(QLineEdit& edit, QValidator* validator) : QObject(&edit), edit_(edit), validator_(validator)
    {
        validator_->setParent(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &edit_ && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (TypesCharacter(*key)) {
                QString text = TextAfterTyping(edit_, key->text());
                int position = static_cast<int>(
                    (edit_.hasSelectedText() ? edit_.selectionStart() : edit_.cursorPosition()) + key->text().size());
                if (validator_->validate(text, position) == QValidator::Invalid)
                    return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit& edit_;
    QValidator* validator_;
};

} // namespace

void CheckTyping(QLineEdit& Edit, QValidator* Validator)
{
    Edit.installEventFilter(new TypingCheckFilter(Edit, Validator));
}

} // namespace controls
