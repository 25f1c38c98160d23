#pragma once
// The drive database object: the one connection to the active drive database
// (read-only), the list of database files beside the program, the catalogue
// building, the one-statement SQL service and the per-drive table services,
// plus the small "Status" window (text, progress bar, Abort) that long
// operations show. The logic works without the window being shown, and
// without a window at all (see DDBStatus.h).

#include "Catalogue.h"
#include "DDBStatus.h"
#include "DriveRecords.h"
#include "ScriptTables.h"
#include "SqlConnection.h"
#include "TranslationStore.h"
#include "uReg.h"

#include <QMap>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

inline const QString kDefaultDatabaseFileName = QStringLiteral("STD.TVPSIMDATA");
inline const QString kDatabaseFileExtension = QStringLiteral("TVPSIMDATA");

// The drive database files of the folder in the order they are listed (the
// default file first, then by name), at most kMaxDatabases; the names left
// over go to `ignored` when given.
QStringList ListedDatabaseFiles(const QString& Folder, QStringList* Ignored = nullptr);

// The loading screen's two bars while the catalogue is built; the loading
// screen sets these while it shows.
struct TDDBLoadingBar {
    std::function<void(int32_t Maximum)> ResetBars; // both positions 0, both maxima
    std::function<void(const QString& Status, int32_t Pos, bool Finalizing)> UpdateBar;
};

// The motor tuning command bits of a drive series: which bit of the tuning
// command monitor carries a command (rows 1 to Count; unused rows hold -1).
struct auto_tuning_command_row {
    int32_t Command = -1;
    int32_t Bit_Position = -1;
    int32_t Value = -1;
    int32_t FixedID = -1;
};
struct auto_tuning_command_array {
    static constexpr int32_t kMaxRows = 50;
    OneBased<auto_tuning_command_row, kMaxRows> Rows;
    int32_t Count = 0;
};

// The object registers itself as the scripts' table source while it lives.
class TDDB : public TScriptTableSource
{
public:
    TDDB();
    ~TDDB() override;
    TDDB(const TDDB&) = delete;
    TDDB& operator=(const TDDB&) = delete;

    TReg REGIST;
    TsiLang siLang1;
    SqlConnection MAINDB;
    QString SoftwareVersionTopLevelTableName;
    TDDBLoadingBar LoadingBar;
    // Why the last OpenDataBases found no usable drive database (for the
    // "not available" message); empty after a successful opening.
    QString OpenFailureText;
    // The database files the last OpenDataBases refused under the rule of the
    // files the program trusts, with the reason, by upper-case file name.
    QMap<QString, QString> RefusedDatabaseFiles;

    // Rebuilds Database_Series from the database files in Program_Folder; the count.
    static int32_t Find_Database_Files();
    bool OpenDataBases();
    void CloseDataBases();
    void GetProductDBRevision();
    // Runs one changing statement; the values are bound to ?1, ?2, ...
    bool MAIN_SQL(const QString& SQLCOMMAND, const QVariantList& Values = {});
    void ResetProgressBar(int32_t NewMaximum);
    void UpdateProgressBar(int32_t NewPosition);
    void Update_Status();
    void btnAbortClick();

    // The status window: its text line, bar and Abort button.
    TDDBStatusView& Status() const { return *status_; }
    // The window that shows the status from now on (its Abort button calls btnAbortClick).
    void SetStatusView(std::unique_ptr<TDDBStatusView> View);
    // Showing the status window over its popup parent (the main window).
    void SetPopupParent(QWidget* Parent);
    QWidget* PopupParent() const { return popupParent_; }
    void ShowStatus();
    void HideStatus();
    bool StatusVisible() const;

    // Catalogue building (called by OpenDataBases in this order).
    void Initialize_Product_Series();
    void Initialize_Control_Mode_Series();
    void Initialize_Init_Mode_Series();
    void Initialize_Units_Series();
    bool Initialize_Product_Series_Models();
    bool Open_Drive_Table_Series(const QString& SeriesName);
    bool Close_Drive_Table_Series();
    static void Dispose_Units_Series();
    static void Dispose_Controlmode_Series();
    static void Dispose_Initmode_Series();
    // Frees every series with its versions, models and modes (count 0).
    static void Dispose_Product_Series();
    static void Sort_Product_Series_By_Display_Order(int32_t Count);
    static void Sort_Flash_Versions_By_DisplayOrder(OneBased<Inverter_Flash_Version_Rec*, kMaxFlashVersions>& List,
                                                    int32_t First, int32_t Last);

