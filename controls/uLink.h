#pragma once
// A label that behaves like a web link: underlined, blue, the hover colour
// and a pointing hand while the mouse is over it; Tab reaches it and Enter
// or Space press it (KeyboardLink.h). A click opens URL through
// the opener the program installs (which checks the target); a link without
// a URL emits clicked(), for forms that bind their own handler.

#include <QColor>
#include <QCursor>
#include <QLabel>
#include <functional>

class TLink : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString URL READ URL WRITE setURL)
    Q_PROPERTY(QColor HoverColor READ HoverColor WRITE setHoverColor)
public:
    explicit TLink(QWidget* AOwner = nullptr);
    TLink(const QString& Caption, QWidget* AOwner);

    QString URL() const { return FLink; }
    void setURL(const QString& Url) { FLink = Url; }
    QColor HoverColor() const { return FHoverColor; }
    void setHoverColor(const QColor& Color) { FHoverColor = Color; }

    // Opens URL, or emits clicked() when there is none.
    void Click();

    // What opens a link's URL; false when it was not opened. None opens nothing.
    using Opener = std::function<bool(const QString& Url)>;
    static void SetOpener(Opener opener);

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setTextColor(const QColor& Color);

    QString FLink;
    QColor FHoverColor = Qt::red;
    QColor PrevColor;
    QCursor PrevCursor;
};
