/*
 * Shows a rich-text page in a modal dialog and keeps the user's choice whether the page opens by
 * itself. The constructor publishes the dialog as a callback in SimulatorServices; a call stores
 * the document number and runs ShowModal, which loads the page, asks the modal seam and then saves
 * the check box. A page that cannot be loaded ends the call before the dialog appears, and nothing
 * is saved. The callback holds the dialog's own pointer, so the destructor has to withdraw it.
 */
#include "SimInfo.h"

#include "SimulatorServices.h"
#include "controls/DeferredSvgIcon.h"
#include "controls/WindowPlacement.h"
#include "model/ProgramGlobals.h"
#include "model/SetupOptions.h"
#include "model/uReg.h"
#include "platform/DialogPresenter.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "platform/RichTextRtf.h"
#include "platform/TrustedFilesReport.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <optional>

TSimInformation* SimInformation = nullptr;

// The number is padded to two digits, so 3 gives TVSIM_INF03.rtf. FormShow takes the empty result
// as "no page" and does not build a path from it.
QString SimulatorInformationFile(int32_t Document)
{
    if (Document < 1 || Document > 7)
        return {};
    return QStringLiteral("TVSIM_INF%1.rtf").arg(Document, 2, 10, QLatin1Char('0'));
}

namespace
{

const QString kUnavailableText = QStringLiteral("Simulation Information Unavailable!");
const QSize kDesignSize(663, 610);

// The page's RTF source; nothing when the file is missing, unreadable or no RTF.
// The most an information page may hold.
constexpr qint64 kMaxInformationPageBytes = 32LL * 1024 * 1024;

std::optional<QString> readInformationPage(const QString& Path)
{
    // Read as every data file of the program: a page others could change is named and not shown.
    const std::optional<QByteArray> read =
        platform::ReadTrustedDataFile(Path, platform::DataFileFolderLabel(Path, Program_Folder),
                                      QStringLiteral("information page"), kMaxInformationPageBytes)
            .Content;
    if (!read)
        return std::nullopt;
    // Latin-1 turns each byte into one character, so the conversion cannot fail and the RTF check
    // below sees the file's content unchanged.
    const QByteArray& bytes = *read;
    // RTF source is ASCII; its other characters are escapes.
    const QString text = QString::fromLatin1(bytes);
    if (!IsRtfText(text))
        return std::nullopt;
    return text;
}

} // namespace

