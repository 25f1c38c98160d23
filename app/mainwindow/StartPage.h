#pragma once
// The start page: the start picture, drawn for a 1000 x 416 area and centred,
// with the hot spots placed on it.

#include <QHash>
#include <QWidget>

class QAction;
class QSvgRenderer;
class QToolButton;

class StartPage : public QWidget {
    Q_OBJECT
public:
    explicit StartPage(QWidget* parent = nullptr);

    QToolButton* addHotSpot(const QString& name, const QString& caption, const QString& hint, const QIcon& icon);
    QToolButton* hotSpot(const QString& name) const { return hotSpots_.value(name); }
    // A text link under the picture that runs a command (and follows its state);
    // it shows the command's caption unless it has one of its own.
    QToolButton* addLink(QAction* command, const QString& caption = {});
    // Puts every hot spot at its place on the centred picture.
    void placeHotSpots();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSvgRenderer* picture_;
    QHash<QString, QToolButton*> hotSpots_;
    QList<QToolButton*> links_;
};
