/*
 * Drives the update wizard as a set of numbered pages around one TWebUpdate, which calls back into
 * WhatsNew, FileList, FileProgress, RestartRequest and Status. WhatsNew, FileList and
 * RestartRequest show a page and hold the transfer inside process_next_step until boolUpdateStatus
 * carries an answer. The boolSuppress flags make the same callbacks pass quietly during a mere
 * check, and boolAbortAutoUpdate records that a failure was already reported. The user's checks
 * refuse to run until initializeAU has been given complete settings. Choices and proxy data live
 * under REGIST and are copied into WebUpdate before each check. Closing goes through reject, which
 * also cancels the transfer, except after a successful update.
 */
#include "HvsAutoUpdate.h"

#include "app/startup/ProgramRestart.h"
#include "controls/WindowPlacement.h"
#include "model/SetupOptions.h"
#include "model/TranslationHandling.h"
#include "platform/DialogPresenter.h"
#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "platform/UserDataProtection.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>

#include <limits>

// The constructor does not set this pointer; the destructor resets it when it names the dialog
// being destroyed, so it does not dangle.
TUpdateAvailableDialog* UpdateAvailableDialog = nullptr;

// Empty until a dialog has been constructed, since UpdateStrings is what copies them from siLang1.
QString strAU_No_Update_Available;
QString strAU_Update_Available;
QString strAU_Update_Available2;
QString strAU_Update_Checking;
QString strAU_Update_Hint;
QString strAU_Update_Message;
QString strAU_Update_Might_be_available;

namespace
{

// A port as the proxy needs it; nothing when the text is no port number.
std::optional<int32_t> proxyPortNumber(const QString& text)
{
    // Surrounding blanks are ignored and only decimal counts: " 8080 " gives 8080, while "",
    // "0x50", "0" and "65536" give nothing. A number too big for an int clears ok and is refused
    // as well.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok || value < 1 || value > 65535)
        return std::nullopt;
    return value;
}

} // namespace

// Order matters here: the key path is set before the first read, the pages are built before their
// widgets are used, and the transfer is wired to the dialog last.
TUpdateAvailableDialog::TUpdateAvailableDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("UpdateAvailableDialog"));
    setWindowTitle(QStringLiteral("Automatic Update"));
    setModal(true);
    setFixedSize(704, 400);
    setFont(QFont(QStringLiteral("Arial"), 10));
    // The selector goes by object name, so it must match the name set above; it keeps the white
    // background on the dialog itself and off its child widgets.
    setStyleSheet(QStringLiteral("QDialog#UpdateAvailableDialog { background: white; }"));

    // The texts IDS_18 to IDS_27 end in "#" because StatusCodeText appends the code directly
    // behind them.
    siLang1 = TsiLang{
        {"IDS_11", "Automatic Update Not Initialized!"},
        {"IDS_12", "Abort update process?"},
        {"IDS_15", " - Check for Update"},
        {"IDS_16", "Check for Update"},
        {"IDS_17", "Downloading "},
        {"IDS_18", "Access Error #"},
        {"IDS_19", "Update Not Found Error #"},
        {"IDS_20", "CAB Error #"},
        {"IDS_21", "Spawning Error #"},
        {"IDS_22", "Incorrect Source Error #"},
        {"IDS_23", "Signature Error #"},
        {"IDS_24", "Post connection Failure Error #"},
        {"IDS_25", "Post Error #"},
        {"IDS_26", "File Replace Error #"},
        {"IDS_27", "Automatic Update Error Code: #"},
        {"IDS_28", "Update aborted : "},
        {"IDS_29", "Please check your connection or retry at a later time."},
        {"strAU_No_Update_Available",
         "No update available, you are currently using the most recent version of this software."},
        {"strAU_Update_Available", "Update Available"},
        {"strAU_Update_Available2", "Click to Update"},
        {"strAU_Update_Checking", "Checking for updates..."},
        {"strAU_Update_Hint", "Click here to run the update wizard."},
        {"strAU_Update_Message", "Automatic Update is currently running."},
        {"strAU_Update_Might_be_available", "Updates might be available for this software."},
    };
    // The program's key until initializeAU names one, so that the proxy page keeps its settings there too.
    REGIST.setPath(kSetupKeyPath);
    // R1, R2, the labels and the buttons are null until this call, so everything that touches them
    // has to come after it.
    buildPages();
    // The stored choice from the start: the options dialog shows and sets this same flag.
    showNotificationChoice(REGIST.ReadBoolean(kUpdateNotificationSection, kUpdateNotificationValue, true));
    UpdateStrings();
    siLang1.ActiveLanguage = ActiveLanguageIndex();
    AuInitialized = false;

    // From here on the transfer's questions and reports arrive at the private overrides further
    // down.
    WebUpdate.Events = this;
    // A check or update already running (the start-up check too) is shown, and not started twice.
    connect(&WebUpdate, &TWebUpdate::busyChanged, this, [this](bool busy) {
        btnCheckNow->setEnabled(!busy);
        btnUpdateNow->setEnabled(!busy);
        // When the work ends, the label is reset only if it still shows the checking text; a
        // result such as "Update Available" set by CheckNowClick is left standing.
        if (busy)
            lblStatus->setText(strAU_Update_Checking);
        else if (lblStatus->text() == strAU_Update_Checking)
            lblStatus->setText(strAU_Update_Might_be_available);
    });
    // Only notes the wish to restart. ShowUpdateDialog acts on it once the modal dialog has
    // returned, so the program is not ended from within the transfer's callback.
    WebUpdate.RestartProgram = [this] {
        if (!ProgramCanRestart())
            return false;
        restartPending_ = true;
        return true;
    };
    // showModally asks under this same kind; the two must agree for the dialog to be presented.
    modal::registerPresenter(kUpdateDialogKind, ExecDialogPayload<TUpdateAvailableDialog>);
}

