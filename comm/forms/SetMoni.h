#pragma once
// The "Meter Selection" dialog: how meter Meter_Selected of the monitor
// panel looks. Four sample meters side by side, each with its radio button:
// an angular gauge, a sliding scale, a trender with its line colour and time
// span, an LED display with its colour. Accept stores the choice into the
// meter settings (comm/MeterSettings.h); Cancel restores the meter's type.

#include <QDialog>
#include <cstdint>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
namespace controls
{
class DialGauge;
class LedBar;
class SevenSegmentDisplay;
class SlidingScale;
class StripChart;
} // namespace controls

class TSetMoni : public QDialog
{
    Q_OBJECT
public:
    explicit TSetMoni(QWidget* parent = nullptr);

    // Fills the dialog for meter Meter_Selected (as its showing does).
    void FormShow();
    void btnAcceptClick();
    void btnCancelClick();
    // Cancel, Escape and the close box: the meter keeps its type.
    void reject() override;

    // The checked type: 0 angular gauge, 1 sliding scale, 2 LED display, 3 trender.
    int32_t CheckedType() const;

    QRadioButton* rbGauge = nullptr;
    QRadioButton* rbSlidingScale = nullptr;
    QRadioButton* rbLedDisplay = nullptr;
    QRadioButton* rbTrender = nullptr;
    QComboBox* cbLedColor = nullptr;
    QComboBox* cbSignalColor = nullptr;
    QComboBox* cbTimeSpan = nullptr;
    QToolButton* ColorDot = nullptr;
    controls::DialGauge* SampleGauge = nullptr;
    controls::SlidingScale* SampleScale = nullptr;
    controls::StripChart* SampleChart = nullptr;
    controls::SevenSegmentDisplay* SampleDigits = nullptr;
    controls::LedBar* SampleBar = nullptr;
    QPushButton* btnAccept = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void recolourLedSample();
    void recolourDot();
    QRadioButton* radioOf(int32_t type) const;

    int32_t rememberedType_ = 0;
};

extern TSetMoni* SetMoni;
