/*
 * Builds the Options dialog in code, fills it from the stored settings and writes them back. The
 * constructor creates the pages, loads the options into the object and registers it as the
 * program's options; ShowModal then has FormShow read the settings into the widgets and runs the
 * dialog. Accept writes the widgets' values, loads the options again and closes, while Cancel only
 * closes. One table drives the check boxes, its value names serving as settings keys and object
 * names alike. Database rows stand for catalogue entries through databaseEntries_, which
 * FillDatabaseList must fill before the rows are used.
 */
#include "Setup.h"

#include "app/dialogs/InformationWindows.h"
#include "app/mainwindow/MainCommands.h"
#include "app/project/ProjectFileDialogs.h"
#include "app/startup/StartupSeams.h"
#include "controls/PageTabs.h"
#include "controls/uLink.h"
#include "model/Catalogue.h"
#include "model/ProgramGlobals.h"
#include "model/TranslationHandling.h"
#include "platform/DialogPresenter.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "platform/uHelp.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

TPSetup* PSetup = nullptr;

// Connects the dialog to the program's own functions. Any of the four may be left empty, as the
// dialog tests each one before calling it.
TSetupServices TSetupServices::Program()
{
    TSetupServices s;
    s.updateNotification = AutoUpdateNotificationEnabled;
    s.setUpdateNotification = SetUpdateNotificationFlag;
    s.showProxySettings = ShowUpdateProxySettings;
    s.showHelp = ShowHelpTopic;
    return s;
}

// The order here is the order of the boxes on their page. An entry marked as not visible still
// gets its box, so its stored value is loaded and written back like the others. Renaming a value
// changes the settings key and breaks the lookups by name, such as those of L50 and L60.
const std::vector<TSetupCheckBox>& SetupCheckBoxes()
{
    using P = TPSetup::Page;
    static const std::vector<TSetupCheckBox> boxes = {
        {"L1A", "Default to latest drive software", P::SoftwarePage, true},
        {"L3", "Automatically scan drive when communication has been established", P::SoftwarePage, false},
        {"L12", "Show information dialog window after automatic drive scan", P::SoftwarePage, false},
        {"L25", "Read all parameters from the drive after going online", P::SoftwarePage, false},
        {"L29", "Read all parameters from the drive after initialization", P::SoftwarePage, false},
        {"L27", "Verify parameter limits during read operation", P::SoftwarePage, false},
        {"L22", "Ignore parameter communication errors", P::SoftwarePage, false},
        {"L31", "Automatically select communication setup when Zendra option is used", P::SoftwarePage, false},
        {"L32", "Initialize drive when control method is changed", P::SoftwarePage, false},
        {"L36", "Check drive setup before each parameter transfer", P::SoftwarePage, false},
        {"L33", "Display warning message when writing parameters to a drive with a different flash ID number",
         P::SoftwarePage, false},
        {"L41", "Display warning message when writing parameters to a drive with a different KVA size", P::SoftwarePage,
         false},
        {"L34",
         "Display error message in case of an unknown register condition when writing parameters to a drive with a "
         "different flash ID",
         P::SoftwarePage, false},
        {"L35",
         "Display error message in case of an out of range condition when writing parameters to a drive with a "
         "different flash ID",
         P::SoftwarePage, false},
        {"L9", "Transparent Software ++", P::SoftwarePage, false},

        {"L11", "Event log", P::StartupPage, true, "Check to enable exception event log"},
        {"L50", "Automatically check for updates when program is first started", P::StartupPage, true},
        {"L43", "Default to last drive series used on start-up", P::StartupPage, true},
        {"L4", "Show welcome message during startup.", P::StartupPage, false},
        {"L5", "Startup questions (e.g drive connected ? etc..).", P::StartupPage, false},
        {"L6", "Open Visual setup screen first after startup.", P::StartupPage, false},
        {"L26", "Backup drive parameters on startup", P::StartupPage, false},
        {"L10", "Show List menu.", P::StartupPage, false},
        {"L14", "Serial heartbeat", P::StartupPage, false},

        {"L7", "Open parameter overview window after reading parameters from the drive", P::DialogsPage, true},
        {"L8", "Open project information after a project file has been loaded", P::DialogsPage, true},
        {"L13", "Open parameter overview after a project file has been loaded", P::DialogsPage, true},
        {"L24", "Show startup selection window when starting a new project", P::DialogsPage, true},
        {"L37", "Show communication address in parameter / monitor overview", P::DialogsPage, true},
        {"L42", "View parameters independent of access level", P::DialogsPage, true},
        {"L60", "Show simulation supported function information on start of simulator", P::DialogsPage, true},
        {"L2", "Parameter change confirmation (Drive)", P::DialogsPage, false},
        {"L20", "Parameter change confirmation (Program)", P::DialogsPage, false},
        {"L30", "Show the editor buttons \"Save Working Value\" and \"Write to Drive and Save Working Value\"",
         P::DialogsPage, false},

        {"L16", "Run command enabled", P::DriveControlPage, false},
        {"L17", "Stop command enabled", P::DriveControlPage, false},
        {"L18", "Reset command enabled", P::DriveControlPage, false},
        {"L19", "Reference command enabled", P::DriveControlPage, false},
        {"L23", "Forward / reverse command enabled", P::DriveControlPage, false},
        {"L21", "Stop the drive when the operator control closes", P::DriveControlPage, false},
        {"L28", "Show a warning before the drive is controlled", P::DriveControlPage, false},
        {"L38", "Store trend signals", P::DriveControlPage, false},
        {"L39", "Store monitor signals", P::DriveControlPage, false},
        {"L40", "Store status signals", P::DriveControlPage, false},

        {"L15A", "Factory mode", P::SecurityPage, false},
    };
    return boxes;
}