    // Per-drive services: table names, the chain of base versions, the
    // working tables, the loader, defaults, disposing and model names.
    void set_active_table_names(int32_t Drive_Record, const QString& InverterSeries, int32_t InverterSeriesID,
                                int32_t InverterSoftwareVersion, int32_t InverterAxis);
    void get_dependency_base_version(int32_t Drive_Record, int32_t SV,
                                     const OneBased<Inverter_Flash_Version_Rec*, kMaxFlashVersions>* SWDEP,
                                     int32_t Max_Flash_Entries);
    bool Drive_Tables_Exist(int32_t Drive_Record);
    bool create_drive_table(int32_t Drive_Record, bool SHOW_STATUS_WINDOW);
    // Fills the drive from scratch: parameters (working table or drive data
    // library), tree, monitors, alarms, roles, user constants, and the values
    // that depend on its initialization mode, control method and model. True
    // only when every step ran to its end.
    bool load_prm_record(int32_t Drive_Record);
    // Re-reads the changeable attributes of every parameter and monitor of a
    // library-served drive from the loaded library; false when aborted.
    bool refresh_DLL_Parameters(int32_t Drive_Record, bool BoolShowStatusBar);
    bool restore_default_prm_record(int32_t Drive_Record);
    static bool Dispose_active_record(Drive_Prm_Array& Parameter_Table);
    void Update_Model_Strings(int32_t Drive_Record);
    static void Sort_Parameter_Numbers(Parameter_Sort_Array& Table, int32_t First, int32_t Last);
    static void Sort_Main_Group_Items(Sorted_Parameter_Group_Series& List, int32_t First, int32_t Last);

    // Selection lists and sub-categories.
    bool Create_Parameter_Select_List(int32_t Drive_Record, int32_t Prm_Index, TScriptableValueMode Mode,
                                      bool boolInitialBuild);
    bool Create_Parameter_Select_ListDB(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex,
                                        TScriptableValueMode Mode, bool boolInitialBuild);
    bool Create_Parameter_Select_ListDLL(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex,
                                         TScriptableValueMode Mode, bool boolInitialBuild);
    static bool Get_DLL_Selection_Value_Text(int32_t Id, int32_t Index, int32_t Language, QString& Mask, QString& Text,
                                             int32_t& Value);
    bool Get_Sub_Catergory_List(int32_t Drive_Record, int32_t INVID, int32_t SV, const QString& TREE_ID,
                                QString& SubCategory);

    // Fault texts, monitor attributes and monitor scaling of a drive.
    static bool GetFaultInfo_DLL(int32_t loiFaultCode, ALARM_Rec& FaultRecord);
    static bool refresh_DLL_Monitor(int32_t Drive_Record, int32_t Monitor_index);
    static bool update_monitor_signal(int32_t Drive_Record, int32_t Monitor_index);
    // The tuning command rows of the drive's series (its table MtTuneCommand,
    // in table order, at most 50); none when the series has no such table.
    bool Get_Motor_AutoTuning_Commands(int32_t Drive_Record, auto_tuning_command_array& Commands);

    // Switching a drive's initialization mode, control method and model
    // (indexes into its software version's lists) with their dependencies.
    bool change_initialization_mode_active_drive(int32_t Drive_Record, int32_t Initmode_index);
    bool change_control_mode_active_drive(int32_t Drive_Record, int32_t Control_method_index);
    bool change_drive_KVA_active_drive(int32_t Drive_Record, int32_t Model_Series_index);
    // Marks (PrmDependency 1) the parameters of a library-served drive whose
    // values depend on the capacity.
    static bool Update_KVA_Dependent_Parameters(int32_t Drive_Record, int32_t NewKVAValue, bool boolUpdateDependencies);

    // The conversion rules (ConversionData.h). Each is always true: nothing
    // found leaves a total of 0 or a model of -1. A table that cannot be read
    // is reported once per database file and table, and gives nothing.
    // Fills Drive_Conversion_Series for the drive's series and software version.
    bool Get_Drive_Conversion_Information(int32_t Drive_Record);
    // The same for a drive named by its series name and software version (a drive file's).
    bool Get_Drive_Conversion_Information_CMP(const QString& SeriesName, int32_t SoftwareVersion);
    // The target model of a source model; boolDutyFlag chooses the rows of duty flag 1
    // (normal duty), else those of flag 0 (heavy duty).
    bool Get_Drive_KVA_Conversion_Information(int32_t Conversion_Id, int32_t KVA_Id, int32_t& intKVAValue,
                                              bool boolDutyFlag);
    // Fills Parameter_Conversion_Data with the rules of a source parameter
    // (its number compared without regard to case).
    bool Get_Parameter_Conversion_data(int32_t Conversion_Id, const QString& strPrmSource);