TUpdateAvailableDialog::~TUpdateAvailableDialog()
{
    // Detached before Cancel, so that nothing the cancelled transfer still reports reaches a
    // dialog that is being destroyed.
    WebUpdate.Events = nullptr;
    WebUpdate.Cancel();
    if (UpdateAvailableDialog == this)
        UpdateAvailableDialog = nullptr;
}

void TUpdateAvailableDialog::UpdateStrings()
{
    strAU_No_Update_Available = siLang1["strAU_No_Update_Available"];
    strAU_Update_Available = siLang1["strAU_Update_Available"];
    strAU_Update_Available2 = siLang1["strAU_Update_Available2"];
    strAU_Update_Checking = siLang1["strAU_Update_Checking"];
    strAU_Update_Hint = siLang1["strAU_Update_Hint"];
    strAU_Update_Message = siLang1["strAU_Update_Message"];
    strAU_Update_Might_be_available = siLang1["strAU_Update_Might_be_available"];
}

// All six texts are required. If one is empty, the dialog counts as not initialized and the
// earlier path, names and transfer settings stay as they were.
void TUpdateAvailableDialog::initializeAU(const QString& TAU_RGP_Update, const QString& TAU_strProgramName,
                                          const QString& TAUU_AU_StartKey, const QString& TAUU_InfoFileUrl,
                                          const QString& TAUU_HttpPassword, const QString& TAUU_HttpUsername)
{
    for (const QString* s : {&TAU_RGP_Update, &TAU_strProgramName, &TAUU_AU_StartKey, &TAUU_InfoFileUrl,
                             &TAUU_HttpPassword, &TAUU_HttpUsername})
        if (s->isEmpty()) {
            AuInitialized = false;
            return;
        }
    // Must precede the reads below: the key file, the proxy and the notification choice are all
    // looked up under this path.
    REGIST.setPath(TAU_RGP_Update);
    AU_strProgramName = TAU_strProgramName;
    AU_StartKey = TAUU_AU_StartKey;
    WebUpdate.URL = TAUU_InfoFileUrl;
    WebUpdate.Password = TAUU_HttpPassword;
    WebUpdate.User = TAUU_HttpUsername;
    // A stored path wins; without one the key file is expected in the program's folder.
    WebUpdate.PublicKeyFile = REGIST.ReadString(kUpdateServerSection, QStringLiteral("PublicKeyFile"),
                                                platform::programFolder() + u'/' + kUpdateKeyFileName);
    AuInitialized = true;
    intProxyReturnPage = 0;
    Load_Proxy_settings();
    Load_AutoUpdate_Check_Setting();
}

void TUpdateAvailableDialog::showNotificationChoice(bool Value)
{
    boolAutoUpdateNotificationEnabled = Value;
    R1->setChecked(Value);
    R2->setChecked(!Value);
}

void TUpdateAvailableDialog::SetAUU_CheckForUpdateFlag(bool Value)
{
    showNotificationChoice(Value);
    REGIST.WriteBoolean(kUpdateNotificationSection, kUpdateNotificationValue, Value);
}

