#pragma once
// The "Related Parameters" confirmation: a parameter change is stored, its
// consequences for related parameters are worked out (the dependency scripts
// for a database-served series, the drive data library's preview for a
// library-served one), shown when asked to, and then kept or rolled back all
// at once. The dialog itself answers through the modal seam (question kind
// kRelatedParametersQuestion); this class holds the logic and the rows.

#include "DriveRecords.h"
#include "ScriptChangeConfirmation.h"

#include <QString>
#include <cstdint>
#include <vector>

inline const QString kRelatedParametersQuestion = QStringLiteral("related-parameters");
// The dialog's answers (modal results).
constexpr int kRelatedParametersAccept = 1;
constexpr int kRelatedParametersCancel = 2;

// One row of the grid.
struct TScriptChangeRow {
    QString Number;         // "No."
    QString Title;          // "Parameter"
    QString Setting;        // "Program Setting"
    QString NewSetting;     // "New Setting"
    QString Description;    // "Info (Program)"
    QString NewDescription; // "Info (New)"
    int64_t PrmNum = 0;     // the parameter's index (hidden)
};

// The confirmation the model asks through TScriptChangeConfirmation
// (registered at start-up); NumberOfCalls comes from there.
class TfrmScriptEngineChanges : public TScriptChangeConfirmation {
public:
    // Stores NewValue (the old value becomes the previous value), works out
    // and, with scsConfirmationDialog, shows the consequences, then keeps or
    // rolls back everything. True when the change stands.
    bool ConfirmScriptChanges(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex, int32_t NewValue,
                              TScriptEngineChangesSettings Settings, QString message_info) override;
    // Fills the rows and the change text; the number of rows.
    uint16_t CollectChanges(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t NewValue, int32_t ParameterIndex);
    // The progress callback of a script run.
    void ScriptCallProgress(const QString& Name);

    // The rows (grid cxgChng) and the change text (memo mmoChng) of the last collection.
    const std::vector<TScriptChangeRow>& Rows() const { return rows_; }
    const QString& ChangeText() const { return changeText_; }
    uint16_t CallCounter() const { return m_wrdCallCounter; }

    static QString DefaultMessage();
    static QString InstructionText();

private:
    struct LibraryValue {
        bool used = false;
        int32_t value = 0;
        int32_t digits = 0;
        double multiplier = 1.0;
        QString unit;
    };
    void FormatChangeInfo(int32_t Drive_Record, const Drive_Prm_Array& Drive, int32_t Index, const QString& Label,
                          const TScriptableInteger& Field, const LibraryValue& Library, QString& Text);
    void collectParameter(int32_t Drive_Record, const Drive_Prm_Array& Drive, int32_t Index,
                          const LibraryValue& Library);
    void collectFromLibrary(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t NewValue, int32_t ParameterIndex);

    uint16_t m_wrdCallCounter = 0;
    bool barAtEndShown_ = false; // the bar stands at NumberOfCalls on screen
    std::vector<TScriptChangeRow> rows_;
    QString changeText_;
};

extern TfrmScriptEngineChanges* frmScriptEngineChanges;