namespace
{

// The default of a check box's value: the option table's, False for one without a field.
bool checkBoxDefault(const QString& Value)
{
    for (const TSetupBooleanOption& option : SetupBooleanOptions())
        if (Value == QLatin1String(option.value))
            return option.defaultValue;
    return false;
}

// The values Accept writes, in its order: "L1A", "L2" .. "L14", "L15A", "L16" .. "L43".
QStringList acceptOrder()
{
    // Gives 1 + 13 + 1 + 28 = 43 names, with L1A and L15A in the places of 1 and 15. L50 and L60
    // are not among them, because writePageSettings handles these two separately.
    QStringList values{QStringLiteral("L1A")};
    for (int n = 2; n <= 14; ++n)
        values << QStringLiteral("L%1").arg(n);
    values << QStringLiteral("L15A");
    for (int n = 16; n <= 43; ++n)
        values << QStringLiteral("L%1").arg(n);
    return values;
}

// The settings keep the position and not the text: India is stored as 4. Inserting or moving an
// entry would change what stored values mean.
const char* const kRegions[] = {"Automatic",           "A: Japan",  "B: China",   "C: Europe", "D: India", "K: Korea",
                                "T: Asia (Singapore)", "T: Taiwan", "U: Americas"};
// Also stored by position, from 0 for Automatic to 3 for the photocoupler board.
const char* const kTerminalBoards[] = {"Automatic", "A: Relay output/screw clamp terminal board type",
                                       "B: Relay output/spring clamp terminal board type",
                                       "C: Photocoupler output/screw clamp terminal board type"};

// A list position read from the settings: outside the list, the first item.
void selectStoredPosition(QComboBox* List, int32_t Position)
{
    // With the 9 regions, 8 selects the last one, while 9 and -1 both select Automatic.
    List->setCurrentIndex(Position >= 0 && Position < List->count() ? Position : 0);
}

QString versionText(int32_t Version)
{
    // A number below 65536 is shown as it is. A larger one holds two parts, split by division and
    // remainder: 131089 gives "2 / 17", since 2 * 65536 + 17 = 131089.
    if (Version >= 0 && Version < 65536)
        return QString::number(Version);
    return QString::number(Version / 65536) + QStringLiteral(" / ") + QString::number(Version % 65536);
}

} // namespace