void TUpdateAvailableDialog::Load_AutoUpdate_Check_Setting()
{
    // Goes through the setter, so the value read is also written back: on a first run the default,
    // true, becomes a stored value.
    SetAUU_CheckForUpdateFlag(REGIST.ReadBoolean(kUpdateNotificationSection, kUpdateNotificationValue, true));
    // True when the stored identifier differs from AU_StartKey. Nothing stored reads as empty, and
    // initializeAU admits no empty key, so a fresh installation counts as a first start, and so
    // does a changed key.
    AuFirstTimeStart =
        REGIST.ReadString(kUpdateNotificationSection, QStringLiteral("FirstTimeStartID"), QString()) != AU_StartKey;
}

void TUpdateAvailableDialog::Save_AutoUpdate_Check_Setting()
{
    boolAutoUpdateNotificationEnabled = R1->isChecked();
    REGIST.WriteBoolean(kUpdateNotificationSection, kUpdateNotificationValue, boolAutoUpdateNotificationEnabled);
    // Storing the current key is what keeps the first-start page from coming up next time; it
    // returns only when AU_StartKey changes.
    REGIST.WriteString(kUpdateNotificationSection, QStringLiteral("FirstTimeStartID"), AU_StartKey);
    AuFirstTimeStart = false;
    reject();
}

// The two boxes stand for one setting: the clicked one stores it, the other is only made to look
// the same.
void TUpdateAvailableDialog::notificationBoxClicked(QCheckBox* box, bool checked)
{
    SetAUU_CheckForUpdateFlag(checked);
    QCheckBox* other = box == AutoUpdateNoteCheckBox ? AutoUpdateNoteCheckBox2 : AutoUpdateNoteCheckBox;
    other->setChecked(checked);
}

// Replaces whatever is in the proxy fields with the stored values, then hands them to the
// transfer. Edits not yet accepted are therefore lost when a check starts.
void TUpdateAvailableDialog::Load_Proxy_settings()
{
    UseProxyCheckBox->setChecked(REGIST.ReadBoolean(kUpdateProxySection, QStringLiteral("USE"), false));
    ProxyAddressEdit->setText(REGIST.ReadString(kUpdateProxySection, QStringLiteral("ADDR"), QString()));
    ProxyPortEdit->setText(QString::number(REGIST.ReadInteger(kUpdateProxySection, QStringLiteral("PORT"), 8080)));
    ProxyUserEdit->setText(REGIST.ReadString(kUpdateProxySection, QStringLiteral("UN"), QString()));
    ProxyPasswordEdit->setText(
        platform::UnprotectForUser(REGIST.ReadString(kUpdateProxySection, QStringLiteral("PW"), QString())));
    Transfer_Settings();
}

bool TUpdateAvailableDialog::Save_Proxy_settings()
{
    // Checked before the first write, and even when the proxy is switched off, because the port is
    // stored either way. The dereference further down relies on this check.
    if (!proxyPortNumber(ProxyPortEdit->text())) {
        ShowErrorMessage(QStringLiteral("'%1' is not a valid port number").arg(ProxyPortEdit->text()), this);
        return false;
    }
    REGIST.WriteBoolean(kUpdateProxySection, QStringLiteral("USE"), UseProxyCheckBox->isChecked());
    REGIST.WriteString(kUpdateProxySection, QStringLiteral("ADDR"), ProxyAddressEdit->text());
    REGIST.WriteInteger(kUpdateProxySection, QStringLiteral("PORT"), *proxyPortNumber(ProxyPortEdit->text()));
    REGIST.WriteString(kUpdateProxySection, QStringLiteral("UN"), ProxyUserEdit->text());
    // Never in clear: when it cannot be sealed it is not kept (it still applies now).
    REGIST.WriteString(kUpdateProxySection, QStringLiteral("PW"),
                       platform::ProtectForUser(ProxyPasswordEdit->text()).value_or(QString()));
    return Transfer_Settings();
}

// Copies the proxy fields, not the stored values, into WebUpdate. It fails only when the proxy is
// on and its port is invalid, and then the transfer keeps the proxy it had.
bool TUpdateAvailableDialog::Transfer_Settings()
{
    if (!UseProxyCheckBox->isChecked()) {
        WebUpdate.Proxy = WebUpdateProxy{};
        WebUpdate.Proxy.Port = 21;
        return true;
    }
    const std::optional<int32_t> port = proxyPortNumber(ProxyPortEdit->text());
    if (!port)
        return false;
    // Only the address is trimmed; blanks in the user name or password may be part of them and are
    // passed on as typed.
    WebUpdate.Proxy = {ProxyAddressEdit->text().trimmed(), *port, ProxyUserEdit->text(), ProxyPasswordEdit->text()};
    return true;
}

