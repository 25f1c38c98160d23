#pragma once
// The simulator information dialog: a read-only rich-text page about what the
// simulation of a pump application covers (TVSIM_INF01.rtf to TVSIM_INF07.rtf
// beside the program), with the choice whether it shows every time a
// simulator window opens. That choice is the option "L60" and is written at
// once when the dialog closes. A missing or unreadable page shows
// "Simulation Information Unavailable!" instead.
//
// The program creates the one dialog at start-up; while it lives it is the
// simulator windows' information service (SimulatorServices().showInformation).
// Showing it asks the modal seam a question of the kind "simulator-information"
// whose payload is the dialog (TSimInformation*).

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;

inline const QString kSimulatorInformationKind = QStringLiteral("simulator-information");

// The page file of a document number (1 to 7); empty for any other number.
QString SimulatorInformationFile(int32_t Document);

class TSimInformation : public QDialog
{
    Q_OBJECT
public:
    explicit TSimInformation(QWidget* parent = nullptr);
    ~TSimInformation() override;

    // Loads the page of intDocumentSelected and mirrors the option into the
    // check box; false (after the message) when there is no page to show.
    bool FormShow();
    // Writes the check box back to the option and to the settings.
    void FormClose();
    // FormShow, the dialog modally, FormClose; the modal result (mrCancel
    // when the page could not be loaded).
    int32_t ShowModal();
    // Showing sizes the window to the room its screen has.
    void setVisible(bool visible) override;

    int32_t intDocumentSelected = 0;
    int32_t InitHeightOwner = 0;
    int32_t InitWidthOwner = 0;
    double HeightRatio = 1.0;
    double WidthRatio = 1.0;

    QLabel* Image1 = nullptr;
    QLabel* Label5 = nullptr;
    QTextEdit* REVEDIT = nullptr;
    QCheckBox* ShowDialog = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* CloseB = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TSimInformation* SimInformation;