TPSetup::TPSetup(QWidget* parent, TSetupServices services) : QDialog(parent), Services(std::move(services))
{
    setObjectName(QStringLiteral("PSetup"));
    siLang1.ActiveLanguage = ActiveLanguageIndex();
    // Comes before the rest because the calls below work on the widgets it creates.
    buildDialog();
    SetupTabs->setCurrentIndex(0);
    LoadOptions();
    ProjectFolder->setText(ProjectFolderDefault);
    NSCEdit->setText(QString::number(NODE_SCAN_MAX));
    FillDatabaseList();
    FillVersionGrid();
    LoadProductLinks(Program_Folder);
    // Done after loading, so whoever asks for the registered options finds them filled.
    RegisterSetupOptions(this);
    // ShowModal asks with the same kind and passes a pointer of the type named here.
    modal::registerPresenter(kOptionsDialogKind, ExecDialogPayload<TPSetup>);
}

TPSetup::~TPSetup()
{
    // Removes the registration only when it is this object's own. Left in place it would point at
    // a deleted dialog, and without the test a second dialog would take away the registration of
    // the first.
    if (MutableSetupOptions() == this)
        RegisterSetupOptions(nullptr);
    if (PSetup == this)
        PSetup = nullptr;
}

// Fills the options held by this object, not the widgets; those are filled by FormShow.
void TPSetup::LoadOptions()
{
    REGIST.setPath(kSetupKeyPath);
    REGIST.setSection(kSetupSection);
    LoadSetupOptions(*this, REGIST);
}

