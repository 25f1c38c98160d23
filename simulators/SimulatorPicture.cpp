/*
 * Paints the backdrop of a simulator window and, as a separate overlay, its wires. SetScene copies
 * the geometry it needs out of a layout, and the other setters change the drive's look, its name
 * or the pump count; each one stores its value and calls update(), so drawing happens later in
 * paintEvent. That works in design pixels under a scale to the widget's size, from back to front:
 * ground and well, level box, cables, drives. TWirePicture has no such scale and draws its paths
 * in its own widget pixels.
 */
#include "SimulatorPicture.h"

#include "controls/InstrumentLook.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace
{

struct DriveLook {
    QColor body;
    QColor bodyDark;
    QColor band;
    QColor text;
    const char* model;
};

// None falls out of the switch to the Max look. No drive is painted for None, but nameBand still
// takes its model word from here.
DriveLook LookOf(TDrivePicture picture)
{
    switch (picture) {
    case TDrivePicture::TvLite:
        return {QColor(0xe4, 0xe8, 0xec), QColor(0xb9, 0xc1, 0xc8), QColor(0x1f, 0x5f, 0xb8), Qt::white, "LITE"};
    case TDrivePicture::TvOMNI:
        return {QColor(0xf5, 0xf6, 0xf2), QColor(0xc9, 0xcd, 0xc4), QColor(0x00, 0x7f, 0x7a), Qt::white, "OMNI"};
    case TDrivePicture::TvMax:
    case TDrivePicture::None:
        break;
    }
    return {QColor(0x45, 0x4f, 0x5a), QColor(0x26, 0x2d, 0x34), QColor(0xd8, 0x5a, 0x1c), Qt::white, "MAX"};
}

} // namespace

