/*
 * Puts touch keys and a text field in front of a TKeypadLogic, which holds the entry and takes the
 * decisions. A modal question brings the logic in; Present keeps a pointer to it while the dialog
 * runs, and outside that time the pointer is null, so the handlers test it first. Key presses
 * change the logic and sync copies the result back to the widgets, while typed text goes straight
 * from the field to the logic. When the logic asks to close, the dialog ends and the presenter
 * reports whether a value was accepted.
 */
#include "Keypad.h"

#include "KeypadLogic.h"
#include "controls/ScrollingSheet.h"
#include "controls/TypingCheck.h"
#include "model/NumberValidator.h"
#include "platform/ModalSeam.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <any>

TKeypad* Keypad = nullptr;

namespace
{

// Three keys, two gaps and a margin on each side fill the width: 11 + 3 * 100 + 2 * 8 + 11 = 338.
constexpr int kKeypadWidth = 338;
constexpr int kKeypadHeight = 618;
constexpr int kKeyWidth = 100;
constexpr int kKeyHeight = 90;
constexpr int kGap = 8;
constexpr int kLeft = 11;

// The picture of the delete key: a back arrow with a cross.
QIcon DeleteIcon()
{
    QPixmap pixmap(48, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The outline starts at the arrow's tip on the left, and closing the path draws the last
    // slanted edge back to it.
    shape.moveTo(2, 16);
    shape.lineTo(14, 3);
    shape.lineTo(45, 3);
    shape.lineTo(45, 29);
    shape.lineTo(14, 29);
    shape.closeSubpath();
    p.setPen(QPen(QColor(0x2b, 0x33, 0x3b), 2.5));
    p.setBrush(QColor(0xf4, 0xf6, 0xf8));
    p.drawPath(shape);
    p.setPen(QPen(QColor(0xd3, 0x2f, 0x2f), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(22, 10, 36, 22);
    p.drawLine(36, 10, 22, 22);
    return QIcon(pixmap);
}

// The rules select widgets by object name, so renaming a key or label in the constructor loses its
// style. The id rules outrank the plain QToolButton rule, which is how the three word keys get the
// smaller font.
const char* kKeypadStyle = R"(
TKeypad { background: white; }
QLabel#Title { font-size: 17px; font-weight: bold; color: #1d2329; }
QLabel#Label2, QLabel#Range_Label { font-size: 14px; color: #1d2329; }
QLineEdit#VALUE_ENTRY { font-size: 26px; font-weight: bold; padding: 2px 8px; border: 2px solid #7d8a96;
    border-radius: 6px; background: #fbfbf8; color: #1d2329; }
QToolButton { font-size: 30px; font-weight: bold; color: #1d2329; border: 1px solid #7d8a96; border-radius: 8px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d9dfe4); }
QToolButton:pressed { background: #c3ccd4; }
QToolButton:disabled { color: #b8c0c7; background: #eef1f3; border-color: #cfd5da; }
QToolButton#cancel_button, QToolButton#btnClear, QToolButton#Enterbutton { font-size: 18px; }
QToolButton#Enterbutton { color: white; border-color: #1c7a36;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #43b35e, stop:1 #238a3f); }
QToolButton#Enterbutton:pressed { background: #1c7a36; }
QToolButton#btnClear { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffe7a3, stop:1 #f3c64e); }
)";

} // namespace

TKeypad::TKeypad(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Keypad"));
    setWindowTitle(QStringLiteral("Keypad"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The keys lie on a sheet of the design size, which scrolls on a screen too small for it.
    Scroller = new controls::ScrollingSheet(QSize(kKeypadWidth, kKeypadHeight), this);
    Sheet = Scroller->Sheet();
    setFixedSize(kKeypadWidth, kKeypadHeight);
    setStyleSheet(QString::fromLatin1(kKeypadStyle));

    Title = new QLabel(Sheet);
    Title->setObjectName(QStringLiteral("Title"));
    Title->setWordWrap(true);
    Title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Title->setGeometry(kLeft, 6, kKeypadWidth - 2 * kLeft, 52);
    Label2 = new QLabel(QStringLiteral("Range:"), Sheet);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(kLeft, 60, 56, 22);
    Range_Label = new QLabel(Sheet);
    Range_Label->setObjectName(QStringLiteral("Range_Label"));
    Range_Label->setGeometry(kLeft + 58, 60, kKeypadWidth - 2 * kLeft - 58, 22);

    VALUE_ENTRY = new QLineEdit(Sheet);
    VALUE_ENTRY->setObjectName(QStringLiteral("VALUE_ENTRY"));
    // The same limit that KEYClick applies, so typing and touch keys fill the entry equally far.
    VALUE_ENTRY->setMaxLength(keypad::kMaxEntryLength);
    VALUE_ENTRY->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    VALUE_ENTRY->setGeometry(kLeft, 88, 2 * kKeyWidth + kGap + 30, 46);
    VALUE_ENTRY->installEventFilter(this);
    // Starts with default rules; Present sets those of the logic it shows.
    entryCheck_ = new TNumberValidator(TNumberEntryRules{});
    controls::CheckTyping(*VALUE_ENTRY, entryCheck_);
    // textEdited reports the user's edits but not setText, so the text written by sync does not
    // come back here.
    connect(VALUE_ENTRY, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (logic_)
            logic_->SetEntry(text);
    });
    // The entry ends at 11 + 238 = 249; the delete key starts 8 further on, at 257, and its width
    // of 70 reaches the right margin.
    const int deleteX = kLeft + 2 * kKeyWidth + kGap + 38;
    btnDelete = addKey(QStringLiteral("btnDelete"), QString(), deleteX, 88, kKeypadWidth - kLeft - deleteX, 46);
    btnDelete->setIcon(DeleteIcon());
    btnDelete->setIconSize(QSize(48, 32));
    btnDelete->setToolTip(QStringLiteral("Delete"));
    connect(btnDelete, &QToolButton::clicked, this, [this] { apply(&TKeypadLogic::btnDeleteClick); });

    // Digit keys in calculator order.
    struct Digit {
        const char* name;
        const char* caption;
        int column;
        int row;
    };
    // The caption decides what a key types, not its object name: Quantity_pre10 enters 4.
    static const Digit digits[] = {
        {"KEY7", "7", 0, 0},           {"SpeedButton2", "8", 1, 0},
        {"SpeedButton3", "9", 2, 0},   {"Quantity_pre10", "4", 0, 1},
        {"Quantity_pre20", "5", 1, 1}, {"Quantity_pre50", "6", 2, 1},
        {"Quantity_pre1", "1", 0, 2},  {"Quantity_pre2", "2", 1, 2},
        {"Quantity_pre5", "3", 2, 2},  {"Quantity_pre100", "0", 0, 3},
    };
    // The entry ends at 88 + 46 = 134, and one gap follows.
    const int top = 142;
    auto x = [](int column) { return kLeft + column * (kKeyWidth + kGap); };
    auto y = [top](int row) { return top + row * (kKeyHeight + kGap); };
    for (const Digit& d : digits) {
        QToolButton* key = addKey(QString::fromLatin1(d.name), QString::fromLatin1(d.caption), x(d.column), y(d.row),
                                  kKeyWidth, kKeyHeight);
        // Digits go through KEYClick, which does not request closing, so a sync is enough here.
        connect(key, &QToolButton::clicked, this, [this, key] {
            if (!logic_)
                return;
            logic_->KEYClick(key->text());
            sync();
        });
    }
    DecimalKey = addKey(QStringLiteral("DecimalKey"), QStringLiteral("."), x(1), y(3), kKeyWidth, kKeyHeight);
    connect(DecimalKey, &QToolButton::clicked, this, [this] {
        if (!logic_)
            return;
        // Passes the logic's own caption, because KEYClick recognises the separator by comparing
        // with it. The "." given above is replaced at the first sync.
        logic_->KEYClick(logic_->DecimalCaption);
        sync();
    });
    btnPlusMin = addKey(QStringLiteral("btnPlusMin"), QStringLiteral("-/+"), x(2), y(3), kKeyWidth, kKeyHeight);
    connect(btnPlusMin, &QToolButton::clicked, this, [this] { apply(&TKeypadLogic::btnPlusMinClick); });

    // Row 4 starts at 142 + 4 * 98 = 534, which leaves a height of 76 above the lower margin of 8.
    const int bottom = y(4);
    const int bottomHeight = kKeypadHeight - bottom - 8;
    cancel_button =
        addKey(QStringLiteral("cancel_button"), QStringLiteral("&Close"), x(0), bottom, kKeyWidth, bottomHeight);
    connect(cancel_button, &QToolButton::clicked, this, [this] { apply(&TKeypadLogic::cancel_buttonClick); });
    btnClear = addKey(QStringLiteral("btnClear"), QStringLiteral("CLEAR"), x(1), bottom, kKeyWidth, bottomHeight);
    connect(btnClear, &QToolButton::clicked, this, [this] { apply(&TKeypadLogic::btnClearClick); });
    Enterbutton =
        addKey(QStringLiteral("Enterbutton"), QStringLiteral("&ENTER"), x(2), bottom, kKeyWidth, bottomHeight);
    connect(Enterbutton, &QToolButton::clicked, this, [this] { apply(&TKeypadLogic::EnterbuttonClick); });

    // The lambda captures this dialog, so the registration must not outlive it; the destructor
    // removes it. A payload of another type, or a null logic, is answered with 0 and nothing is
    // shown.
    modal::registerPresenter(keypad::kQuestionKind, [this](modal::Question& question) {
        auto** logic = std::any_cast<TKeypadLogic*>(&question.payload);
        if (!logic || !*logic)
            return 0;
        Present(**logic);
        return (*logic)->boolKeypadAccept ? 1 : 0;
    });
}

TKeypad::~TKeypad()
{
    modal::unregisterPresenter(keypad::kQuestionKind);
    if (Keypad == this)
        Keypad = nullptr;
}

QToolButton* TKeypad::addKey(const QString& name, const QString& caption, int x, int y, int w, int h)
{
    auto* key = new QToolButton(Sheet);
    key->setObjectName(name);
    key->setText(caption);
    key->setGeometry(x, y, w, h);
    // Touch keys take no focus, so the entry keeps it and keyboard typing can go on between key
    // presses.
    key->setFocusPolicy(Qt::NoFocus);
    return key;
}

// The logic must stay alive until exec returns. Rules and texts are set before the dialog appears,
// and the pointer is dropped afterwards so that later signals find no logic.
void TKeypad::Present(TKeypadLogic& Logic)
{
    logic_ = &Logic;
    entryCheck_->SetRules(Logic.EntryRules());
    sync();
    VALUE_ENTRY->setFocus();
    VALUE_ENTRY->deselect();
    exec();
    logic_ = nullptr;
}

void TKeypad::setVisible(bool visible)
{
    // Fits the window just on the change from hidden to visible, before it appears; repeated calls
    // leave the size alone.
    if (visible && !isVisible())
        Scroller->FitWindow();
    QDialog::setVisible(visible);
}

// Runs one logic action, shows its effect and then closes if the action asked for it. ENTER on a
// bad or too small entry makes no such request, so the dialog stays open.
void TKeypad::apply(void (TKeypadLogic::*action)())
{
    if (!logic_)
        return;
    (logic_->*action)();
    sync();
    closeWhenDone();
}

void TKeypad::closeWhenDone()
{
    // done ends the exec call in Present.
    if (logic_ && logic_->CloseRequested)
        done(logic_->boolKeypadAccept ? QDialog::Accepted : QDialog::Rejected);
}

void TKeypad::sync()
{
    if (!logic_)
        return;
    Title->setText(logic_->Title);
    Range_Label->setText(logic_->RangeText);
    // setText moves the cursor to the end and clears the undo history, so it is skipped when the
    // text already agrees.
    if (VALUE_ENTRY->text() != logic_->Entry)
        VALUE_ENTRY->setText(logic_->Entry);
    DecimalKey->setText(logic_->DecimalCaption);
    DecimalKey->setEnabled(logic_->DecimalKeyEnabled);
    btnPlusMin->setText(logic_->SignCaption);
    btnPlusMin->setEnabled(logic_->SignKeyEnabled);
}

void TKeypad::reject()
{
    // Escape and the title bar's close button leave as Close does.
    if (logic_) {
        // Clears the accept flag in the logic first, since the presenter's answer comes from that
        // flag and not from the dialog's result.
        logic_->cancel_buttonClick();
        done(QDialog::Rejected);
        return;
    }
    QDialog::reject();
}

bool TKeypad::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == VALUE_ENTRY && event->type() == QEvent::FocusIn) {
        // Typing goes on after the shown value: nothing stays selected.
        QTimer::singleShot(0, VALUE_ENTRY, [entry = VALUE_ENTRY] {
            entry->deselect();
            entry->end(false);
        });
    }
    if (watched == VALUE_ENTRY && event->type() == QEvent::KeyPress && logic_) {
        // Enter is ENTER; the typing check drops the typed characters that
        // form no number; Escape (Close), Tab and the editing keys do their work.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Keys such as the arrows carry no text and go on to the line edit. Pass and Drop are
        // treated alike here; just Enter is acted on.
        if (!text.isEmpty() && logic_->VALUE_ENTRYKeyPress(text[0]) == TKeypadLogic::TKeyAction::Enter) {
            apply(&TKeypadLogic::EnterbuttonClick);
            // Consumes the key, so neither the line edit nor the dialog handles Enter a second
            // time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
