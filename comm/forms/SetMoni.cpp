/*
 * Lets the user choose the style, colours and time span of the meter numbered by the global
 * Meter_Selected. Showing the dialog loads that meter's entries from the shared Meter_ arrays into
 * the radio buttons and lists; Accept writes them back, while reject puts back the type held when
 * the dialog was shown. Sample meters with fixed values show each style, follow the chosen colours
 * and act as click targets for their radio buttons. Meter_Selected must stay the same between
 * showing and closing, since each step reads it afresh.
 */
#include "SetMoni.h"

#include "comm/MeterSettings.h"
#include "controls/DialGauge.h"
#include "controls/LedBar.h"
#include "controls/SevenSegmentDisplay.h"
#include "controls/SlidingScale.h"
#include "controls/StripChart.h"

#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

TSetMoni* SetMoni = nullptr;

namespace
{

QComboBox* listOf(const QStringList& items, const QString& name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}

// Selects entry index, limited to limit; an index without an entry selects nothing.
void selectLimited(QComboBox* list, int32_t index, int32_t limit)
{
    // Index 7 with limit 4 selects entry 4; -1 selects nothing, and so does entry 4 in a list of
    // only three.
    const int32_t i = std::min(index, limit);
    list->setCurrentIndex(i >= 0 && i < list->count() ? i : -1);
}

} // namespace

