#pragma once
// The update dialog "Automatic Update": the first-start question whether to
// be told of updates, the manual and the silent start-up checks, the proxy
// settings, and the wizard pages an update runs through. The transfer is
// TWebUpdate's (app/dialogs/WebUpdate.h); this dialog answers its events.
//
// An update is taken only when its information file's signature verifies
// against the program's update key, its version is newer than the program's
// and every file has the size and SHA-256 that file states; otherwise the
// error box of the refusal says why.
//
// Showing the dialog asks the modal seam a question of the kind
// "update-dialog" whose payload is the dialog (TUpdateAvailableDialog*):
// tests answer it, or run the dialog and press its buttons.

#include "app/dialogs/WebUpdate.h"
#include "model/TranslationStore.h"
#include "model/uReg.h"

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

inline const QString kUpdateDialogKind = QStringLiteral("update-dialog");

// The dialog's texts that the main window shows beside its update label;
// UpdateStrings fills them.
extern QString strAU_No_Update_Available;
extern QString strAU_Update_Available;
extern QString strAU_Update_Available2;
extern QString strAU_Update_Checking;
extern QString strAU_Update_Hint;
extern QString strAU_Update_Message;
extern QString strAU_Update_Might_be_available;

// The settings of the update dialog below the key handed to initializeAU.
inline const QString kUpdateProxySection = QStringLiteral("AutomaticUpdate\\ProxySettings");
inline const QString kUpdateServerSection = QStringLiteral("AutomaticUpdate\\Server");

class TUpdateAvailableDialog : public QDialog, private WebUpdateEvents
{
    Q_OBJECT
public:
    explicit TUpdateAvailableDialog(QWidget* parent = nullptr);
    ~TUpdateAvailableDialog() override;

    bool boolAutoUpdateNotificationEnabled = false;
    bool boolUpdateAvailable = false;
    bool boolSuppressDialogs = false;
    bool boolSuppressError = false;
    int32_t boolUpdateStatus = 0; // the waiting page's answer: 0 waiting, 1 next, 2 cancel
    bool boolAbortAutoUpdate = false;
    int32_t intProxyReturnPage = 0; // -1: the proxy page closes the dialog
    QString AU_strProgramName;
    QString AU_StartKey;
    bool AuInitialized = false;
    bool AuFirstTimeStart = false;

    void initializeAU(const QString& TAU_RGP_Update, const QString& TAU_strProgramName, const QString& TAUU_AU_StartKey,
                      const QString& TAUU_InfoFileUrl, const QString& TAUU_HttpPassword,
                      const QString& TAUU_HttpUsername);
    // The start-up check: an update is there and notification is on.
    bool CheckForUpdateAuto(bool boolForce);
    bool CheckForUpdate(bool ShowDialog);
    // Shows the dialog modally; false.
    bool ShowUpdateDialog(const QString& strCaption);
    void ShowProxySettingDialog();
    void SetAUU_CheckForUpdateFlag(bool Value);

    void Load_Proxy_settings();
    // False, after telling the user, when the port is not a port number: nothing is stored or applied.
    bool Save_Proxy_settings();
    bool Transfer_Settings();
    void Load_AutoUpdate_Check_Setting();
    void Save_AutoUpdate_Check_Setting();
    void UpdateStrings();

    // The buttons.
    void CheckNowClick();
    void UpdateNowClick();
    void ProxySettingsClick();
    void AcceptProxyClick();
    void CancelProxyClick();
    void AbortUpdateClick();

    // The text of a status code of the transfer; empty for a code that carries none.
    QString StatusCodeText(int32_t code) const;
    int32_t ActivePage() const;
    // A restart was asked for on the last page; ShowUpdateDialog then closes the main window to restart.
    bool RestartPending() const { return restartPending_; }

    TWebUpdate WebUpdate;
    TReg REGIST;
    TsiLang siLang1;

    QStackedWidget* PageControl = nullptr;
    QRadioButton* R1 = nullptr;
    QRadioButton* R2 = nullptr;
    QLabel* lblStatus = nullptr;
    QCheckBox* AutoUpdateNoteCheckBox = nullptr;
    QCheckBox* AutoUpdateNoteCheckBox2 = nullptr;
    QPlainTextEdit* WhatsNewMemo = nullptr;
    QListWidget* FileCheckList = nullptr;
    QLabel* lblFileCount = nullptr;
    QLabel* lblActiveFile = nullptr;
    QProgressBar* FileProgressBar = nullptr;
    QLabel* lblRestartInfo = nullptr;
    QCheckBox* UseProxyCheckBox = nullptr;
    QLineEdit* ProxyAddressEdit = nullptr;
    QLineEdit* ProxyPortEdit = nullptr;
    QLineEdit* ProxyUserEdit = nullptr;
    QLineEdit* ProxyPasswordEdit = nullptr;
    QPushButton* btnCheckNow = nullptr;
    QPushButton* btnUpdateNow = nullptr;
    QPushButton* btnCancelUpdate = nullptr; // page 2's Cancel
    QPushButton* btnNextFiles = nullptr;
    QPushButton* btnAbortUpdate = nullptr;
    QPushButton* btnRestartNow = nullptr;

public slots:
    // Esc, the close box and every way the dialog closes itself: the waiting page answers 2 and the transfer stops.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int32_t WhatsNew(const QString& text) override;
    int32_t FileList(QList<TWebUpdateFile>& files) override;
    void FileProgress(const QString& fileName, int64_t size, int64_t position) override;
    bool RestartRequest(const TUpdateDownload&) override;
    void Status(const QString& text, int32_t code) override;

    void buildPages();
    int32_t process_next_step();
    void showPage(int32_t index);
    void updateFileCount();
    void notificationBoxClicked(QCheckBox* box, bool checked);
    // The notification flag and the first page's answer, without storing them.
    void showNotificationChoice(bool Value);
    int32_t showModally();

    bool restartPending_ = false;
};

extern TUpdateAvailableDialog* UpdateAvailableDialog;
