#pragma once
// "Modified Parameter Overview": while the overview shows the drive's values
// beside the working values, the modified-parameter node asks which pair of
// values to compare.
//
// Showing it asks the modal seam a question of the kind
// "modified-overview-selection" whose payload is the dialog
// (TModifiedSelection*); a test answers it, may check a button and press
// AcceptButton or CancelButton first.

#include "model/DriveRecords.h"

#include <QDialog>
#include <optional>

class QPushButton;
class QRadioButton;

inline const QString kModifiedSelectionKind = QStringLiteral("modified-overview-selection");

class TModifiedSelection : public QDialog
{
    Q_OBJECT
public:
    explicit TModifiedSelection(QWidget* Parent = nullptr);
    ~TModifiedSelection() override;

    // The choice: None until Accept.
    Parameter_Overview_Filter_Type Modified_Select = Parameter_Overview_Filter_Type::None;

    QRadioButton* ProgramDefault = nullptr;
    QRadioButton* DriveDefault = nullptr;
    QRadioButton* ProgramDrive = nullptr;
    QPushButton* AcceptButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // Shows the dialog through the modal seam; its modal result.
    int ShowModal();
    void FormShow();
    void AcceptButtonClick();
};

extern TModifiedSelection* ModifiedSelection;
TModifiedSelection& ModifiedSelectionDialog();

// The comparison the user chose; nothing when the dialog was cancelled.
std::optional<Parameter_Overview_Filter_Type> ChooseModifiedOverview();