int32_t TUpdateAvailableDialog::ActivePage() const
{
    return PageControl->currentIndex();
}

// Pages are addressed by their position in the stack: 0 first-start question, 1 check, 2 update, 3
// what is new, 5 file choice, 6 progress, 7 restart, 8 proxy. Inserting or moving a page means
// changing these numbers throughout.
void TUpdateAvailableDialog::showPage(int32_t index)
{
    PageControl->setCurrentIndex(index);
}

void TUpdateAvailableDialog::ProxySettingsClick()
{
    // Remembered so that accepting or cancelling leads back to the page the user came from.
    intProxyReturnPage = ActivePage();
    showPage(8);
}

void TUpdateAvailableDialog::AcceptProxyClick()
{
    // With an invalid port the proxy page stays open for correction.
    if (!Save_Proxy_settings())
        return;
    CancelProxyClick();
}

// The way out of the proxy page for both buttons. A negative return page means the dialog was
// opened for the proxy settings alone, so it closes instead of going back.
void TUpdateAvailableDialog::CancelProxyClick()
{
    if (intProxyReturnPage < 0)
        reject();
    else
        showPage(intProxyReturnPage);
}

void TUpdateAvailableDialog::ShowProxySettingDialog()
{
    if (!AuInitialized)
        Load_Proxy_settings(); // otherwise initializeAU has loaded them
    intProxyReturnPage = -1;
    showPage(8);
    showModally();
}

int32_t TUpdateAvailableDialog::showModally()
{
    // A dialog already on screen is not run modally a second time; the caller gets the answer of a
    // cancelled one.
    if (isVisible())
        return mrCancel;
    return AskWithDialog(this, kUpdateDialogKind);
}

bool TUpdateAvailableDialog::ShowUpdateDialog(const QString& strCaption)
{
    // The first-start question takes precedence; after that the page depends on whether the last
    // check found an update.
    if (AuFirstTimeStart)
        showPage(0);
    else
        showPage(boolUpdateAvailable ? 2 : 1);
    lblStatus->setText(WebUpdate.Busy() ? strAU_Update_Checking : strAU_Update_Might_be_available);
    setWindowTitle(strCaption.isEmpty() ? siLang1["IDS_16"] : strCaption + siLang1["IDS_15"]);
    // Cleared first, so that a request left from an earlier showing cannot restart the program
    // when this one closes.
    restartPending_ = false;
    showModally();
    if (restartPending_) {
        restartPending_ = false;
        // The first argument is the program itself and is dropped; the rest are handed on.
        RestartProgramWhenItEnds(QCoreApplication::arguments().mid(1)); // the update starts as this one did
    }
    return false;
}

void TUpdateAvailableDialog::showEvent(QShowEvent* event)
{
    // The flag can change while the dialog is hidden, so both boxes are brought in line with it at
    // each showing.
    AutoUpdateNoteCheckBox->setChecked(boolAutoUpdateNotificationEnabled);
    AutoUpdateNoteCheckBox2->setChecked(boolAutoUpdateNotificationEnabled);
    controls::CentreWindow(this);
    QDialog::showEvent(event);
}

void TUpdateAvailableDialog::reject()
{
    // Set before anything else so that a page waiting in process_next_step ends with 2. With no
    // page waiting it does no harm, since the next wait starts by resetting it to 0.
    boolUpdateStatus = 2;
    WebUpdate.Cancel();
    QDialog::reject();
}

