#pragma once
// Pieces the simulator form's builders share: captions, colours, the names
// of a drive's components and rows of lamps down a panel.

#include "SimulatorForm.h"
#include "controls/AnalogDisplay.h"
#include "controls/Led.h"

#include <QColor>
#include <QLabel>
#include <QRect>
#include <QString>
#include <initializer_list>

namespace simform
{

inline QColor ToColor(QRgb rgb)
{
    return QColor::fromRgb(rgb);
}

inline QLabel* Caption(QWidget* parent, const QString& text, const QRect& rect, bool bold = false,
                       Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(rect);
    label->setAlignment(alignment);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

// The name of drive N's twin of a drive-1 component: "LOW_FEEDBACK_ALARM_LED"
// becomes "LOW2_FEEDBACK_ALARM_LED", "dspSleepTimer1" "dspSleepTimer2",
// "M1M2LED" "M1M2LED2", "lblLFSensed" "lblLFSensed2", "PUMP1_RUN_LED"
// "PUMP2_RUN_LED". Drive 1's names stay as they are.
QString DriveComponentName(const QString& Name, int Drive);

// One row of lamps: the LED, its label, and a remaining-time display (drive-1 names).
struct StatusRow {
    const char* led;
    const char* label;
    const char* caption;
    const char* display = nullptr;
    const char* units = nullptr;
    int precision = 0;
};

} // namespace simform

// Rows of lamps down a panel: the section's title, then its rows, with the
// components of one drive (each linked as its drive-1 twin).
class TStatusRows
{
public:
    TStatusRows(TSimulatorForm& Form, QWidget* Panel, int RowHeight, int Drive = 1)
        : form_(Form), panel_(Panel), row_(RowHeight), drive_(Drive)
    {
    }

    QLabel* Section(const QString& title, const char* objectName = nullptr)
    {
        QLabel* l = simform::Caption(panel_, title, QRect(10, y_, panel_->width() - 20, 20));
        l->setProperty("sectionTitle", true);
        if (objectName)
            l->setObjectName(Name(objectName));
        y_ += row_;
        return l;
    }
    void Skip(int pixels) { y_ += pixels; }
    // GapAfter leaves room before the next section.
    void Rows(std::initializer_list<simform::StatusRow> rows, const QColor& colour, bool GapAfter = true)
    {
        const int w = panel_->width();
        for (const simform::StatusRow& r : rows) {
            form_.lamp(panel_, Name(r.led), colour, QString::fromLatin1(r.led))
                ->setGeometry(10, y_ + (row_ - 16) / 2, 16, 16);
            form_.statusLabel(panel_, Name(r.label), QString::fromUtf8(r.caption), QString::fromLatin1(r.label))
                ->setGeometry(30, y_, w - 90, row_ - 2);
            if (r.display)
                form_
                    .timerDisplay(panel_, Name(r.display), QString::fromLatin1(r.units), r.precision,
                                  QString::fromLatin1(r.display))
                    ->setGeometry(w - 58, y_ + 1, 50, row_ - 4);
            y_ += row_;
        }
        if (GapAfter)
            y_ += 8;
    }
    int Top() const { return y_; }
    int RowHeight() const { return row_; }
    int Drive() const { return drive_; }
    // This drive's name of a drive-1 component.
    QString Name(const char* name) const { return simform::DriveComponentName(QString::fromLatin1(name), drive_); }

private:
    TSimulatorForm& form_;
    QWidget* panel_;
    int row_;
    int drive_;
    int y_ = 8;
};