void TPSetup::buildDialog()
{
    setWindowTitle(QStringLiteral("Options"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    SetupTabs = new QTabWidget(this);
    SetupTabs->setObjectName(QStringLiteral("SetupTabs"));
    layout->addWidget(SetupTabs, 1);

    // The order must follow the Page constants, which serve as index into both the tabs and the
    // pages list.
    const char* const captions[] = {
        " Software / Scan ",          "Start-up ", "Dialog Boxes / Parameter Overview / User Information ",
        "Drive Control / Monitoring", "Security",  "Data"};
    std::vector<QVBoxLayout*> pages;
    for (const char* caption : captions) {
        auto* page = new QWidget(SetupTabs);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(16, 16, 16, 16);
        pageLayout->setSpacing(8);
        SetupTabs->addTab(page, QString::fromLatin1(caption));
        pages.push_back(pageLayout);
    }
    // These two pages lose only their tabs. Their check boxes are built all the same, because
    // Accept writes their values too.
    controls::ShowPageTab(*SetupTabs, DriveControlPage, false);
    controls::ShowPageTab(*SetupTabs, SecurityPage, false);

    auto checkBoxesOf = [&](int page) {
        for (const TSetupCheckBox& entry : SetupCheckBoxes()) {
            if (entry.page != page)
                continue;
            // The parent is given at once: a check box without one would open as a window of its
            // own when made visible below.
            auto* box = new QCheckBox(QString::fromLatin1(entry.caption), pages[page]->parentWidget());
            box->setObjectName(QString::fromLatin1(entry.value));
            if (entry.hint)
                box->setToolTip(QString::fromLatin1(entry.hint));
            box->setVisible(entry.visible);
            // A hidden box stays out of the layout but remains a child of the page, so CheckBox
            // still finds it.
            if (entry.visible)
                pages[page]->addWidget(box);
        }
    };

    // Software / Scan.
    checkBoxesOf(SoftwarePage);
    QWidget* software = pages[SoftwarePage]->parentWidget();
    auto* folderRow = new QHBoxLayout;
    ProjectFolder = new QLineEdit(software);
    ProjectFolder->setObjectName(QStringLiteral("ProjectFolder"));
    // The path can only come from the settings or from the folder dialog, not from typing.
    ProjectFolder->setReadOnly(true);
    FolderSelectButton = new QToolButton(software);
    FolderSelectButton->setObjectName(QStringLiteral("FolderSelectButton"));
    FolderSelectButton->setText(QStringLiteral("..."));
    FolderSelectButton->setToolTip(QStringLiteral("Select folder"));
    folderRow->addWidget(ProjectFolder, 1);
    folderRow->addWidget(FolderSelectButton);
    pages[SoftwarePage]->addSpacing(8);
    pages[SoftwarePage]->addWidget(new QLabel(QStringLiteral("Default Project Folder:"), software));
    pages[SoftwarePage]->addLayout(folderRow);
    NSCEdit = new QLineEdit(software);
    NSCEdit->setObjectName(QStringLiteral("NSCEdit"));
    // Three characters are enough for 254, the upper limit FormShow applies. The field is hidden,
    // yet FormShow fills it and Accept writes it back.
    NSCEdit->setMaxLength(3);
    NSCEdit->setToolTip(QStringLiteral("Maximum Number of Nodes to Scan:"));
    NSCEdit->hide();
    pages[SoftwarePage]->addStretch(1);

    // Start-up.
    QWidget* startup = pages[StartupPage]->parentWidget();
    lnkProxy = new TLink(QStringLiteral("Use Proxy Server"), startup);
    lnkProxy->setObjectName(QStringLiteral("lnkProxy"));
    pages[StartupPage]->addWidget(lnkProxy);
    auto* reminderRow = new QHBoxLayout;
    UpdateReminder = new QComboBox(startup);
    UpdateReminder->setObjectName(QStringLiteral("UpdateReminder"));
    // The order is tied to UpdateReminderPosition and UpdateReminderDays, which convert between
    // the row and the stored value.
    UpdateReminder->addItems({QStringLiteral("Never"), QStringLiteral("Every week"), QStringLiteral("Every month")});
    reminderRow->addWidget(new QLabel(QStringLiteral("Auto update reminder:"), startup));
    reminderRow->addWidget(UpdateReminder);
    reminderRow->addStretch(1);
    pages[StartupPage]->addLayout(reminderRow);
    auto* note = new QLabel(QStringLiteral("Reminder when automatic update check is turned off."), startup);
    note->setObjectName(QStringLiteral("ReminderNote"));
    note->setEnabled(false);
    pages[StartupPage]->addWidget(note);
    pages[StartupPage]->addSpacing(8);
    checkBoxesOf(StartupPage);
    LanguageSelection = new QComboBox(startup);
    LanguageSelection->setObjectName(QStringLiteral("LanguageSelection"));
    // With this one item the selected row is 0, so SaveClick stores language index 0 + 1 = 1.
    LanguageSelection->addItem(QStringLiteral("English"));
    LanguageSelection->hide();
    // This list and the terminal board list are hidden but still carry their settings: FormShow
    // selects the stored position and Accept writes it again.
    RegionSelection = new QComboBox(startup);
    RegionSelection->setObjectName(QStringLiteral("RegionSelection"));
    for (const char* region : kRegions)
        RegionSelection->addItem(QString::fromLatin1(region));
    RegionSelection->hide();
    TerminalBoardSelection = new QComboBox(startup);
    TerminalBoardSelection->setObjectName(QStringLiteral("TerminalBoardSelection"));
    for (const char* board : kTerminalBoards)
        TerminalBoardSelection->addItem(QString::fromLatin1(board));
    TerminalBoardSelection->hide();
    pages[StartupPage]->addStretch(1);

    // Dialog boxes, and the pages not shown.
    checkBoxesOf(DialogsPage);
    pages[DialogsPage]->addStretch(1);
    checkBoxesOf(DriveControlPage);
    checkBoxesOf(SecurityPage);

    // Data.
    QWidget* data = pages[DataPage]->parentWidget();
    auto* databaseRow = new QHBoxLayout;
    Database_Selection = new QComboBox(data);
    Database_Selection->setObjectName(QStringLiteral("Database_Selection"));
    Database_Selection->setToolTip(QStringLiteral("The drive database the program uses; a change takes effect "
                                                  "when the program starts again"));
    databaseRow->addWidget(new QLabel(QStringLiteral("Drive database:"), data));
    databaseRow->addWidget(Database_Selection, 1);
    pages[DataPage]->addLayout(databaseRow);
    VersionGrid = new QTableWidget(0, 3, data);
    VersionGrid->setObjectName(QStringLiteral("VersionGrid"));
    VersionGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Drive Series"), QStringLiteral("Software Version"), QStringLiteral("Library Version")});
    for (int c = 0; c < 3; ++c)
        VersionGrid->setColumnWidth(c, 270);
    VersionGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    VersionGrid->verticalHeader()->hide();
    VersionGrid->verticalHeader()->setDefaultSectionSize(16);
    VersionGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    VersionGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets FormKeyUp see keys that are released while the table has the focus.
    VersionGrid->installEventFilter(this);
    pages[DataPage]->addWidget(VersionGrid, 1);
    auto* copyRow = new QHBoxLayout;
    btnCopyversion = new QToolButton(data);
    btnCopyversion->setObjectName(QStringLiteral("btnCopyversion"));
    btnCopyversion->setIcon(ProgramIcon(QStringLiteral("copy")));
    btnCopyversion->setIconSize(QSize(20, 20));
    btnCopyversion->setToolTip(QStringLiteral("Copy the version list"));
    copyRow->addStretch(1);
    copyRow->addWidget(btnCopyversion);
    pages[DataPage]->addLayout(copyRow);

    // The bottom bar.
    auto* buttons = new QHBoxLayout;
    auto button = [this](const char* name, const char* caption, const char* hint) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(hint));
        // Keeps Return, pressed in a field, from setting off a button of the bar.
        b->setAutoDefault(false);
        b->setMinimumWidth(100);
        return b;
    };
    btnHelp = button("btnHelp", "&Help", "Get Help!");
    btnCancel = button("btnCancel", "&Cancel", "Discard changes");
    Save = button("Save", "&Accept", "Accept setup");
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    buttons->addWidget(Save);
    layout->addLayout(buttons);
    resize(880, 480);

    connect(Save, &QPushButton::clicked, this, &TPSetup::SaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TPSetup::btnCancelClick);
    connect(btnHelp, &QPushButton::clicked, this, &TPSetup::btnHelpClick);
    // The clicked signal comes from the user only. Code that calls setChecked must bring
    // UpdateReminder up to date itself, as FormShow and lnkProxyClick do. The box must exist by
    // now, which is why this follows the building of the Start-up page.
    connect(CheckBox(QStringLiteral("L50")), &QCheckBox::clicked, this, &TPSetup::L50Click);
    connect(lnkProxy, &TLink::clicked, this, &TPSetup::lnkProxyClick);
    connect(FolderSelectButton, &QToolButton::clicked, this, &TPSetup::FolderSelectButtonClick);
    connect(btnCopyversion, &QToolButton::clicked, this, &TPSetup::btnCopyversionClick);
}