TSetMoni::TSetMoni(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SetMoni"));
    setWindowTitle(QStringLiteral("Meter Selection"));
    auto* layout = new QVBoxLayout(this);
    auto* samples = new QGridLayout;
    samples->setHorizontalSpacing(14);

    SampleGauge = new controls::DialGauge(this);
    SampleGauge->setObjectName(QStringLiteral("SampleGauge"));
    SampleGauge->setRange(0, 100);
    SampleGauge->setValue(62);
    SampleGauge->setShowPeakNeedle(true);
    SampleGauge->setPeakValue(78);
    SampleGauge->setFixedSize(150, 150);
    rbGauge = new QRadioButton(QStringLiteral("Angular Gauge"), this);
    rbGauge->setObjectName(QStringLiteral("rbGauge"));

    SampleScale = new controls::SlidingScale(this);
    SampleScale->setObjectName(QStringLiteral("SampleScale"));
    SampleScale->setRange(0, 100);
    SampleScale->setValue(45);
    SampleScale->setFixedSize(80, 150);
    rbSlidingScale = new QRadioButton(QStringLiteral("Sliding Scale"), this);
    rbSlidingScale->setObjectName(QStringLiteral("rbSlidingScale"));

    SampleChart = new controls::StripChart(this);
    SampleChart->setObjectName(QStringLiteral("SampleChart"));
    SampleChart->setShowLegend(false);
    SampleChart->setTimeSpan(10);
    SampleChart->setFixedSize(220, 150);
    SampleChart->addChannel(QStringLiteral("Signal"), MeterSignalColor(0));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    SampleChart->setTimeWindow(now - 10000);
    // 41 points, 250 ms apart, run from 10 seconds ago up to now (40 x 250 = 10000) and fill the
    // 10 second span. The sine swings between 20 and 80.
    for (int i = 0; i <= 40; ++i)
        SampleChart->addPoint(0, now - 10000 + i * 250, 50 + 30 * std::sin(i / 5.0));
    rbTrender = new QRadioButton(QStringLiteral("Trender"), this);
    rbTrender->setObjectName(QStringLiteral("rbTrender"));

    auto* led = new QWidget(this);
    auto* ledLayout = new QVBoxLayout(led);
    ledLayout->setContentsMargins(0, 0, 0, 0);
    SampleDigits = new controls::SevenSegmentDisplay(led);
    SampleDigits->setObjectName(QStringLiteral("SampleDigits"));
    SampleDigits->setDigitCount(5);
    SampleDigits->setDecimals(1);
    SampleDigits->setValue(48.5);
    SampleDigits->setFixedSize(150, 56);
    SampleBar = new controls::LedBar(led);
    SampleBar->setObjectName(QStringLiteral("SampleBar"));
    SampleBar->setOrientation(Qt::Horizontal);
    SampleBar->setRange(0, 100);
    SampleBar->setValue(68);
    // On the 0 to 100 range the warning starts at 50 and the alarm at 75, so the sample value 68
    // lies between them.
    SampleBar->setWarningFraction(0.5);
    SampleBar->setAlarmFraction(0.75);
    SampleBar->setFixedSize(150, 18);
    ledLayout->addWidget(SampleDigits);
    ledLayout->addWidget(SampleBar);
    ledLayout->addStretch(1);
    rbLedDisplay = new QRadioButton(QStringLiteral("LED Display"), this);
    rbLedDisplay->setObjectName(QStringLiteral("rbLedDisplay"));

    samples->addWidget(SampleGauge, 0, 0, Qt::AlignCenter);
    samples->addWidget(SampleScale, 0, 1, Qt::AlignCenter);
    samples->addWidget(SampleChart, 0, 2, Qt::AlignCenter);
    samples->addWidget(led, 0, 3, Qt::AlignCenter);
    samples->addWidget(rbGauge, 1, 0, Qt::AlignCenter);
    samples->addWidget(rbSlidingScale, 1, 1, Qt::AlignCenter);
    samples->addWidget(rbTrender, 1, 2, Qt::AlignCenter);
    samples->addWidget(rbLedDisplay, 1, 3, Qt::AlignCenter);

    auto* trenderOptions = new QGridLayout;
    trenderOptions->addWidget(new QLabel(QStringLiteral("Color:"), this), 0, 0);
    cbSignalColor = listOf(MeterSignalColorNames(), QStringLiteral("cbSignalColor"), this);
    trenderOptions->addWidget(cbSignalColor, 0, 1);
    ColorDot = new QToolButton(this);
    ColorDot->setObjectName(QStringLiteral("ColorDot"));
    ColorDot->setToolTip(QStringLiteral("Press here to change color"));
    ColorDot->setFixedSize(18, 18);
    ColorDot->setAutoRaise(true);
    trenderOptions->addWidget(ColorDot, 0, 2);
    trenderOptions->addWidget(new QLabel(QStringLiteral("Time Span:"), this), 1, 0);
    cbTimeSpan = listOf(MeterTimeSpanTexts(), QStringLiteral("cbTimeSpan"), this);
    trenderOptions->addWidget(cbTimeSpan, 1, 1, 1, 2);
    samples->addLayout(trenderOptions, 2, 2, Qt::AlignTop | Qt::AlignHCenter);

    auto* ledOptions = new QHBoxLayout;
    ledOptions->addWidget(new QLabel(QStringLiteral("LED Color:"), this));
    cbLedColor = listOf(MeterLedColorNames(), QStringLiteral("cbLedColor"), this);
    ledOptions->addWidget(cbLedColor);
    samples->addLayout(ledOptions, 2, 3, Qt::AlignTop | Qt::AlignHCenter);
    layout->addLayout(samples);

    layout->addSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("Select meter then press accept."), this));
    auto* note = new QLabel(
        QStringLiteral("Note: All meters use automatic scaling during operation unless manual scaling is active."),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnAccept = new QPushButton(QStringLiteral("&Accept"), this);
    btnAccept->setObjectName(QStringLiteral("btnAccept"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnAccept);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(btnAccept, &QPushButton::clicked, this, &TSetMoni::btnAcceptClick);
    connect(btnCancel, &QPushButton::clicked, this, &TSetMoni::btnCancelClick);
    // activated comes only from the user's own choice, not from setCurrentIndex, so FormShow can
    // fill the lists without switching the meter type. Choosing a colour picks the LED display
    // along with it.
    connect(cbLedColor, &QComboBox::activated, this, [this] {
        rbLedDisplay->setChecked(true);
        recolourLedSample();
    });
    connect(cbSignalColor, &QComboBox::activated, this, [this] {
        rbTrender->setChecked(true);
        recolourDot();
    });
    connect(ColorDot, &QToolButton::clicked, cbSignalColor, &QComboBox::showPopup);
    // The samples are not buttons, so eventFilter turns a click on one into a choice of its type.
    for (QWidget* sample :
         std::initializer_list<QWidget*>{SampleGauge, SampleScale, SampleChart, SampleDigits, SampleBar})
        sample->installEventFilter(this);
}

// An unknown type falls back to the angular gauge, as CheckedType does when none of the other
// three is checked. The two mappings must be kept in step.
QRadioButton* TSetMoni::radioOf(int32_t type) const
{
    switch (type) {
    case kMeterSlidingScale:
        return rbSlidingScale;
    case kMeterLedDisplay:
        return rbLedDisplay;
    case kMeterTrender:
        return rbTrender;
    default:
        return rbGauge;
    }
}

int32_t TSetMoni::CheckedType() const
{
    if (rbSlidingScale->isChecked())
        return kMeterSlidingScale;
    if (rbLedDisplay->isChecked())
        return kMeterLedDisplay;
    if (rbTrender->isChecked())
        return kMeterTrender;
    return kMeterAngularGauge;
}

void TSetMoni::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TSetMoni::FormShow()
{
    // Meters are counted from 1, so a Meter_Selected of 0 is taken as meter 1 and one past
    // kMeterCount as the last. Accept and reject clamp the same way and so reach the same entry.
    const int32_t s = std::clamp(Meter_Selected, 1, kMeterCount);
    rememberedType_ = Meter_Type[s];
    // The radio buttons share this dialog as parent, so checking one unchecks the others.
    radioOf(rememberedType_)->setChecked(true);
    selectLimited(cbLedColor, Meter_Led_Color[s], 4);
    selectLimited(cbTimeSpan, Meter_Time_Base[s], kMeterTimeSpanCount - 1);
    selectLimited(cbSignalColor, Meter_Signal_Color[s], 4);
    // Setting the lists from code does not emit activated, so the samples have to be recoloured
    // here.
    recolourLedSample();
    recolourDot();
}

void TSetMoni::recolourLedSample()
{
    // The index is -1 when the stored colour has no entry in the list, so MeterLedColor has to
    // cope with that.
    const QColor c = MeterLedColor(cbLedColor->currentIndex());
    SampleDigits->setSegmentColor(c);
    SampleBar->setOnColor(c);
}

void TSetMoni::recolourDot()
{
    const QColor c = MeterSignalColor(cbSignalColor->currentIndex());
    ColorDot->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: 1px solid #5b6670; border-radius: 8px; }").arg(c.name()));
    // Channel 0 is the one curve added in the constructor.
    SampleChart->setChannelColor(0, c);
}

bool TSetMoni::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested first, since the cast to QMouseEvent holds only for mouse events.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == SampleGauge)
            rbGauge->setChecked(true);
        else if (watched == SampleScale)
            rbSlidingScale->setChecked(true);
        else if (watched == SampleChart)
            rbTrender->setChecked(true);
        else if (watched == SampleDigits || watched == SampleBar)
            rbLedDisplay->setChecked(true);
    }
    return QDialog::eventFilter(watched, event);
}

void TSetMoni::btnAcceptClick()
{
    // Everything is written before accept, so the caller finds the new values once the dialog has
    // ended. A list with nothing selected stores -1, which FormShow shows as no selection again.
    const int32_t s = std::clamp(Meter_Selected, 1, kMeterCount);
    Meter_Type[s] = CheckedType();
    Meter_Led_Color[s] = cbLedColor->currentIndex();
    Meter_Time_Base[s] = cbTimeSpan->currentIndex();
    Meter_Signal_Color[s] = cbSignalColor->currentIndex();
    accept();
}

void TSetMoni::btnCancelClick()
{
    reject();
}

void TSetMoni::reject()
{
    // The Cancel button, Escape and closing the window all end here. Only the type is put back;
    // the other settings are written nowhere in this dialog but in btnAcceptClick.
    Meter_Type[std::clamp(Meter_Selected, 1, kMeterCount)] = rememberedType_;
    QDialog::reject();
}
