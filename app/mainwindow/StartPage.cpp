/*
 * Draws a centred picture over a gradient and keeps two sets of buttons aligned with it: hot spots
 * on the picture and command links in a row below. Adding a button stores it and calls
 * placeHotSpots, as does each resize, so positions are always worked out from the current size.
 * Painting centres the picture by the same formula, so a change to one must be made in the other.
 */
#include "StartPage.h"

#include "controls/Ribbon.h"
#include "model/MainWindowLogic.h"
#include "model/ProgramGlobals.h"
#include "platform/TrustedFilesReport.h"

#include <QAction>
#include <QLinearGradient>
#include <QPainter>
#include <QSvgRenderer>
#include <QToolButton>

StartPage::StartPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainMenuBackground"));
    picture_ = new QSvgRenderer(this);
    // With no bytes the renderer stays invalid, and paintEvent then draws the gradient alone.
    if (const QByteArray bytes =
            platform::ReadTrustedPicture(Program_Folder + QStringLiteral("/pictures/MainMenuBackground.svg"));
        !bytes.isEmpty())
        picture_->load(bytes);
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
    // The name is the key by which placeHotSpots finds the button. A second button under the same
    // name would take over the entry, and the first would no longer be moved.
    hotSpots_.insert(name, button);
    placeHotSpots();
    return button;
}

QToolButton* StartPage::addLink(QAction* command, const QString& caption)
{
    if (!command)
        return nullptr;
    auto* link = new QToolButton(this);
    link->setObjectName(command->objectName() + QStringLiteral("StartLink"));
    link->setProperty("startLink", true);
    if (caption.isEmpty()) {
        link->setDefaultAction(command);
    } else {
        link->setText(caption);
        // A default action would bring its own text, so a link with its own caption copies the
        // icon, hint and enabled state by hand, now and at each change of the command. Visibility
        // is left to bindButtonVisibility below.
        const auto follow = [link, command] {
            link->setIcon(command->icon());
            link->setToolTip(command->toolTip());
            link->setEnabled(command->isEnabled());
        };
        follow();
        connect(command, &QAction::changed, link, follow);
        connect(link, &QToolButton::clicked, command, &QAction::trigger);
    }
    link->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    link->setIconSize(QSize(16, 16));
    link->setAutoRaise(true);
    link->setCursor(Qt::PointingHandCursor);
    controls::bindButtonVisibility(link, command);
    links_.append(link);
    placeHotSpots();
    return link;
}

void StartPage::placeHotSpots()
{
    // Places whose button has not been added yet are skipped, so this can run after each addition.
    for (const HotSpotPlace& place : HotSpotPlaces())
        if (QToolButton* b = hotSpots_.value(place.name))
            b->move(HotSpotTopLeft(size(), place.designPosition));
    // The links sit in a row under the picture.
    int left = (width() - kStartPictureWidth) / 2 + 16;
    // The row starts 8 pixels under the picture but no lower than 32 pixels above the bottom edge.
    // With a picture 416 high, a page of 600 gives min(568, 516) = 516, and one of 440 gives
    // min(408, 436) = 408.
    const int top = std::min(height() - 32, (height() + kStartPictureHeight) / 2 + 8);
    for (QToolButton* link : links_) {
        link->adjustSize();
        link->move(left, top);
        left += link->width() + 16;
    }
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
