#include "StartPage.h"

#include "MainWindowLogic.h"
#include "model/ProgramGlobals.h"

#include <QLinearGradient>
#include <QPainter>
#include <QSvgRenderer>
#include <QToolButton>

StartPage::StartPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainMenuBackground"));
    picture_ = new QSvgRenderer(Program_Folder + QStringLiteral("/pictures/MainMenuBackground.svg"), this);
}

QToolButton* StartPage::addHotSpot(const QString& name, const QString& caption, const QString& hint, const QIcon& icon)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setProperty("hotSpot", true);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(184, 62);
    hotSpots_.insert(name, button);
    placeHotSpots();
    return button;
}

void StartPage::placeHotSpots()
{
    for (const HotSpotPlace& place : HotSpotPlaces())
        if (QToolButton* b = hotSpots_.value(place.name))
            b->move(HotSpotTopLeft(size(), place.designPosition));
}

void StartPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, QColor(0xf7, 0xfa, 0xfd));
    fill.setColorAt(1, QColor(0xe3, 0xec, 0xf5));
    p.fillRect(rect(), fill);
    if (picture_->isValid()) {
        const QRectF area((width() - kStartPictureWidth) / 2.0, (height() - kStartPictureHeight) / 2.0,
                          kStartPictureWidth, kStartPictureHeight);
        picture_->render(&p, area);
    }
}

void StartPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeHotSpots();
}