TSimulatorPicture::TSimulatorPicture(QWidget* parent) : QWidget(parent)
{
    // Must match the initial picture_, because SetDrivePicture returns early when asked for the
    // picture already set and would then never assign the name.
    setObjectName(QStringLiteral("ImageTvMax"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The object name changes along with the picture, so a lookup by name has to use the one for the
// current picture.
void TSimulatorPicture::SetDrivePicture(TDrivePicture Picture)
{
    if (picture_ == Picture)
        return;
    picture_ = Picture;
    switch (Picture) {
    case TDrivePicture::TvMax:
        setObjectName(QStringLiteral("ImageTvMax"));
        break;
    case TDrivePicture::TvLite:
        setObjectName(QStringLiteral("ImageTvLite"));
        break;
    case TDrivePicture::TvOMNI:
        setObjectName(QStringLiteral("ImageTvOMNI"));
        break;
    case TDrivePicture::None:
        setObjectName(QStringLiteral("NoDrivePicture"));
        break;
    }
    update();
}

void TSimulatorPicture::SetDriveName(const QString& Name)
{
    if (driveName_ == Name)
        return;
    driveName_ = Name;
    update();
}

// Splits the name at its first space after trimming, collapsing runs of spaces and upper-casing: "
// Tivera  Max Plus" gives "TIVERA" and "MAX PLUS". A single word leaves the model part empty, and
// a blank name falls back to the picture's own model.
std::pair<QString, QString> TSimulatorPicture::nameBand() const
{
    const QString name = driveName_.simplified().toUpper();
    if (name.isEmpty())
        return {QStringLiteral("TIVERA"), QString::fromLatin1(LookOf(picture_).model)};
    const qsizetype space = name.indexOf(u' ');
    if (space < 0)
        return {name, QString()};
    return {name.left(space), name.mid(space + 1)};
}

QString TSimulatorPicture::DriveNameShown() const
{
    const auto [maker, model] = nameBand();
    return model.isEmpty() ? maker : maker + u' ' + model;
}

// Replaces the whole scene, so nothing of an earlier layout remains. The layout is copied from and
// need not outlive the call.
void TSimulatorPicture::SetScene(const TSimulatorLayout& Layout, const QSize& Design)
{
    drives_.clear();
    if (!Layout.Drive.isEmpty())
        drives_.push_back(Layout.Drive);
    for (const TPumpColumnLayout& column : Layout.PumpColumns)
        drives_.push_back(column.Drive);
    well_ = Layout.Well;
    cables_.clear();
    cablePumps_.clear();
    if (Layout.Cable.size() >= 2) {
        cables_.push_back(Layout.Cable);
        cablePumps_.push_back(0);
    }
    // cablePumps_ must stay as long as cables_, since paintEvent indexes both with the same k. A
    // cable without an entry gets 0: three cables with pumps {2, 3} are stored as 2, 3, 0.
    for (std::size_t k = 0; k < Layout.Cables.size(); ++k) {
        cables_.push_back(Layout.Cables[k]);
        cablePumps_.push_back(k < Layout.CablePumps.size() ? Layout.CablePumps[k] : 0);
    }
    // An explicit count wins. Otherwise the face holds one readout plus one for each of speed and
    // current that has no place of its own: 3 when both rectangles are empty, 1 when both are set.
    faceReadouts_ = Layout.DriveFaceReadouts > 0
                        ? Layout.DriveFaceReadouts
                        : 1 + (Layout.RpmReadout.isEmpty() ? 1 : 0) + (Layout.CurrentReadout.isEmpty() ? 1 : 0);
    levelBox_ = Layout.LevelBox;
    design_ = Design;
    update();
}

TWirePicture::TWirePicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Wires"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

// Affects only the cables; the drives of the scene are all painted whatever the count.
void TSimulatorPicture::SetPumpCount(int Pumps)
{
    if (pumps_ == Pumps)
        return;
    pumps_ = Pumps;
    update();
}

// The paths must already be in this widget's pixels, as paintEvent applies no scaling to them.
void TWirePicture::SetWires(const std::vector<TWirePlacement>& Wires)
{
    wires_ = Wires;
    update();
}

void TWirePicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    controls::look::prepare(p);
    for (const TWirePlacement& wire : wires_) {
        if (wire.Path.size() < 2)
            continue;
        QPainterPath path(wire.Path.front());
        for (std::size_t k = 1; k < wire.Path.size(); ++k)
            path.lineTo(wire.Path[k]);
        // Reset for each wire, because a float switch leaves its gradient brush set and the next
        // open path would be filled with it.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x3a, 0x44, 0x4e), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
        if (wire.FloatSwitch) {
            // A float on a short lever at the end of the wire.
            const QPointF end = wire.Path.back();
            // The lever reaches 14 to the right and the float starts at 12, so the float, drawn
            // afterwards, covers the joint.
            p.setPen(QPen(controls::look::kSteelDark, 2));
            p.drawLine(end, end + QPointF(14, 0));
            QRadialGradient body(end + QPointF(20, -3), 12);
            body.setColorAt(0, QColor(0xff, 0xd9, 0x80));
            body.setColorAt(1, QColor(0xe0, 0x8a, 0x10));
            p.setBrush(body);
            p.setPen(QPen(QColor(0x8a, 0x52, 0x08), 1.5));
            p.drawEllipse(QRectF(end.x() + 12, end.y() - 7, 20, 14));
        }
        if (!wire.Caption.isEmpty()) {
            p.setPen(controls::look::kInkMuted);
            p.setFont(controls::look::sizedFont(font(), 10, true));
            p.drawText(QPointF(wire.CaptionAt), wire.Caption);
        }
    }
}

void TSimulatorPicture::paintLevelBox(QPainter& p)
{
    if (levelBox_.isEmpty())
        return;
    const QRectF box(levelBox_);
    p.setPen(QPen(controls::look::kSteelDark, 2));
    p.setBrush(QColor(0xee, 0xf3, 0xf8));
    p.drawRoundedRect(box, 6, 6);
    p.setPen(controls::look::kInk);
    p.setFont(controls::look::sizedFont(font(), 11, true));
    p.drawText(QRectF(box.left(), box.top() + 3, box.width(), 20), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("TANK LEVEL"));
}

// Starts 50 below the drive's top, clear of the name band that ends at 42, and gives each readout
// 44: three readouts make a face 132 high.
QRect TSimulatorPicture::DriveFace(const QRect& Drive, int Readouts)
{
    return QRect(Drive.left() + 14, Drive.top() + 50, Drive.width() - 28, 44 * Readouts);
}

void TSimulatorPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    controls::look::prepare(p);
    p.fillRect(rect(), Qt::white);
    // Set after the white fill, which uses widget pixels. The axes scale independently, so a 1000
    // by 700 design in a 1500 by 700 widget is stretched 1.5 times across only. The size test
    // avoids dividing by zero.
    if (design_.width() > 0 && design_.height() > 0)
        p.scale(static_cast<double>(width()) / design_.width(), static_cast<double>(height()) / design_.height());

    // Ground and well.
    if (!well_.isEmpty()) {
        const int ground = well_.top();
        QLinearGradient soil(0, ground, 0, design_.height());
        soil.setColorAt(0, QColor(0xc8, 0xa9, 0x7e));
        soil.setColorAt(1, QColor(0x9c, 0x7b, 0x55));
        const int left = drives_.empty() ? 0 : drives_.front().left();
        // The width is chosen so that left cancels out: the earth runs from 8 left of the first
        // drive to 32 beyond well_.right().
        const QRectF earth(left - 8, ground, well_.right() + 40 - left, design_.height() - ground);
        p.fillRect(earth, soil);
        p.setPen(QPen(QColor(0x6b, 0x8e, 0x3a), 4));
        p.drawLine(QPointF(earth.left(), ground), QPointF(earth.right(), ground));
        QLinearGradient water(0, ground, 0, well_.bottom());
        water.setColorAt(0, controls::look::kWaterLight);
        water.setColorAt(1, controls::look::kWater);
        p.setPen(QPen(controls::look::kSteelDark, 3));
        p.setBrush(water);
        p.drawRect(well_);
    }

    paintLevelBox(p);

    // With a count of 2, the cables of pumps 1 and 2 are drawn and that of pump 3 is skipped; a 0
    // entry passes for any count from 0 up. Cables come before the drives so that the enclosures
    // cover their ends.
    for (std::size_t k = 0; k < cables_.size(); ++k)
        if (cablePumps_[k] <= pumps_)
            paintCable(p, cables_[k]);
    if (picture_ != TDrivePicture::None)
        for (const QRect& drive : drives_)
            paintDrive(p, drive);
}

// Needs at least one point, since front() is read without a test. The same path is stroked twice,
// 5 wide and then 2 wide in a lighter grey, which leaves a dark edge on both sides.
void TSimulatorPicture::paintCable(QPainter& p, const std::vector<QPoint>& cable)
{
    // The motor cable from the drive.
    QPainterPath path(cable.front());
    for (std::size_t k = 1; k < cable.size(); ++k)
        path.lineTo(cable[k]);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x1d, 0x23, 0x29), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(QColor(0x5b, 0x66, 0x70), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

void TSimulatorPicture::paintDrive(QPainter& p, const QRect& drive)
{
    // The enclosure, name band, face for the readouts and heat sink.
    const DriveLook look = LookOf(picture_);
    const QRectF box(drive);
    // The translucent shadow goes first, offset by 3 and 4, so the enclosure hides all but its
    // right and lower rim.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(box.translated(3, 4), 10, 10);
    QLinearGradient body(box.topLeft(), box.topRight());
    body.setColorAt(0, look.body.lighter(112));
    body.setColorAt(0.6, look.body);
    body.setColorAt(1, look.bodyDark);
    p.setBrush(body);
    p.setPen(QPen(look.bodyDark.darker(130), 1.5));
    p.drawRoundedRect(box, 10, 10);

    const QRectF band(box.left() + 8, box.top() + 8, box.width() - 16, 34);
    p.setPen(Qt::NoPen);
    p.setBrush(look.band);
    p.drawRoundedRect(band, 5, 5);
    p.setPen(look.text);
    p.setFont(controls::look::sizedFont(font(), 15, true));
    const auto [maker, model] = nameBand();
    p.drawText(band.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, maker);
    p.setFont(controls::look::sizedFont(font(), 12, true));
    p.drawText(band.adjusted(0, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter, model);

    // Uses the same DriveFace as callers that place readouts, widened by 4 on each side as a
    // frame. Changing one without the other would move the readouts off the dark panel.
    const QRectF face(DriveFace(drive, faceReadouts_).adjusted(-4, -4, 4, 4));
    p.setBrush(QColor(0x17, 0x1f, 0x28));
    p.setPen(QPen(look.bodyDark.darker(140), 1));
    p.drawRoundedRect(face, 6, 6);

    // Heat sink fins.
    p.setPen(QPen(look.bodyDark.darker(115), 2));
    // The fins fill what the face leaves free. With three readouts the frame ends 186 below the
    // drive's top, so the first fin is at 200; a drive 300 high gets 13 fins, the last at 284. A
    // drive too short for its face gets none.
    const double finTop = face.bottom() + 14;
    for (double y = finTop; y < box.bottom() - 10; y += 7)
        p.drawLine(QPointF(box.left() + 16, y), QPointF(box.right() - 16, y));
}