TSimInformation::TSimInformation(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SimInformation"));
    setWindowTitle(QStringLiteral("Simulator Information"));
    setModal(true);
    // The call replaces the whole set of flags, so the title bar and the close button have to be
    // named again beside the fixed-size hint.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The selector matches the object name set above, which keeps the white background to the
    // dialog and off its child widgets.
    setStyleSheet(QStringLiteral("#SimInformation { background-color: white; }"));

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QHBoxLayout;
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    const QString icon = Program_Folder + QStringLiteral("/icons/info.svg");
    if (QFileInfo::exists(icon))
        Image1->setPixmap(controls::SvgIcon(platform::ReadTrustedPicture(icon)).pixmap(32, 32));
    Label5 = new QLabel(QStringLiteral("Application Simulator Information"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    QFont headingFont = Label5->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    Label5->setFont(headingFont);
    heading->addWidget(Image1);
    heading->addWidget(Label5, 1);
    layout->addLayout(heading);

    REVEDIT = new QTextEdit(this);
    REVEDIT->setObjectName(QStringLiteral("REVEDIT"));
    REVEDIT->setReadOnly(true);
    REVEDIT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    REVEDIT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(REVEDIT, 1);

    auto* bottom = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    ShowDialog = new QCheckBox(QStringLiteral("Show dialog on start of any simulator"), this);
    ShowDialog->setObjectName(QStringLiteral("ShowDialog"));
    ShowDialog->setToolTip(QStringLiteral("Uncheck to hide dialog next time."));
    Label1 = new QLabel(QStringLiteral("Use cursor keys or scrollbars to scroll down."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    texts->addWidget(ShowDialog);
    texts->addWidget(Label1);
    bottom->addLayout(texts, 1);
    CloseB = new QPushButton(QStringLiteral("&Close"), this);
    CloseB->setObjectName(QStringLiteral("CloseB"));
    CloseB->setToolTip(QStringLiteral("Close window"));
    CloseB->setDefault(true);
    bottom->addWidget(CloseB, 0, Qt::AlignBottom);
    layout->addLayout(bottom);

    // Fixed border, client 663 x 610, centred on the screen.
    setFixedSize(kDesignSize);
    // Centring depends on the window's size, so it follows setFixedSize.
    controls::CentreWindow(this);
    InitHeightOwner = height();
    InitWidthOwner = width();
    intDocumentSelected = 0;

    // Escape closes through QDialog's reject.
    connect(CloseB, &QPushButton::clicked, this, [this] { done(mrOk); });
    modal::registerPresenter(kSimulatorInformationKind, ExecDialogPayload<TSimInformation>);
    SimulatorServices().showInformation = [this](int32_t Document) {
        intDocumentSelected = Document;
        ShowModal();
    };
}

// The callback is cleared whichever dialog set it, while the global pointer is cleared only if it
// still names this object.
TSimInformation::~TSimInformation()
{
    SimulatorServices().showInformation = nullptr;
    modal::unregisterPresenter(kSimulatorInformationKind);
    if (SimInformation == this)
        SimInformation = nullptr;
}

bool TSimInformation::FormShow()
{
    const QString file = SimulatorInformationFile(intDocumentSelected);
    ShowDialog->setChecked(SetupOptions().SHOWINFO_DIALOG);
    const std::optional<QString> rtf =
        file.isEmpty() ? std::nullopt : readInformationPage(Program_Folder + u'/' + file);
    if (!rtf) {
        // The message gets the parent window as its owner, because this dialog is not on the
        // screen yet.
        MessageDlg(kUnavailableText, TMsgDlgType::mtCustom, mbOK, parentWidget());
        return false;
    }
    RtfToDocument(*rtf, *REVEDIT->document());
    // From the top of the page.
    REVEDIT->moveCursor(QTextCursor::Start);
    REVEDIT->verticalScrollBar()->setValue(0);
    return true;
}

// ShowModal calls this whatever the modal result, so closing with Escape saves the check box just
// as the Close button does.
void TSimInformation::FormClose()
{
    const bool show = ShowDialog->isChecked();
    // Without an option record to change, the choice still reaches the settings below.
    if (TPSetupOptions* options = MutableSetupOptions())
        options->SHOWINFO_DIALOG = show;
    TReg reg;
    reg.setPath(kSetupKeyPath);
    reg.Open();
    reg.WriteBoolean(kSetupSection, QStringLiteral("L60"), show);
    reg.Close();
}

void TSimInformation::setVisible(bool visible)
{
    // Only the change from hidden to shown sizes and centres the window; a repeated call leaves it
    // where the user has moved it.
    if (visible && !isVisible()) {
        // As large as the screen has room for: the page scrolls.
        setFixedSize(controls::FittedToScreen(this, kDesignSize));
        controls::CentreWindow(this);
    }
    QDialog::setVisible(visible);
}

void TSimInformation::showEvent(QShowEvent* event)
{
    // Shown, the window has its frame: fitted again with it.
    QDialog::showEvent(event);
    const QSize fitted = controls::FittedToScreen(this, kDesignSize);
    // The size is touched only when the frame changed what fits; a window that already fits keeps
    // its centred place.
    if (fitted != size()) {
        setFixedSize(fitted);
        controls::KeepInsideScreen(this);
    }
}

int32_t TSimInformation::ShowModal()
{
    // Returning here skips FormClose, so a failed load leaves the option as it was.
    if (!FormShow())
        return mrCancel;
    const int32_t result = AskWithDialog(this, kSimulatorInformationKind);
    FormClose();
    return result;
}
