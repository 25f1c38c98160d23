#pragma once
// The numeric keypad dialog: touch-sized keys over the keypad logic. It
// answers the modal seam's "keypad" questions while it exists.

#include <QDialog>

class QLabel;
class QLineEdit;
class QToolButton;
class TKeypadLogic;
class TNumberValidator;
namespace controls
{
class ScrollingSheet;
}

class TKeypad : public QDialog
{
    Q_OBJECT
public:
    explicit TKeypad(QWidget* parent = nullptr);
    ~TKeypad() override;

    // Shows the dialog modally on the logic's entry; the logic's result is
    // valid when it returns.
    void Present(TKeypadLogic& Logic);

    // The window's scrolled area and the sheet of the design size that holds the keys.
    controls::ScrollingSheet* Scroller = nullptr;
    QWidget* Sheet = nullptr;
    QLabel* Title = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Range_Label = nullptr;
    QLineEdit* VALUE_ENTRY = nullptr;
    QToolButton* DecimalKey = nullptr;
    QToolButton* btnPlusMin = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* cancel_button = nullptr;
    QToolButton* btnClear = nullptr;
    QToolButton* Enterbutton = nullptr;

    // Showing sizes the window to the room its screen has.
    void setVisible(bool visible) override;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* addKey(const QString& name, const QString& caption, int x, int y, int w, int h);
    void apply(void (TKeypadLogic::*action)());
    void sync();
    void closeWhenDone();

    TKeypadLogic* logic_ = nullptr;
    TNumberValidator* entryCheck_ = nullptr; // what the entry lets be typed, by the presented logic
};

// The keypad dialog created at start-up.
extern TKeypad* Keypad;
