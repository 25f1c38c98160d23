#pragma once
// A message box of any text stays usable: a text longer than a box should
// show is cut to its first lines, with the whole text behind the box's
// "Show Details...", and the box stays inside the available area of its
// screen, also when it grows to show its details.

#include <QMessageBox>
#include <QString>

// Texts are cut after this many lines or characters, whichever comes first.
inline constexpr int kMaxShownMessageLines = 20;
inline constexpr int kMaxShownMessageCharacters = 1200;

struct ShownMessageText {
    QString shown; // the text itself, or its first part ended with "…"
    bool cut = false;
};
ShownMessageText BoundedMessageText(const QString& Text);

// A run of more characters than this without a space gets a place to wrap
// (a zero-width space) after each of its stretches of this length, so that
// the box wraps it within its width.
inline constexpr int kMaxUnbrokenMessageRun = 80;
QString WithWrapPlaces(const QString& Text);

class ScreenBoundMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

    // Shows Text and Informative bounded; either one as it is, when the box
    // cuts it or wraps a run of it, is in the details.
    void setBoundedTexts(const QString& Text, const QString& Informative);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