// Null when no box has that name. The calls with L50 and L60 use the result without a test, so the
// table has to keep both entries.
QCheckBox* TPSetup::CheckBox(const QString& Value) const
{
    return findChild<QCheckBox*>(Value);
}

void TPSetup::FillDatabaseList()
{
    // Keeps the changing selections during clearing and refilling from reaching connected slots.
    const QSignalBlocker block(Database_Selection);
    Database_Selection->clear();
    databaseEntries_.clear();
    int32_t activeEntry = 0;
    // The catalogue counts from 1 and may have gaps or entries that are not valid. These get no
    // row, so row and entry differ: with only 1 and 3 usable, databaseEntries_ is {1, 3} and row 1
    // stands for entry 3.
    for (int32_t i = 1; i <= Database_Series_Count; ++i) {
        const Database_Record* r = Database_Series[i];
        if (!r || !r->DBValid)
            continue;
        // A database without a display name is listed under its database name.
        Database_Selection->addItem(r->strDisplayName.isEmpty() ? r->strDBName : r->strDisplayName);
        databaseEntries_.push_back(i);
        // The first match wins. When none matches, activeEntry stays 0 and the first row is
        // selected.
        if (!activeEntry && r->strDBName.compare(Active_DB_Name, Qt::CaseInsensitive) == 0)
            activeEntry = i;
    }
    selectDatabaseEntry(activeEntry);
}

