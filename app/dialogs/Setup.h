#pragma once
// The options form "Options". Its public fields are the program-wide option
// flags (TPSetupOptions); creating it loads them from the settings, so they
// are valid from then on. Other windows read and write values of the same key
// through its REGIST.
//
// Its pages show the option check boxes (each named after its settings value,
// "L7"; those of options the dialog does not offer are hidden), the default
// project folder, the update reminder, the drive database in use and the
// versions of the catalogue. Accept writes every check box and value and
// reloads the options. Showing it asks the modal seam a question of the kind
// "options" whose payload is the form (TPSetup*), so that tests answer it.

#include "model/SetupOptions.h"
#include "model/TranslationStore.h"
#include "model/uReg.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TLink;

inline const QString kOptionsDialogKind = QStringLiteral("options");

// What the options dialog calls outside itself.
struct TSetupServices {
    // The update dialog's notification flag, and setting it (which stores it).
    std::function<bool()> updateNotification;
    std::function<void(bool)> setUpdateNotification;
    // The update dialog's proxy settings, shown modally.
    std::function<void()> showProxySettings;
    std::function<void(const QString& Topic)> showHelp;

    static TSetupServices Program();
};

// One check box of the dialog: its settings value, caption, page and hint;
// hidden ones keep their value through Accept.
struct TSetupCheckBox {
    const char* value;
    const char* caption;
    int page;
    bool visible;
    const char* hint = nullptr;
};
const std::vector<TSetupCheckBox>& SetupCheckBoxes();

class TPSetup : public QDialog, public TPSetupOptions
{
    Q_OBJECT
public:
    enum Page { SoftwarePage, StartupPage, DialogsPage, DriveControlPage, SecurityPage, DataPage };

    explicit TPSetup(QWidget* parent = nullptr, TSetupServices Services = TSetupServices::Program());
    ~TPSetup() override;

    // Reloads every option from the settings, as the creation does (also
    // after the dialog's Accept). The creation also reads the product links.
    void LoadOptions();

    // Fills the dialog from the settings and shows it; its modal result.
    int32_t ShowModal();
    // Writes "ACTIVE_DB" := the file name of database catalogue entry intIndex (1-based).
    void SetActiveDB(int32_t intIndex);

    void FormShow();
    void SaveClick();
    void btnCancelClick();
    void btnHelpClick();
    void L50Click();
    void lnkProxyClick();
    void FolderSelectButtonClick();
    void btnCopyversionClick();
    void FormKeyUp(int Key, Qt::KeyboardModifiers Shift);
    // The version grid as text: cells joined by tabs, each row ended by CR LF.
    QString VersionGridText() const;

    // The check box of a settings value ("L7"); null for none.
    QCheckBox* CheckBox(const QString& Value) const;
    // The catalogue entry (1-based) a row of the database list stands for; 0 for none.
    int32_t DatabaseEntryOfRow(int Row) const;

    TReg REGIST;
    TSetupServices Services;
    TsiLang siLang1;

    QTabWidget* SetupTabs = nullptr;
    QLineEdit* ProjectFolder = nullptr;
    QToolButton* FolderSelectButton = nullptr;
    TLink* lnkProxy = nullptr;
    QComboBox* UpdateReminder = nullptr;
    QLineEdit* NSCEdit = nullptr;
    QComboBox* LanguageSelection = nullptr;
    QComboBox* RegionSelection = nullptr;
    QComboBox* TerminalBoardSelection = nullptr;
    QComboBox* Database_Selection = nullptr;
    QTableWidget* VersionGrid = nullptr;
    QToolButton* btnCopyversion = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* Save = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildDialog();
    // Writes the dialog's values to the settings; the database entry chosen (0 for none).
    int32_t writePageSettings();
    void FillDatabaseList();
    void FillVersionGrid();
    void selectDatabaseEntry(int32_t Entry);

    // The catalogue entry of each row of the database list.
    std::vector<int32_t> databaseEntries_;
};

// Created once at start-up; null before that.
extern TPSetup* PSetup;
