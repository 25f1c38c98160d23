/*
 * Builds a modal window in code, fills it with the texts describing one drive and turns the button
 * pressed into a bool. ShowImportInformation keeps a single window behind the global pointer: the
 * first call makes it, and later calls refill the same labels before running it again. The
 * constructor therefore lays out empty value labels, and each showing sets all the texts. The
 * destructor clears the global, so a call after the window is gone makes a new one.
 */
#include "DriveImport.h"

#include "app/dialogs/InformationWindows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

// Null until the first ShowImportInformation call, and null again once that window is destroyed.
TDriveImportInformation* DriveImportInformation = nullptr;

namespace
{

// The font is copied, changed and set back because a widget's font can't be edited in place.
// Parent owns the label, so the caller doesn't delete it.
QLabel* importBoldLabel(const QString& Text, QWidget* Parent)
{
    auto* l = new QLabel(Text, Parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TDriveImportInformation::TDriveImportInformation(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DriveImportInformation"));
    setWindowTitle(QStringLiteral("Information"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    // A default only: the member is public, so a caller may replace or empty it before a showing.
    GetHelp = ShowHelpTopic;
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    // The size is in pixels, not points. The font is set before the labels are built because
    // importBoldLabel starts from the font its label already has.
    font.setPixelSize(13);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    lblTitle = importBoldLabel(QString(), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPixelSize(16);
    lblTitle->setFont(titleFont);
    lblTitle->setWordWrap(true);
    layout->addWidget(lblTitle);
    lblQuestion = new QLabel(this);
    lblQuestion->setObjectName(QStringLiteral("lblQuestion"));
    lblQuestion->setWordWrap(true);
    layout->addWidget(lblQuestion);
    layout->addSpacing(8);

    auto* grid = new QGridLayout;
    const char* captions[] = {"Drive Series:", "Software Version:", "Model:", "Control Method:"};
    // Holds the addresses of the member pointers, so the loop below assigns the members
    // themselves. Both arrays must keep the same order and length: row 2, for example, pairs
    // "Model:" with Lbl_003.
    QLabel** values[] = {&Lbl_001, &Lbl_002, &Lbl_003, &Lbl_004};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(QString::fromLatin1(captions[i]), this), i, 0);
        *values[i] = importBoldLabel(QString(), this);
        (*values[i])->setObjectName(QStringLiteral("Lbl_00%1").arg(i + 1));
        (*values[i])->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(*values[i], i, 1);
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("Information:"), this));
    Memo_001 = new QTextEdit(this);
    Memo_001->setObjectName(QStringLiteral("Memo_001"));
    Memo_001->setReadOnly(true);
    // The stretch of 1 gives the memo the height left over, so a taller window shows more of the
    // comment.
    layout->addWidget(Memo_001, 1);

    auto* beta = new QLabel(QStringLiteral("Beta"), this);
    beta->setStyleSheet(QStringLiteral("color: red;"));
    beta->setVisible(false);
    layout->addWidget(beta);
    auto* important = importBoldLabel(QStringLiteral("Important please read:"), this);
    important->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(important);
    layout->addWidget(new QLabel(QStringLiteral("Please verify all parameters after conversion is completed."), this));

    auto* bar = new QHBoxLayout;
    btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setToolTip(QStringLiteral("Program Help"));
    btnYes = new QPushButton(QStringLiteral("&yes"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnYes->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    bar->addWidget(btnHelp);
    bar->addStretch(1);
    bar->addWidget(btnYes);
    bar->addWidget(btnCancel);
    layout->addLayout(bar);

    connect(btnYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // GetHelp is tested at the click as well, since calling an empty std::function would throw.
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        if (GetHelp)
            GetHelp(QStringLiteral("File_Operations"));
    });
}

// A parent widget deletes its child windows, so this can run without the code here asking for it.
// Without the reset the global would dangle; the comparison keeps another instance from clearing
// it.
TDriveImportInformation::~TDriveImportInformation()
{
    if (DriveImportInformation == this)
        DriveImportInformation = nullptr;
}

bool TDriveImportInformation::show_import_information_window(const QString& strTitle, const QString& strQuestion,
                                                             const QString& strDriveSeries,
                                                             const QString& strSoftwareVersion,
                                                             const QString& strModelSeries,
                                                             const QString& strControlModeSeries,
                                                             const QString& strComment, int32_t intMode)
{
    lblTitle->setText(strTitle);
    lblQuestion->setText(strQuestion);
    Lbl_001->setText(strDriveSeries);
    Lbl_002->setText(strSoftwareVersion);
    Lbl_003->setText(strModelSeries);
    Lbl_004->setText(strControlModeSeries);
    Memo_001->setPlainText(strComment);
    // Checked at each showing, because GetHelp may have changed since the last one.
    btnHelp->setEnabled(bool(GetHelp));
    resize(560, intMode == 1 ? 444 : 550);
    btnYes->setFocus();
    // Blocks until the window closes. Cancel, Escape and the close box all end in Rejected and so
    // give false.
    return exec() == QDialog::Accepted;
}

bool ShowImportInformation(const QString& Title, const QString& Question, const QString& DriveSeries,
                           const QString& SoftwareVersion, const QString& Model, const QString& ControlMethod,
                           const QString& Comment, QWidget* Parent)
{
    // Parent matters only on the call that makes the window; later calls keep the first parent.
    if (!DriveImportInformation)
        DriveImportInformation = new TDriveImportInformation(Parent);
    // Mode 0 selects the height of 550.
    return DriveImportInformation->show_import_information_window(Title, Question, DriveSeries, SoftwareVersion, Model,
                                                                  ControlMethod, Comment, 0);
}