// Gives 0 for a row outside the list, such as the -1 of a list without a selection. As entries
// count from 1, 0 can safely mean "none" to the callers.
int32_t TPSetup::DatabaseEntryOfRow(int Row) const
{
    return Row >= 0 && Row < int(databaseEntries_.size()) ? databaseEntries_[size_t(Row)] : 0;
}

// Selects the row of a catalogue entry; the first row when no row shows it.
void TPSetup::selectDatabaseEntry(int32_t Entry)
{
    int row = 0;
    for (size_t r = 0; r < databaseEntries_.size(); ++r)
        if (databaseEntries_[r] == Entry)
            row = int(r);
    // An empty list has no first row, so the selection is cleared with -1.
    Database_Selection->setCurrentIndex(databaseEntries_.empty() ? -1 : row);
}

void TPSetup::FillVersionGrid()
{
    // The constructor and each FormShow fill the table, so the old rows must go first or they
    // would appear twice.
    VersionGrid->setRowCount(0);
    for (int32_t s = 1; s <= Product_Series_Count; ++s) {
        const Drive_Series_Rec* series = Product_Series[s];
        if (!series)
            continue;
        // Each flash version gets a row of its own, with the name of the series repeated. Empty
        // places in either array are skipped, so the row is taken from the table's count and not
        // from f.
        for (int32_t f = 1; f <= series->Flash_Version_Total; ++f) {
            const Inverter_Flash_Version_Rec* version = series->Flash_Series[f];
            if (!version)
                continue;
            const int row = VersionGrid->rowCount();
            VersionGrid->insertRow(row);
            VersionGrid->setRowHeight(row, 16);
            // The order must match the three column headers set in buildDialog.
            const QString cells[] = {series->display_name, versionText(version->flash_version),
                                     version->strExtDLLVersion};
            // The table takes ownership of the items and deletes them when its rows are removed.
            for (int c = 0; c < 3; ++c)
                VersionGrid->setItem(row, c, new QTableWidgetItem(cells[c]));
        }
    }
}

int32_t TPSetup::ShowModal()
{
    // The widgets are filled anew for each showing, so changes dropped by an earlier Cancel do not
    // come back.
    FormShow();
    return AskWithDialog(this, kOptionsDialogKind);
}

