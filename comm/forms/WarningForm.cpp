/*
 * Shows the drive control safety warning and reports the user's choice.
 * RegisterDriveControlWarningPresenter hooks the window into the modal question mechanism; a
 * question creates the window once, runs ShowWarningMessage and sends back the answer with the
 * state of the box. The constructor builds the text from a table inside a scroll area, and each
 * showing fits the window height to that text and the screen. BoolWarningAcknowledge carries the
 * answer from the Accept button to the caller.
 */
#include "WarningForm.h"

#include "comm/DriveControlWarning.h"
#include "platform/ModalSeam.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

// Stays null until the first warning is asked for; the same window then serves the later ones.
TWarningForm* WarningForm = nullptr;

namespace
{

// One paragraph of the warning: a bold heading and the text under it. Both are read as Latin-1, so
// characters outside that set would come out wrong.
struct WarningItem {
    const char* heading;
    const char* text;
};

const WarningItem kWarningItems[] = {
    {"Check safety before Operating the Drive and running the Motor",
     "The motor runs at a set speed when using the Run Forward or Run Reverse button. Make sure that the surrounding "
     "area is clear of any items that could interfere with the motor."},
    {"Remote Mode", "To use the drive control function the drive has to be in Remote (Auto) mode."},
    {"Assign the Emergency Stop to a multi-function input terminal",
     "In case of a communication error or interruption the motor may continue to run. When this situation occurs use "
     "\"Emergency Stop\" to stop the motor."},
    {"Only use Ctrlmate to change drive parameters",
     "If parameters (e.g. frequency units) are changed by any other source other than Ctrlmate, the motor speed can "
     "suddenly change and result in injury."},
    {"Reset the parameters to their original settings after an error",
     "In order to operate the drive and motor the Digital Operator function changes the Run and Reference source "
     "selection with the On and Off function.  When the computer shuts down or the Ctrlmate application is closed due "
     "to an error then restart the drive and check the parameters before continuing."},
    {"Recommendation",
     "Use Ctrlmate to setup the drive and perform a test run. Disconnect the motor from the load when using the Drive "
     "Control function."},
};

// The window's fixed width. showEvent computes the wrapped text height from it, so the two must
// stay in step.
constexpr int kWarningWidth = 520;

// Plain text format keeps Qt from reading anything in the text as markup. Word wrap makes the
// label's height depend on its width, which showEvent has to account for.
QLabel* wrapped(const QString& text, QWidget* parent, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

} // namespace

TWarningForm::TWarningForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WarningForm"));
    setWindowTitle(QStringLiteral("Warning"));
    // On top, without window buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    Paragraphs = new QScrollArea(this);
    Paragraphs->setFrameShape(QFrame::NoFrame);
    Paragraphs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The inner widget follows the width of the scroll area, so the labels wrap to it and no
    // horizontal scrolling is needed.
    Paragraphs->setWidgetResizable(true);
    auto* text = new QWidget(Paragraphs);
    auto* textLayout = new QVBoxLayout(text);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->addWidget(wrapped(QStringLiteral("Make sure it is safe to control the drive with the Drive Control "
                                                 "function. Please read and check the items listed below before using "
                                                 "the Drive Control function. Click Accept to continue or Cancel to "
                                                 "abort."),
                                  text));
    for (const WarningItem& item : kWarningItems) {
        textLayout->addSpacing(6);
        textLayout->addWidget(wrapped(QString::fromLatin1(item.heading), text, true));
        textLayout->addWidget(wrapped(QString::fromLatin1(item.text), text));
    }
    textLayout->addStretch(1);
    Paragraphs->setWidget(text);
    // Has to stay the first item of the outer layout: showEvent takes itemAt(0) to be the scroll
    // area.
    layout->addWidget(Paragraphs, 1);
    layout->addSpacing(8);
    cbShowWarning = new QCheckBox(QStringLiteral("Show warning when activating the Drive Control function"), this);
    cbShowWarning->setToolTip(QStringLiteral("When checked displays warning before using the digital operator"));
    layout->addWidget(cbShowWarning);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnAccept = new QPushButton(QStringLiteral("&Accept"), this);
    btnAccept->setToolTip(QStringLiteral("Continue to keypad operation."));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setToolTip(QStringLiteral("Cancel operation"));
    // Enter cancels unless another button has the focus, so the warning is not accepted by a stray
    // key press.
    btnCancel->setDefault(true);
    buttons->addWidget(btnAccept);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnAccept, &QPushButton::clicked, this, [this] {
        // Set before accept() ends the exec() in ShowWarningMessage, which returns this flag.
        // Cancel and Escape leave it false.
        BoolWarningAcknowledge = true;
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedWidth(kWarningWidth);
}

void TWarningForm::showEvent(QShowEvent* event)
{
    // Wrapped paragraphs are as tall as their width makes them, which a window
    // does not take from its layout: the window is made tall enough for all of
    // the text, as far as the screen allows.
    QLayout* outer = layout();
    const QMargins m = outer->contentsMargins();
    // The height the text needs once wrapped to the window width less the outer margins: with
    // margins of 10 on each side, 500 pixels.
    const int textHeight = Paragraphs->widget()->layout()->totalHeightForWidth(kWarningWidth - m.left() - m.right());
    // What the window needs besides the text, the same on every showing
    // whatever room the text was given the last time.
    Paragraphs->setMinimumHeight(0);
    // Drops the size hints the layout has cached, so that the next line measures with the minimum
    // height just cleared.
    outer->invalidate();
    // Total hint less the scroll area's own hint leaves the box, the buttons, the spacing and the
    // margins.
    const int rest = outer->totalSizeHint().height() - outer->itemAt(0)->sizeHint().height();
    int fits = textHeight;
    if (const QScreen* s = screen()) {
        const int frame = frameGeometry().height() - geometry().height();
        // The frame can still measure 0 before the window is on screen, so at least 40 pixels are
        // kept for it. With 700 available, a rest of 130 and a text of 600, fits becomes 700 - 40
        // - 130 = 530; the window is 660 high and the text scrolls.
        fits = std::min(fits, s->availableGeometry().height() - std::max(frame, 40) - rest);
    }
    // On a very low screen fits can turn negative; 0 then leaves just the rest of the window.
    Paragraphs->setMinimumHeight(std::max(fits, 0));
    setFixedHeight(rest + std::max(fits, 0));
    QDialog::showEvent(event);
}

bool TWarningForm::ShowWarningMessage()
{
    // The window is reused, so an earlier Accept has to be cleared before it is shown again. The
    // box likewise starts checked each time.
    BoolWarningAcknowledge = false;
    cbShowWarning->setChecked(true);
    exec();
    return BoolWarningAcknowledge;
}

void RegisterDriveControlWarningPresenter()
{
    // The handler runs for each question of this kind and blocks in exec() until the user answers.
    // As the window is built once, it keeps the parent of the first question.
    modal::registerPresenter(kDriveControlWarningKind, [](modal::Question& q) {
        if (!WarningForm)
            WarningForm = new TWarningForm(q.parent);
        const bool accepted = WarningForm->ShowWarningMessage();
        // The state of the box is reported after Cancel too, so the asker can use it whatever the
        // answer was.
        q.details.insert(kShowWarningDetail, WarningForm->cbShowWarning->isChecked());
        return accepted ? kDriveControlWarningAccepted : 0;
    });
}
