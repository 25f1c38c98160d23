#pragma once
// The about box: the program's picture, name, version and the maker's web
// address as a link, with "View Revision History" and "&Close". Showing it
// asks the modal seam a question of the kind "about-box" whose payload is the
// box (TAboutBox*).

#include "model/TranslationStore.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TLink;

inline const QString kAboutBoxKind = QStringLiteral("about-box");

class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

    // Fills the box and shows it modally; its modal result.
    int32_t ShowModal();
    void FormShow();

    QLabel* Image4 = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Copyright = nullptr;
    TLink* URL = nullptr;
    QPushButton* btnRevisionHistory = nullptr;
    QPushButton* OKButton = nullptr;
    TsiLang siLang1;
};

extern TAboutBox* AboutBox;
// The box, created when it does not exist yet.
TAboutBox& ProgramAboutBox();
