/*
 * Shows one link per application offered for a drive series and reports the clicked one as
 * Selection. A shared dialog class builds links, texts and the optional lag pump list; three thin
 * subclasses fix the series and options. Each showing resets the choice and renews the link texts,
 * and closing stores the pump count in a global.
 */
#include "ApplicationPickers.h"

#include "app/mainwindow/MainCommands.h"
#include "model/ApplicationList.h"
#include "pumpmodel/ApplicationCodes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

// Null until a picker is assigned. ApplicationPickerForSeries returns these as they are, so its
// callers can get null even for a known series.
TProjectView* ProjectView = nullptr;
TProjectView2* ProjectView2 = nullptr;
TProjectView3* ProjectView3 = nullptr;

TApplicationPicker::TApplicationPicker(const QString& objectName, int32_t SeriesId, bool Lite, bool LagPumpList,
                                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      offered_(OfferedApplications(SeriesId)), seriesId_(SeriesId), lite_(Lite)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("New Application Project..."));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("Click application to activate"), this);
    caption->setObjectName(QStringLiteral("lblCaption"));
    QFont f = caption->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    caption->setFont(f);
    layout->addWidget(caption);

    auto* grid = new QGridLayout;
    int n = 0;
    for (int32_t code : offered_) {
        auto* link = new QToolButton(this);
        // ApplicationLink finds the button again by this name, so both places must build it alike.
        link->setObjectName(QStringLiteral("Application%1").arg(code));
        link->setIcon(ProgramIcon(QStringLiteral("operations")));
        link->setIconSize(QSize(48, 48));
        link->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        link->setAutoRaise(true);
        link->setProperty("applicationChoice", true);
        link->setCursor(Qt::PointingHandCursor);
        link->setMinimumWidth(240);
        // The code is captured by value, as the loop variable is gone by the time of the click.
        // Selection is set before accept so that it is ready when the dialog ends.
        connect(link, &QToolButton::clicked, this, [this, code] {
            Selection = code;
            accept();
        });
        // Fills two columns row by row: the third link has n = 2 and lands in row 1, column 0.
        grid->addWidget(link, n / 2, n % 2);
        ++n;
    }
    layout->addLayout(grid);
    updateLinkTexts();

    if (LagPumpList) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Number of Lag Pumps:"), this));
        LagPumps = new QComboBox(this);
        LagPumps->setObjectName(QStringLiteral("LagPumps"));
        LagPumps->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        LagPumps->setCurrentIndex(0);
        row->addWidget(LagPumps);
        row->addStretch(1);
        layout->addLayout(row);
    }
}

// Null for a code that is not offered; the list is checked before searching the child widgets.
QToolButton* TApplicationPicker::ApplicationLink(int32_t Code) const
{
    return offered_.contains(Code) ? findChild<QToolButton*>(QStringLiteral("Application%1").arg(Code)) : nullptr;
}

// Selection 0 stands for no choice, so a dialog closed without a click does not report the
// previous one. The lag pump list is not reset and keeps its last entry.
void TApplicationPicker::FormShow()
{
    Selection = 0;
    updateLinkTexts();
}

// Runs at construction and again at each showing, so texts changed in the application list since
// then appear. It needs the links to exist already, hence its place after the loop in the
// constructor.
void TApplicationPicker::updateLinkTexts()
{
    for (int32_t code : offered_) {
        QToolButton* link = ApplicationLink(code);
        const TApplicationLinkText text = ApplicationLinkText(code, seriesId_, lite_, ProgramApplicationList());
        link->setText(text.Line1 + u'\n' + text.Line2);
        link->setToolTip(text.Description);
    }
}

void TApplicationPicker::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Both accept and reject end here, so the pump count is stored on cancelling too. List index 0 to
// 2 becomes 1 to 3 pumps; a picker without the list leaves the global unchanged.
void TApplicationPicker::done(int r)
{
    if (LagPumps)
        intNumberofLagPumps = LagPumps->currentIndex() + 1;
    QDialog::done(r);
}

TProjectView::TProjectView(QWidget* parent)
    : TApplicationPicker(QStringLiteral("ProjectView"), kTiveraMaxSeriesId, false, true, parent)
{
}

// The only one of the three with the lite texts and without a lag pump list, so closing it does
// not touch the pump count.
TProjectView2::TProjectView2(QWidget* parent)
    : TApplicationPicker(QStringLiteral("ProjectView2"), kTiveraLiteSeriesId, true, false, parent)
{
}

TProjectView3::TProjectView3(QWidget* parent)
    : TApplicationPicker(QStringLiteral("ProjectView3"), kTvOmniSeriesId, false, true, parent)
{
}

TApplicationPicker* ApplicationPickerForSeries(int32_t SeriesId)
{
    switch (SeriesId) {
    case kTiveraMaxSeriesId:
        return ProjectView;
    case kTiveraLiteSeriesId:
        return ProjectView2;
    case kTvOmniSeriesId:
        return ProjectView3;
    default:
        return nullptr;
    }
}
