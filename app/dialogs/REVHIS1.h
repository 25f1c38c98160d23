#pragma once
// The revision history viewer: the program's revision history
// (KSIMTV_REV.rtf beside the program) in a read-only rich-text box. A
// missing or unreadable file shows "Revision History Unavailable!" instead.
// Showing it asks the modal seam a question of the kind "revision-history"
// whose payload is the window (TREVHIS1*).

#include "model/TranslationStore.h"

#include <QDialog>

class QPushButton;
class QTextEdit;

inline const QString kRevisionHistoryKind = QStringLiteral("revision-history");

class TREVHIS1 : public QDialog
{
    Q_OBJECT
public:
    explicit TREVHIS1(QWidget* parent = nullptr);
    ~TREVHIS1() override;

    // Loads the revision history; false (after the message) when there is none to show.
    bool FormShow();
    // Loads it and shows it modally; its modal result (mrCancel when it could not be loaded).
    int32_t ShowModal();

    QTextEdit* REVEDIT = nullptr;
    QPushButton* btnClose = nullptr;
    TsiLang siLang1;
};

extern TREVHIS1* REVHIS1;
// The window, created when it does not exist yet.
TREVHIS1& ProgramRevisionHistory();
