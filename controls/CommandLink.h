#pragma once
// A label that offers one command as a link (the drive selection's "Modify"):
// it emits linkActivated() when clicked while enabled, or pressed with Enter
// or Space (KeyboardLink.h). Disabled, or inside a
// disabled widget, it shows its caption as plain text in the disabled colour,
// so it never looks live while it takes no click.

#include <QLabel>
#include <QString>

class QEvent;

namespace controls
{

class CommandLink : public QLabel
{
    Q_OBJECT
public:
    CommandLink(const QString& Caption, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showCaption();

    QString caption_;
};

} // namespace controls
