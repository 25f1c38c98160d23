/*
 * Builds the about box once and reuses it for later calls. The constructor lays out the controls
 * and registers the presenter for the box's question kind; ShowModal then fills in the texts and
 * asks that question, and the presenter runs the dialog. The global AboutBox pointer is shared
 * between the accessor, which creates the box on demand, and the destructor, which clears it.
 */
#include "AboutBox.h"

#include "app/dialogs/InformationWindows.h"
#include "controls/WindowPlacement.h"
#include "controls/uLink.h"
#include "model/ProgramGlobals.h"
#include "model/TranslationConstVariables.h"
#include "model/TranslationHandling.h"
#include "platform/DialogPresenter.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "platform/TrustedFilesReport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

TAboutBox* AboutBox = nullptr;

TAboutBox& ProgramAboutBox()
{
    // The box is a child of the main window and can be destroyed with it; the destructor then
    // clears the pointer, and the next call here builds a new box.
    if (!AboutBox)
        AboutBox = new TAboutBox(MainWindowForInformation());
    return *AboutBox;
}

namespace
{

const QString kProgramVersion = QStringLiteral("2.0.0.2");

QPixmap programPicture(int Size)
{
    QPixmap picture(Size, Size);
    // Filled first because a new pixmap has undefined content. If the file gives no bytes or no
    // valid SVG, the result is a transparent picture of the requested size, so the layout does not
    // shift.
    picture.fill(Qt::transparent);
    const QByteArray bytes = platform::ReadTrustedPicture(Program_Folder + QStringLiteral("/tvsim.svg"));
    QSvgRenderer svg(bytes);
    if (!bytes.isEmpty() && svg.isValid()) {
        QPainter p(&picture);
        svg.render(&p);
    }
    return picture;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    siLang1.ActiveLanguage = ActiveLanguageIndex();
    setWindowTitle(QStringLiteral("About..."));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    auto* panel = new QHBoxLayout;
    panel->setSpacing(20);
    Image4 = new QLabel(this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setPixmap(programPicture(96));
    Image4->setAlignment(Qt::AlignTop);
    panel->addWidget(Image4);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    ProductName = new QLabel(this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    ProductName->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold; color: #1f5fa8;"));
    texts->addWidget(ProductName);
    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(new QLabel(QStringLiteral("Version"), this));
    Version = new QLabel(this);
    Version->setObjectName(QStringLiteral("Version"));
    versionRow->addWidget(Version);
    versionRow->addStretch(1);
    texts->addLayout(versionRow);
    auto* comments = new QLabel(QStringLiteral("Simulates the pump control of Tivera pump drives and configures "
                                               "real drives over Modbus RTU, Modbus TCP and USB."),
                                this);
    comments->setObjectName(QStringLiteral("Comments"));
    comments->setWordWrap(true);
    texts->addWidget(comments);
    Copyright = new QLabel(this);
    Copyright->setObjectName(QStringLiteral("Copyright"));
    texts->addWidget(Copyright);
    URL = new TLink(this);
    URL->setObjectName(QStringLiteral("URL"));
    URL->setHoverColor(Qt::red);
    texts->addWidget(URL);
    texts->addStretch(1);
    panel->addLayout(texts, 1);
    layout->addLayout(panel, 1);

    auto* buttons = new QHBoxLayout;
    btnRevisionHistory = new QPushButton(QStringLiteral("View Revision History"), this);
    btnRevisionHistory->setObjectName(QStringLiteral("btnRevisionHistory"));
    // Without this the button would become the default one while it has the focus, and Enter would
    // open the history instead of closing the box.
    btnRevisionHistory->setAutoDefault(false);
    OKButton = new QPushButton(QStringLiteral("&Close"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    buttons->addWidget(btnRevisionHistory);
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    layout->addLayout(buttons);
    setFixedSize(520, 240);

    connect(OKButton, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnRevisionHistory, &QPushButton::clicked, this, [] { ShowRevisionHistory(); });
    // Done in the constructor so that the kind is known before ShowModal on this box can ask its
    // question.
    modal::registerPresenter(kAboutBoxKind, ExecDialogPayload<TAboutBox>);
}

TAboutBox::~TAboutBox()
{
    // The constructor is public, so a second box may exist; destroying that one must not clear the
    // pointer to the shared box.
    if (AboutBox == this)
        AboutBox = nullptr;
}

// Sets the texts on every showing, so a title, company name or address that changed since
// construction is picked up. The title set here replaces the "About..." from the constructor.
void TAboutBox::FormShow()
{
    Version->setText(kProgramVersion);
    setWindowTitle(strMAIN_TITLE);
    ProductName->setText(strMAIN_TITLE);
    Copyright->setText(QStringLiteral("Copyright \u00a9 ") + strCompany_Name);
    URL->setText(strWebAddress);
    URL->setURL(strWebAddress);
    // A box without a parent has nothing to be centred on and keeps its default placement.
    if (parentWidget())
        controls::CentreWindow(this, parentWidget()->geometry());
}

int32_t TAboutBox::ShowModal()
{
    FormShow();
    return AskWithDialog(this, kAboutBoxKind);
}