// Holds the calling callback in place while the user decides, yet keeps the interface alive. The
// loop sleeps until events arrive and ends on an answer or when the dialog is hidden; anything but
// 1 counts as cancel, so a dialog that is not visible answers 2 at once.
int32_t TUpdateAvailableDialog::process_next_step()
{
    boolUpdateStatus = 0;
    while (boolUpdateStatus == 0 && isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return boolUpdateStatus == 1 ? 1 : 2;
}

bool TUpdateAvailableDialog::CheckForUpdateAuto(bool boolForce)
{
    // The program ships without an update server: until one is set up, the
    // start-up check stays quiet and only a check the user asks for says so.
    if (!AuInitialized)
        return false;
    // The question comes before the notification flag is tested, so the answer just given already
    // decides whether this check runs.
    if (AuFirstTimeStart)
        ShowUpdateDialog(QString());
    // boolForce only gets past this test. With notification off the check runs, but its result is
    // still turned to false below.
    if (!boolForce && !boolAutoUpdateNotificationEnabled)
        return false;
    Load_Proxy_settings();
    // With both flags set, WhatsNew and FileList answer 1 without a page and Status drops its
    // errors, so the start-up check shows nothing.
    boolSuppressDialogs = true;
    boolSuppressError = true;
    boolAbortAutoUpdate = false;
    boolUpdateAvailable = WebUpdate.NewVersionAvailable() && !WebUpdate.FileList().isEmpty();
    if (!boolAutoUpdateNotificationEnabled)
        boolUpdateAvailable = false;
    boolSuppressDialogs = false;
    boolSuppressError = false;
    return boolUpdateAvailable;
}

bool TUpdateAvailableDialog::CheckForUpdate(bool ShowDialog)
{
    if (!AuInitialized) {
        ShowErrorMessage(siLang1["IDS_11"], this);
        return false;
    }
    Load_Proxy_settings();
    boolSuppressDialogs = true;
    boolSuppressError = false;
    boolAbortAutoUpdate = false;
    // A newer version that lists no files does not count as an update.
    const bool result = WebUpdate.NewVersionAvailable() && !WebUpdate.FileList().isEmpty();
    // A check that failed or was stopped has said so already.
    if (!result && ShowDialog && !boolAbortAutoUpdate && !WebUpdate.Cancelled())
        ShowInformationMessage(strAU_No_Update_Available, this);
    boolSuppressDialogs = false;
    return result;
}

void TUpdateAvailableDialog::CheckNowClick()
{
    if (!AuInitialized) {
        ShowErrorMessage(siLang1["IDS_11"], this);
        return;
    }
    // Guards calls that do not come through the button.
    if (WebUpdate.Busy())
        return; // its button is off while a check runs
    Load_Proxy_settings();
    boolSuppressDialogs = true;
    boolSuppressError = false;
    boolAbortAutoUpdate = false;
    lblStatus->setText(strAU_Update_Checking);
    // Called with false so that the "no update" message is not shown twice; this method shows it
    // itself, after setting the label.
    if (CheckForUpdate(false)) {
        lblStatus->setText(strAU_Update_Available);
        showPage(2);
        boolUpdateAvailable = true;
    } else if (!boolAbortAutoUpdate && !WebUpdate.Cancelled()) {
        boolUpdateAvailable = false;
        lblStatus->setText(strAU_Update_Might_be_available);
        ShowInformationMessage(strAU_No_Update_Available, this);
    }
    boolSuppressDialogs = false;
}

void TUpdateAvailableDialog::UpdateNowClick()
{
    if (WebUpdate.Busy())
        return;
    btnCancelUpdate->setEnabled(false);
    const bool installed = WebUpdate.DoUpdate();
    btnCancelUpdate->setEnabled(true);
    // The dialog may have been closed while the update ran. accept is used rather than reject,
    // which would cancel the transfer and report the dialog as cancelled.
    if (installed && isVisible())
        QDialog::accept();
}

void TUpdateAvailableDialog::AbortUpdateClick()
{
    if (MessageDlg(siLang1["IDS_12"], TMsgDlgType::mtConfirmation, mbYes | mbNo, this) != mrYes)
        return;
    WebUpdate.Cancel();
    boolSuppressError = true;
    reject();
}

int32_t TUpdateAvailableDialog::WhatsNew(const QString& text)
{
    // During a check the text is agreed to unseen, so the transfer goes on without a page.
    if (boolSuppressDialogs)
        return 1;
    WhatsNewMemo->setPlainText(text);
    showPage(3);
    const int32_t answer = process_next_step();
    if (answer == 2)
        reject();
    return answer;
}

void TUpdateAvailableDialog::updateFileCount()
{
    // Next is enabled only while at least one file is ticked, so an empty selection cannot be
    // confirmed.
    int32_t checked = 0;
    for (int i = 0; i < FileCheckList->count(); ++i)
        if (FileCheckList->item(i)->checkState() == Qt::Checked)
            ++checked;
    lblFileCount->setText(QStringLiteral("Number of files: %1").arg(FileCheckList->count()));
    btnNextFiles->setEnabled(checked > 0);
}

// Rows are added in the order of files, so row i belongs to files[i]. The user's choice goes back
// through the same list: an unticked file has its name emptied but keeps its place. When dialogs
// are suppressed, every row stays ticked and no name is touched.
int32_t TUpdateAvailableDialog::FileList(QList<TWebUpdateFile>& files)
{
    FileCheckList->clear();
    for (const TWebUpdateFile& f : std::as_const(files)) {
        auto* item = new QListWidgetItem(
            f.Description.isEmpty() ? f.Name : f.Name + QStringLiteral(" - ") + f.Description, FileCheckList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    updateFileCount();
    int32_t answer = 1;
    if (!boolSuppressDialogs) {
        showPage(5);
        answer = process_next_step();
    }
    if (answer == 2) {
        // Set before Cancel, so that a status raised by cancelling is not shown as an error to a
        // user who cancelled.
        boolAbortAutoUpdate = true;
        WebUpdate.Cancel();
        QCoreApplication::processEvents();
        reject();
        return 2;
    }
    for (int i = 0; i < files.size() && i < FileCheckList->count(); ++i)
        if (FileCheckList->item(i)->checkState() != Qt::Checked)
            files[i].Name.clear();
    FileProgressBar->setValue(0);
    lblActiveFile->clear();
    if (!boolSuppressDialogs)
        showPage(6);
    return 1;
}

void TUpdateAvailableDialog::FileProgress(const QString& fileName, int64_t size, int64_t position)
{
    if (boolSuppressDialogs)
        return;
    lblActiveFile->setText(siLang1["IDS_17"] + QFileInfo(fileName).fileName());
    // The bar counts in ints: large files count in KiB.
    const int64_t unit = size > std::numeric_limits<int>::max() ? 1024 : 1;
    FileProgressBar->setMaximum(int(size / unit));
    FileProgressBar->setValue(int(std::min(position, size) / unit));
}

// Asks on the restart page whatever the suppress flags say. A refusal closes the dialog and tells
// the transfer not to restart.
bool TUpdateAvailableDialog::RestartRequest(const TUpdateDownload&)
{
    showPage(7);
    const bool allow = process_next_step() == 1;
    if (!allow)
        reject();
    return allow;
}

// Joins the message for the code and the number: 11 gives "Signature Error #11" in the English
// texts. Codes not listed give an empty text, which Status takes as nothing to report.
QString TUpdateAvailableDialog::StatusCodeText(int32_t code) const
{
    const char* key = nullptr;
    switch (code) {
    case 1:
        key = "IDS_18";
        break;
    case 2:
        key = "IDS_19";
        break;
    case 8:
        key = "IDS_20";
        break;
    case 9:
        key = "IDS_21";
        break;
    case 10:
        key = "IDS_22";
        break;
    case 11:
        key = "IDS_23";
        break;
    case 16:
        key = "IDS_24";
        break;
    case 17:
        key = "IDS_25";
        break;
    case 19:
        key = "IDS_26";
        break;
    case 255:
        key = "IDS_27";
        break;
    default:
        return QString();
    }
    return siLang1[QString::fromLatin1(key)] + QString::number(code);
}

void TUpdateAvailableDialog::Status(const QString& reason, int32_t code)
{
    // A suppressed error leaves boolAbortAutoUpdate unset, so that flag means an error was shown
    // or the user cancelled the file choice, not merely that a check failed.
    if (boolSuppressError)
        return;
    QString text = StatusCodeText(code);
    if (text.isEmpty() || boolAbortAutoUpdate)
        return;
    // What the server sent was refused, it took too long, or it could not be
    // reached or refused access: the user is told why (a refused certificate
    // is no fault of the network).
    if (code == int32_t(WebUpdateStatus::AccessError) || code == int32_t(WebUpdateStatus::IncorrectSource) ||
        code == int32_t(WebUpdateStatus::SignatureError) || code == int32_t(WebUpdateStatus::UpdateError))
        text += QStringLiteral("\n\n") + reason + QStringLiteral(".");
    // Set before Cancel and the message box: further statuses arriving meanwhile are dropped, so
    // one failure gives one box, and the check that called sees that it need not add "no update
    // available".
    boolAbortAutoUpdate = true;
    WebUpdate.Cancel();
    // A hidden dialog cannot sensibly own the box, so its parent does then.
    ShowErrorMessage(siLang1["IDS_28"] + text + QStringLiteral("\n\n") + siLang1["IDS_29"],
                     isVisible() ? this : parentWidget());
    if (isVisible())
        reject();
}