    // The rows of the drive's change table for one script table entry. A
    // table that cannot be read gives no rows and a diagnostic line.
    uint32_t Get_KZDRVDBAScriptGetTableDataNum_Base1(int32_t Drive_Record, int32_t lTblId, int32_t lTblVal,
                                                     int32_t lTblGrp, uint16_t& pnNum_Base1) override;
    uint32_t Set_KZDRVDBAScriptGetTableDataList_Base1_Base0(int32_t Drive_Record, int32_t lTblId, int32_t lTblVal,
                                                            int32_t lTblGrp, uint16_t nNum_Base1,
                                                            LPSCRIPTGETDBINFO& plDbTblValue_Base0) override;

private:
    // The bound query of one script table entry; null (and the failure noted)
    // when the table cannot be read.
    SqlStatement* scriptTableRows(int32_t Drive_Record, int32_t lTblId, int32_t lTblVal, int32_t lTblGrp,
                                  const char* Function);
    // Set when a script table query failed since the last dependency run began.
    bool scriptTableFailed_ = false;
    // The prepared query of a conversion table; null (after the report) when it cannot be read.
    SqlStatement* conversionRows(const QString& Table, const QString& Condition, const char* Function);
    void conversionTableFailed(const QString& Table, const QString& Error, const char* Function);
    void readConversionEntries(SqlStatement& rows, const char* function);
    // "file/table" of the conversion tables reported unreadable.
    QStringList conversionTablesReported_;
    // The query text of the selection table asked last, made once per table.
    QString selectionTable_;
    QString selectionQuery_;

    // Steps of the drive loader; they end a load early by the exceptions of
    // DrvDatabaseLoad.h.
    void loadDatabaseParameters(int32_t Drive_Record);
    void loadLibraryParameters(int32_t Drive_Record);
    void applyDefinitionFile(int32_t Drive_Record);
    void buildParameterTree(int32_t Drive_Record);
    void loadMonitors(int32_t Drive_Record);
    void loadLibraryMonitors(int32_t Drive_Record);
    void loadAlarms(int32_t Drive_Record);
    void selectActiveChoices(int32_t Drive_Record);
    void finishLibraryDrive(int32_t Drive_Record);
    bool changeRole(int32_t Drive_Record, int32_t Index, int32_t Drive_Prm_Array::*Current,
                    int32_t Drive_Prm_Array::*RoleParameter, int32_t Value, uint16_t DefaultCalls, int32_t SeriesCalls,
                    const QString& TextKey);
    void setStatusText(const QString& Text);
    // Status_Step_Count 0, the bar's maximum, one step.
    void startSteps(int32_t Maximum);
    // One record done: a step, and every few milliseconds the bar shown and
    // the message queue serviced; then the abort check. stepsDone shows the
    // bar's last position.
    void rowDone();
    void stepsDone();
    void abortExit();

    // Reads a file's revision row; refused tells a file the trust rule refused.
    bool readRevisionRow(const QString& fileName, Database_Record& record, QString& why, SqlConnection& db,
                         bool& refused);
    bool seriesTablesPresent(const QString& seriesName, const QStringList& tables, QString& missing) const;
    void readDatabaseVersions(Drive_Series_Rec& s);
    void addDefinitionFileVersions(Drive_Series_Rec& s);
    // "External File Error!": the base a registered definition file names does not exist.
    void reportDefinitionFileWithoutBase(const Inverter_ExtFlash_Version_Rec& e);
    void reportDefinitionFilesWithoutBaseSeries();
    bool readVersionModels(const Drive_Series_Rec& s, Inverter_Flash_Version_Rec& v);
    void readVersionControlMethods(const Drive_Series_Rec& s, Inverter_Flash_Version_Rec& v);
    void readVersionInitModes(const Drive_Series_Rec& s, Inverter_Flash_Version_Rec& v);
    void addLibraryVersions(Drive_Series_Rec& s);
    void advanceLoadingBar();

    std::unique_ptr<TDDBStatusView> status_;
    QWidget* popupParent_ = nullptr;
};

extern TDDB* DDB;
extern bool boolDataBaseOpen;
extern bool boolAbortRequested;
extern int32_t Status_Step_Count;
extern QString Active_Database_Name;
extern QString Active_Database_Display_Name;

// The unit's start-up: lists the database files and registers the definition files.
void InitializeDrvDatabaseUnit();

// The shutdown order of the main window: the drive link, then the databases,
// with the pauses between them (event-loop waits).
void CloseDriveConnectionsForShutdown(const std::function<void()>& CloseCommunications);
