/*
 * Asks which two sets of parameter values to compare, through one dialog that is created on first
 * use and then kept. ChooseModifiedOverview fetches that dialog, shows it through ShowModal and
 * reads Modified_Select once the result is mrOk. ShowModal clears the previous choice first, and
 * AcceptButtonClick stores the new one before it closes the dialog.
 */
#include "MODSELECT.h"

#include "platform/DialogPresenter.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TModifiedSelection* ModifiedSelection = nullptr;

TModifiedSelection& ModifiedSelectionDialog()
{
    if (!ModifiedSelection)
        ModifiedSelection = new TModifiedSelection;
    return *ModifiedSelection;
}

std::optional<Parameter_Overview_Filter_Type> ChooseModifiedOverview()
{
    TModifiedSelection& dialog = ModifiedSelectionDialog();
    // Any result but mrOk counts as cancelled, so callers get no value rather than None.
    if (dialog.ShowModal() != mrOk)
        return std::nullopt;
    return dialog.Modified_Select;
}

// The window flags ask for a title bar without a close button.
TModifiedSelection::TModifiedSelection(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ModifiedSelection"));
    setWindowTitle(QStringLiteral("Modified Parameter Overview"));
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(new QLabel(QStringLiteral("Overview selection:"), this));
    ProgramDefault = new QRadioButton(QStringLiteral("Modified Program Settings Compared to Default Settings"), this);
    ProgramDefault->setObjectName(QStringLiteral("ProgramDefault"));
    DriveDefault = new QRadioButton(QStringLiteral("Modified Drive Settings Compared to Default Settings"), this);
    DriveDefault->setObjectName(QStringLiteral("DriveDefault"));
    ProgramDrive = new QRadioButton(QStringLiteral("Modified Program Settings Compared to Drive Settings"), this);
    ProgramDrive->setObjectName(QStringLiteral("ProgramDrive"));
    for (QRadioButton* b : {ProgramDefault, DriveDefault, ProgramDrive})
        outer->addWidget(b);
    // Set once here and not in FormShow, so the shared dialog comes up again with the button the
    // user last checked. The three buttons exclude each other because they have the same parent.
    ProgramDefault->setChecked(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    AcceptButton = new QPushButton(QStringLiteral("&Accept"), this);
    AcceptButton->setObjectName(QStringLiteral("AcceptButton"));
    AcceptButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(AcceptButton);
    buttons->addWidget(CancelButton);
    outer->addLayout(buttons);
    connect(AcceptButton, &QPushButton::clicked, this, &TModifiedSelection::AcceptButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // The presenter is registered under the same kind that ShowModal asks with, so it is in place
    // before this dialog can be shown.
    modal::registerPresenter(kModifiedSelectionKind, ExecDialogPayload<TModifiedSelection>);
}

// Other instances can exist, so the global is cleared only by the one it points to. The next
// ModifiedSelectionDialog call then makes a new dialog instead of using a dangling pointer.
TModifiedSelection::~TModifiedSelection()
{
    if (ModifiedSelection == this)
        ModifiedSelection = nullptr;
}

void TModifiedSelection::FormShow()
{
    Modified_Select = Parameter_Overview_Filter_Type::None;
}

int TModifiedSelection::ShowModal()
{
    FormShow();
    return AskWithDialog(this, kModifiedSelectionKind);
}

void TModifiedSelection::AcceptButtonClick()
{
    using M = Parameter_Overview_Filter_Type;
    // Program against default is the fallback when neither of the other two is checked. The choice
    // must be stored before done(), as the caller reads it when the dialog returns.
    Modified_Select = DriveDefault->isChecked()   ? M::Modified_Overview_drive_default
                      : ProgramDrive->isChecked() ? M::Modified_Overview_program_drive
                                                  : M::Modified_Overview_program_default;
    done(mrOk);
}
