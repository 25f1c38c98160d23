/*
 * Edits the minimum, maximum and active switch of one scaling entry, picked by Scale_Mode and
 * Scale_Signal_Index. Showing the window copies the entry from the shared scale arrays into the
 * fields, and leaving a field turns its text into a limited number. Accept settles both fields
 * again, passes them through AcceptedScaleRange and hands the result to StoreSignalScaling. Cancel
 * only closes the window, and the next showing fills the fields afresh.
 */
#include "SignalScalingDialog.h"

#include "comm/SignalScaling.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSCALE* SCALE = nullptr;

namespace
{
const char* const kShownValue = "shownValue"; // the value a field showed last
}

TSCALE::TSCALE(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SCALE"));
    REGIST.setPath(kMonitorScaleKeyPath);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Enter maximum value to scale meter."), this));
    auto* grid = new QGridLayout;
    MinL = new QLineEdit(QStringLiteral("0"), this);
    MinL->setObjectName(QStringLiteral("MinL"));
    MinL->setToolTip(QStringLiteral("Enter minimum level"));
    MaxL = new QLineEdit(QStringLiteral("100"), this);
    MaxL->setObjectName(QStringLiteral("MaxL"));
    MaxL->setToolTip(QStringLiteral("Enter maximum level"));
    Comment = new QLabel(this);
    Comment->setObjectName(QStringLiteral("Comment"));
    grid->addWidget(new QLabel(QStringLiteral("Minimum:"), this), 0, 0);
    grid->addWidget(MinL, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Maximum:"), this), 1, 0);
    grid->addWidget(MaxL, 1, 1);
    grid->addWidget(Comment, 1, 2);
    layout->addLayout(grid);
    ScaleActive = new QCheckBox(QStringLiteral("Activate scaling"), this);
    ScaleActive->setObjectName(QStringLiteral("ScaleActive"));
    ScaleActive->setToolTip(QStringLiteral("Activate custom scaling"));
    layout->addWidget(ScaleActive);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnAccept = new QPushButton(QStringLiteral("&Accept"), this);
    btnAccept->setObjectName(QStringLiteral("btnAccept"));
    // Without this, Enter in the dialog could press a button; the same goes for Cancel below.
    btnAccept->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnAccept);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    for (QLineEdit* field : {MinL, MaxL}) {
        // Gives settleField a fallback before the first showing: 0 for MinL and 100 for MaxL, from
        // the texts set above.
        field->setProperty(kShownValue, ReadScaleText(field->text(), 0));
        field->installEventFilter(this);
        connect(field, &QLineEdit::editingFinished, this, [this, field] { settleField(field); });
    }
    connect(btnAccept, &QPushButton::clicked, this, &TSCALE::btnAcceptClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Reads through REGIST, so its key path has to be set before this call.
    LoadSignalScaling(REGIST);
}

void TSCALE::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TSCALE::FormShow()
{
    // Entries count from 1: an index of 0 or less shows entry 1, one past the end shows the last
    // entry.
    const int32_t n = std::clamp(Scale_Signal_Index, 1, kScaleEntries);
    const bool osc = Scale_Mode == kScaleModeOscilloscope;
    setWindowTitle(SignalScalingCaption(Scale_Mode, n));
    Comment->setText(SignalScalingComment(Scale_Mode));
    const double max = (osc ? Oscilloscope_Scale_Max : Monitor_Scale_Max)[n];
    const double min = (osc ? Oscilloscope_Scale_Min : Monitor_Scale_Min)[n];
    MaxL->setText(ScaleText(max));
    // Keeps the entry's own value, not the text without decimals, as the fallback for an
    // unreadable edit.
    MaxL->setProperty(kShownValue, max);
    MinL->setText(ScaleText(min));
    MinL->setProperty(kShownValue, min);
    ScaleActive->setChecked((osc ? Oscilloscope_Scale_Active : Monitor_Scale_Active)[n]);
}

double TSCALE::settleField(QLineEdit* field)
{
    // Text that cannot be read falls back to the last settled value: after 50, it brings 50 back.
    // The limited result then becomes the next fallback.
    const double value = LimitScaleValue(ReadScaleText(field->text(), field->property(kShownValue).toDouble()));
    field->setText(ScaleText(value));
    field->setProperty(kShownValue, value);
    return value;
}

bool TSCALE::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == MinL || watched == MaxL)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter only rewrites the text; the limit and the new fallback wait until the field is
        // left. Returning true keeps the key from the line edit, so it emits no editingFinished.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            auto* field = static_cast<QLineEdit*>(watched);
            const double shown = field->property(kShownValue).toDouble();
            field->setText(ScaleText(ReadScaleText(field->text(), shown)));
            return true;
        }
        const QString text = key->text();
        // Arrow keys carry no text and Backspace carries a control character, so both pass; only
        // printable characters can be refused.
        if (!text.isEmpty() && text.at(0).isPrint() && !IsScaleFieldKey(text.at(0)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TSCALE::btnAcceptClick()
{
    // Each call touches its own field only, so the order in which the two arguments are evaluated
    // does not matter.
    const TScaleRange range = AcceptedScaleRange(settleField(MinL), settleField(MaxL));
    MinL->setText(ScaleText(range.Min));
    MaxL->setText(ScaleText(range.Max));
    // Uses the same clamp as FormShow, so the entry written is the one an out-of-range index
    // displayed.
    StoreSignalScaling(REGIST, Scale_Mode, std::clamp(Scale_Signal_Index, 1, kScaleEntries), range,
                       ScaleActive->isChecked());
    accept();
}
