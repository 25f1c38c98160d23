/*
 * Creates bar buttons at fixed coordinates and hidden labels whose font other controls can copy;
 * the parent passed in owns each of them.
 */
#include "EditorFrameParts.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>

QPushButton* AddEditorBarButton(QWidget* Bar, const char* Name, const char* Caption, const char* Hint, int Left,
                                int Width)
{
    auto* b = new QPushButton(QString::fromLatin1(Caption), Bar);
    b->setObjectName(QString::fromLatin1(Name));
    b->setToolTip(QString::fromLatin1(Hint));
    b->setGeometry(Left, 6, Width, 33);
    // In a dialog a push button is auto-default unless told otherwise, and Return could then press
    // it.
    b->setAutoDefault(false);
    return b;
}

QLabel* AddFontCarrierLabel(QWidget* Editor, const char* Name, bool FixedPitch)
{
    auto* l = new QLabel(Editor);
    l->setObjectName(QString::fromLatin1(Name));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    f.setFixedPitch(FixedPitch);
    // The hint steers font matching to a monospaced family if a substitute is needed.
    if (FixedPitch)
        f.setStyleHint(QFont::Monospace);
    l->setFont(f);
    l->setFixedHeight(16);
    l->hide();
    return l;
}