void TPSetup::FormShow()
{
    const QString& S = kSetupSection;
    REGIST.setPath(kSetupKeyPath);
    REGIST.Open();
    // The option in memory wins over the stored one. It is written before the loop below reads
    // L1A, so the box shows the value in force; when both agree, nothing is written.
    if (REGIST.ReadBoolean(S, QStringLiteral("L1A"), true) != DEFAULT_TO_LATEST_SOFTWARE)
        REGIST.WriteBoolean(S, QStringLiteral("L1A"), DEFAULT_TO_LATEST_SOFTWARE);

    for (const TSetupCheckBox& entry : SetupCheckBoxes()) {
        const QString value = QString::fromLatin1(entry.value);
        // L50 is left out because its state comes from the update service and not from this key.
        if (value == u"L50")
            continue;
        CheckBox(value)->setChecked(REGIST.ReadBoolean(S, value, checkBoxDefault(value)));
    }
    // Without the service the box is left unchecked.
    CheckBox(QStringLiteral("L50"))->setChecked(Services.updateNotification && Services.updateNotification());
    // The reminder can be chosen only while the automatic check is off. It is set here directly
    // because setChecked emits no clicked signal.
    UpdateReminder->setEnabled(!CheckBox(QStringLiteral("L50"))->isChecked());

    // A missing value counts as 7 before it is converted into a row.
    UpdateReminder->setCurrentIndex(UpdateReminderPosition(REGIST.ReadInteger(S, QStringLiteral("UpdateReminder"), 7)));
    ProjectFolder->setText(REGIST.ReadString(S, QStringLiteral("ProjectFolder"), QString()));
    // A missing value gives 16; stored values are held within 1 to 254, so 0 becomes 1 and 300
    // becomes 254.
    NSCEdit->setText(QString::number(std::clamp(REGIST.ReadInteger(S, QStringLiteral("NSC"), 16), 1, 254)));
    LanguageSelection->setCurrentIndex(0);
    selectStoredPosition(RegionSelection, REGIST.ReadInteger(S, QStringLiteral("Region"), 0));
    selectStoredPosition(TerminalBoardSelection, REGIST.ReadInteger(S, QStringLiteral("TerminalBoard"), 0));

    const QString activeDb = REGIST.ReadString(S, QStringLiteral("ACTIVE_DB"), kDefaultDatabaseName);
    REGIST.Close();
    intDatabaseOrgSelected = 0;
    // The entries need no null test, since FillDatabaseList lists only those that exist. Names are
    // compared without regard to case, as they are there.
    for (int32_t entry : databaseEntries_)
        if (Database_Series[entry]->strDBName.compare(activeDb, Qt::CaseInsensitive) == 0) {
            intDatabaseOrgSelected = entry;
            break;
        }
    // A stored name that is not in the list falls back to the entry of the first row; with an
    // empty list the result stays 0.
    if (!intDatabaseOrgSelected)
        intDatabaseOrgSelected = DatabaseEntryOfRow(0);
    {
        const QSignalBlocker block(Database_Selection);
        selectDatabaseEntry(intDatabaseOrgSelected);
    }
    // Both start out equal and Cancel changes neither, so a difference after the dialog means that
    // another database was accepted.
    intDatabaseNewSelected = intDatabaseOrgSelected;
    FillVersionGrid();
}

// Returns the catalogue entry of the chosen database, or 0 when no row is selected. The batch is
// held in a local variable so that it lasts until the function returns and covers every write
// below.
int32_t TPSetup::writePageSettings()
{
    // Every value of the dialog reaches the settings file in one write.
    const platform::SettingsBatch batch = REGIST.WriteBatch();
    const QString& S = kSetupSection;
    REGIST.Open();
    // A name without a check box is skipped, which leaves its stored value alone.
    for (const QString& value : acceptOrder())
        if (const QCheckBox* box = CheckBox(value))
            REGIST.WriteBoolean(S, value, box->isChecked());
    // This choice goes to two places, the update service and the settings. FormShow later asks the
    // service alone, so the service must be told as well.
    const bool checkForUpdates = CheckBox(QStringLiteral("L50"))->isChecked();
    if (Services.setUpdateNotification)
        Services.setUpdateNotification(checkForUpdates);
    REGIST.WriteBoolean(S, QStringLiteral("L50"), checkForUpdates);
    REGIST.WriteBoolean(S, QStringLiteral("L60"), CheckBox(QStringLiteral("L60"))->isChecked());
    REGIST.WriteString(S, QStringLiteral("ProjectFolder"), ProjectFolder->text());
    REGIST.WriteInteger(S, QStringLiteral("UpdateReminder"), UpdateReminderDays(UpdateReminder->currentIndex()));
    const int32_t chosenEntry = DatabaseEntryOfRow(Database_Selection->currentIndex());
    // Without a selected row the stored database name is kept.
    if (chosenEntry)
        REGIST.WriteString(S, QStringLiteral("ACTIVE_DB"), Database_Series[chosenEntry]->strDBName);
    bool isNumber = false;
    const int32_t nodes = NSCEdit->text().toInt(&isNumber);
    // Empty or non-numeric text writes nothing, so the stored number of nodes stays.
    if (isNumber)
        REGIST.WriteInteger(S, QStringLiteral("NSC"), nodes);
    REGIST.WriteInteger(S, QStringLiteral("Region"), RegionSelection->currentIndex());
    REGIST.WriteInteger(S, QStringLiteral("TerminalBoard"), TerminalBoardSelection->currentIndex());
    REGIST.Close();
    return chosenEntry;
}

void TPSetup::SaveClick()
{
    const int32_t chosenEntry = writePageSettings();
    // Reads back what was just written, so it has to follow writePageSettings. Without it the
    // options in memory would keep their old values after Accept.
    LoadOptions();
    if (TranslationHandlingForm)
        TranslationHandlingForm->StoreLanguageIndex(LanguageSelection->currentIndex() + 1);
    // The database chosen is the entry its row stands for; without a list the choice stays.
    intDatabaseNewSelected = chosenEntry ? chosenEntry : intDatabaseOrgSelected;
    // Comes last because it ends the dialog, and intDatabaseNewSelected must be set by the time
    // the caller goes on.
    done(mrOk);
}

void TPSetup::btnCancelClick()
{
    done(mrCancel);
}

void TPSetup::btnHelpClick()
{
    if (Services.showHelp)
        Services.showHelp(help_topic::Program_Setup);
}

void TPSetup::L50Click()
{
    UpdateReminder->setEnabled(!CheckBox(QStringLiteral("L50"))->isChecked());
}

void TPSetup::lnkProxyClick()
{
    if (Services.showProxySettings)
        Services.showProxySettings();
    // Asks the service for its state again once the proxy settings have returned. As setChecked
    // emits no clicked signal, L50Click is called directly to enable or disable the reminder.
    CheckBox(QStringLiteral("L50"))->setChecked(Services.updateNotification && Services.updateNotification());
    L50Click();
}

void TPSetup::FolderSelectButtonClick()
{
    const QString folder = SelectFolder(QStringLiteral("Select folder"), ProjectFolder->text(), this);
    // An empty result keeps the folder shown so far.
    if (!folder.isEmpty())
        ProjectFolder->setText(folder);
}

// Joins the cells of a row with tabs and ends each row, the last one too, with CR LF: a row of A,
// 7 and 2 gives "A\t7\t2\r\n". The column headers are not included.
QString TPSetup::VersionGridText() const
{
    QString text;
    for (int r = 0; r < VersionGrid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < VersionGrid->columnCount(); ++c) {
            const QTableWidgetItem* item = VersionGrid->item(r, c);
            // A cell without an item adds an empty text, so the later columns keep their places.
            cells << (item ? item->text() : QString());
        }
        text += cells.join(u'\t') + QStringLiteral("\r\n");
    }
    return text;
}

void TPSetup::btnCopyversionClick()
{
    QApplication::clipboard()->setText(VersionGridText());
}

void TPSetup::FormKeyUp(int Key, Qt::KeyboardModifiers Shift)
{
    // The modifiers must be Ctrl alone, so Ctrl+Shift+C does nothing, and the Data page must be
    // the current one.
    if (Key == Qt::Key_C && Shift == Qt::ControlModifier && SetupTabs->currentIndex() == DataPage)
        btnCopyversionClick();
}

void TPSetup::keyReleaseEvent(QKeyEvent* event)
{
    FormKeyUp(event->key(), event->modifiers());
    // The key is passed on after the shortcut test, so the dialog's own handling still takes
    // place.
    QDialog::keyReleaseEvent(event);
}

bool TPSetup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == VersionGrid && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        FormKeyUp(key->key(), key->modifiers());
    }
    // The key is not consumed, so the table receives it as well.
    return QDialog::eventFilter(watched, event);
}

// Switches the name in memory and the stored setting together, without the dialog's widgets. The
// index is a catalogue entry counted from 1, not a row of the list.
void TPSetup::SetActiveDB(int32_t intIndex)
{
    // An index outside the catalogue, or one whose place is empty, changes nothing.
    if (intIndex < 1 || intIndex > Database_Series_Count || !Database_Series[intIndex])
        return;
    Active_DB_Name = Database_Series[intIndex]->strDBName;
    REGIST.WriteString(kSetupSection, QStringLiteral("ACTIVE_DB"), Active_DB_Name);
}
