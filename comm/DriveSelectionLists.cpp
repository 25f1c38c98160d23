/*
 * Fills the linked drop-down lists that choose a drive: the series decides the versions, and the
 * version decides the control methods, initialization modes and models. List positions count from
 * 0 and catalogue entries from 1, so each list keeps a blank item for a null entry to hold the two
 * in step. The Changed methods rebuild the lists below the one changed and pick defaults, while
 * SelectDrive() sets given indexes. Two updating flags keep these paths from running into each
 * other. A separate function looks up a CPU number in a text list.
 */
#include "DriveSelectionLists.h"

#include "model/ProgramGlobals.h"
#include "model/SetupOptions.h"

TDriveSelectionLists::TDriveSelectionLists()
{
    // Both functions are replaceable members. The options are read afresh at each call, so a
    // changed setting takes effect at the next default selection.
    Options = [] {
        const TPSetupOptions& o = SetupOptions();
        TDriveSelectionOptions r;
        r.DEFAULT_TO_LATEST_SOFTWARE = o.DEFAULT_TO_LATEST_SOFTWARE;
        r.DefaultToLastDriveSeries = o.DefaultToLastDriveSeries;
        r.LastDriveSeriesName = o.LastDriveSeriesName;
        r.intDefRegionSelection = o.intDefRegionSelection;
        return r;
    };
    ProjectActive = [] { return Project_Status == Project_Tabs_Type::Project_Active; };
}

TDriveSelectionOptions TDriveSelectionLists::options() const
{
    return Options ? Options() : TDriveSelectionOptions{};
}

const Drive_Series_Rec* TDriveSelectionLists::Series() const
{
    // Position 2 gives catalogue entry 3; with nothing chosen, position -1 gives 0 and the range
    // check returns null. The result can also be null for an empty catalogue slot.
    const int32_t s = DriveSeries_Combo.ItemIndex + 1;
    if (s < 1 || s > Product_Series_Count)
        return nullptr;
    return Product_Series[s];
}

const Inverter_Flash_Version_Rec* TDriveSelectionLists::Version() const
{
    const Drive_Series_Rec* s = Series();
    const int32_t v = SoftwareVersion_Combo.ItemIndex + 1;
    if (!s || v < 1 || v > s->Flash_Version_Total)
        return nullptr;
    return s->Flash_Series[v];
}

bool TDriveSelectionLists::Initialize_Drive_Series()
{
    DriveSeries_Combo.Clear();
    for (int32_t s = 1; s <= Product_Series_Count; ++s)
        DriveSeries_Combo.Items << (Product_Series[s] ? Product_Series[s]->display_name : QString());
    return Product_Series_Count > 0;
}

bool TDriveSelectionLists::Update_Software_Version_Series()
{
    SoftwareVersion_Combo.Clear();
    const Drive_Series_Rec* s = Series();
    if (!s)
        return false;
    for (int32_t v = 1; v <= s->Flash_Version_Total; ++v)
        SoftwareVersion_Combo.Items << (s->Flash_Series[v] ? s->Flash_Series[v]->display_name : QString());
    return true;
}

QString TDriveSelectionLists::ModelText(const Inverter_Flash_Version_Rec& Version,
                                        const Inverter_Model_Rec& Model) const
{
    QString name = Model.display_name;
    // The name depends on the initialization mode currently chosen, which is why that list has to
    // be filled and set before the models. The third mode, for example, reads entry 3 of the name
    // table; outside 1 to 10 the plain display name stays.
    const int32_t mode = Initialization_Combo.ItemIndex + 1;
    if (Version.boolMultiModelStringsInitMode && mode >= 1 && mode <= 10)
        name = Model.actual_name_based_on_init_mode.actual_name_KVA[mode];
    // The code is shown as at least two hexadecimal digits: 10 becomes " (0x0A)". Only the digits
    // are put in upper case, so the "0x" keeps its small x.
    return name + QStringLiteral(" (0x") +
           QStringLiteral("%1").arg(static_cast<uint32_t>(Model.KVA_Data), 2, 16, QLatin1Char('0')).toUpper() +
           QStringLiteral(")");
}

bool TDriveSelectionLists::Update_Model_Series()
{
    if (Updating_Software_Version)
        return true;
    // Read before the list is cleared, so that a rebuild which only renames the models keeps the
    // user's choice. Position 7 in a new list of five falls back to 0.
    const int32_t previous = ModelRating_Combo.ItemIndex;
    ModelRating_Combo.Clear();
    const Inverter_Flash_Version_Rec* v = Version();
    if (!v)
        return true;
    for (int32_t m = 1; m <= v->Inverter_Model_Total; ++m)
        ModelRating_Combo.Items << (v->Model_Series[m] ? ModelText(*v, *v->Model_Series[m]) : QString());
    ModelRating_Combo.Choose(previous >= 0 && previous < ModelRating_Combo.Count() ? previous : 0);
    return true;
}

bool TDriveSelectionLists::Update_ControlMode_Series()
{
    if (Updating_Software_Version)
        return false;
    ControlMethod_Combo.Clear();
    if (!Series())
        return false;
    const Inverter_Flash_Version_Rec* v = Version();
    // Without a version the list is empty and disabled, yet this counts as success; only a missing
    // series or a running version update returns false.
    if (!v) {
        ControlMethod_Combo.Enabled = false;
        return true;
    }
    for (int32_t c = 1; c <= v->ControlMethod_Total; ++c)
        ControlMethod_Combo.Items << (v->ControlMethod_Series[c] ? v->ControlMethod_Series[c]->display_name
                                                                 : QString());
    // The first entry alone decides whether the user may change the list; the default_visible
    // values of the later ones are not looked at.
    ControlMethod_Combo.Enabled =
        v->ControlMethod_Total >= 1 && v->ControlMethod_Series[1] && v->ControlMethod_Series[1]->default_visible >= 1;
    return true;
}

bool TDriveSelectionLists::Update_InitMode_Series()
{
    if (Updating_Software_Version)
        return false;
    Initialization_Combo.Clear();
    if (!Series())
        return false;
    const Inverter_Flash_Version_Rec* v = Version();
    if (!v) {
        Initialization_Combo.Enabled = false;
        return true;
    }
    for (int32_t i = 1; i <= v->Initmode_Series_Total; ++i)
        Initialization_Combo.Items << (v->Initmode_Series[i] ? v->Initmode_Series[i]->display_name : QString());
    Initialization_Combo.Enabled =
        v->Initmode_Series_Total >= 1 && v->Initmode_Series[1] && v->Initmode_Series[1]->default_visible >= 1;
    return true;
}

void TDriveSelectionLists::Set_ControlMode_Default()
{
    if (Updating_Software_Version)
        return;
    const Inverter_Flash_Version_Rec* v = Version();
    if (!v)
        return;
    ControlMethod_Combo.Choose(0);
    // The default is the first entry whose own data equals its default_value; without one, the
    // first item chosen above stays. The loop is held to the list's length as well as the
    // catalogue's.
    for (int32_t c = 1; c <= v->ControlMethod_Total && c <= ControlMethod_Combo.Count(); ++c) {
        const Inverter_Control_Method_Rec* m = v->ControlMethod_Series[c];
        if (m && m->control_method_data == m->default_value) {
            ControlMethod_Combo.Choose(c - 1);
            break;
        }
    }
}

void TDriveSelectionLists::Set_InitMode_Default(bool boolCheckProjectClosed)
{
    if (Updating_Software_Version)
        return;
    // Lets a caller protect the mode of an active project. The calls in this class pass false and
    // set the default regardless.
    if (boolCheckProjectClosed && ProjectActive && ProjectActive())
        return;
    const Inverter_Flash_Version_Rec* v = Version();
    if (!v)
        return;
    const int32_t region = options().intDefRegionSelection;
    const int32_t total = std::min(v->Initmode_Series_Total, Initialization_Combo.Count());
    Initialization_Combo.Choose(0);
    // Finding a default entry comes first, and only then may the region setting replace it. With
    // mode data 0, 1, 2, default 1 and region 2, position 1 is chosen and then position 2. If the
    // region is not in the list the default stays, and if no entry is at its default the first
    // item stays and the region is not consulted.
    for (int32_t i = 1; i <= total; ++i) {
        const Inverter_Initmode_Rec* m = v->Initmode_Series[i];
        if (!m || m->init_mode_data != m->default_value)
            continue;
        Initialization_Combo.Choose(i - 1);
        for (int32_t j = 1; j <= total; ++j)
            if (v->Initmode_Series[j] && v->Initmode_Series[j]->init_mode_data == region) {
                Initialization_Combo.Choose(j - 1);
                break;
            }
    }
}

void TDriveSelectionLists::Set_SoftwareVersion_Default()
{
    const Drive_Series_Rec* s = Series();
    const int32_t count = SoftwareVersion_Combo.Count();
    if (!s || count == 0) {
        SoftwareVersion_Combo.Choose(-1);
        return;
    }
    int32_t position = 0;
    if (options().DEFAULT_TO_LATEST_SOFTWARE) {
        if (s->DriveSeriesDLLBased) {
            // Versions whose display order carries a marker bit are not offered as the latest.
            int32_t released = 0;
            // The count of unmarked versions gives the position of the last one, provided the
            // marked ones stand behind them in the catalogue. Of five versions with the last two
            // marked, three are counted and position 2 is chosen. The cast to unsigned lets bit 31
            // be tested with the rest of the mask.
            for (int32_t v = 1; v <= s->Flash_Version_Total; ++v)
                if (s->Flash_Series[v] && (static_cast<uint32_t>(s->Flash_Series[v]->DisplayOrder) & 0x8FFF0000u) == 0)
                    ++released;
            position = released > 0 ? released - 1 : 0;
        } else {
            position = count - 1;
        }
    }
    SoftwareVersion_Combo.Choose(std::min(position, count - 1));
}

void TDriveSelectionLists::DriveSeriesChanged()
{
    if (Updating_Drive_Series)
        return;
    // While this is set, the control method, mode and model updates return at once, so nothing is
    // filled from a half-built version list. It has to be cleared before the calls below, which
    // would otherwise do nothing.
    Updating_Software_Version = true;
    Update_Software_Version_Series();
    Set_SoftwareVersion_Default();
    Updating_Software_Version = false;
    // The models are named under the initialization mode: fill the modes first.
    Update_ControlMode_Series();
    Set_ControlMode_Default();
    Update_InitMode_Series();
    Set_InitMode_Default(false);
    Update_Model_Series();
}

void TDriveSelectionLists::SoftwareVersionChanged()
{
    if (Updating_Drive_Series)
        return;
    Update_ControlMode_Series();
    Set_ControlMode_Default();
    Update_InitMode_Series();
    Set_InitMode_Default(false);
    // Forgets the old model position, so the new version starts at its first model.
    // InitializationChanged() leaves it alone, since there the same models are only renamed.
    ModelRating_Combo.ItemIndex = -1;
    Update_Model_Series();
}

void TDriveSelectionLists::InitializationChanged()
{
    if (Updating_Drive_Series)
        return;
    Update_Model_Series();
}

void TDriveSelectionLists::SelectDrive(int32_t SeriesIndex, int32_t FlashIndex, int32_t ModelIndex,
                                       int32_t ControlIndex, int32_t InitIndex)
{
    // Keeps the Changed methods from putting defaults over the indexes being set. The order below
    // matters: each list is filled from the choices made before it, and the model names need the
    // mode. An index of 0 becomes position -1, no selection.
    Updating_Drive_Series = true;
    Initialize_Drive_Series();
    DriveSeries_Combo.Choose(SeriesIndex - 1);
    Update_Software_Version_Series();
    SoftwareVersion_Combo.Choose(FlashIndex - 1);
    Update_ControlMode_Series();
    ControlMethod_Combo.Choose(ControlIndex - 1);
    Update_InitMode_Series();
    Initialization_Combo.Choose(InitIndex - 1);
    ModelRating_Combo.ItemIndex = -1;
    Update_Model_Series();
    ModelRating_Combo.Choose(ModelIndex - 1);
    Updating_Drive_Series = false;
}

void TDriveSelectionLists::SelectDriveRecord(const Drive_Prm_Array& Drive)
{
    const int32_t s = Drive.Active_Drive_Series_Index;
    if (s >= 1 && s <= Product_Series_Count) {
        SelectDrive(s, Drive.Active_Flash_Series_Index, Drive.Active_Model_Series_Index,
                    Drive.Active_Control_Method_Index, Drive.Active_Init_Mode_Index);
        return;
    }
    Updating_Drive_Series = true;
    Initialize_Drive_Series();
    int32_t position = DriveSeries_Combo.Count() > 0 ? 0 : -1;
    const TDriveSelectionOptions o = options();
    // The remembered name may match either the display name or the series name, ignoring case. A
    // match at catalogue entry 4 gives position 3; without a match the first series is taken.
    if (o.DefaultToLastDriveSeries && !o.LastDriveSeriesName.isEmpty())
        for (int32_t k = 1; k <= Product_Series_Count; ++k) {
            const Drive_Series_Rec* r = Product_Series[k];
            if (r && (r->display_name.compare(o.LastDriveSeriesName, Qt::CaseInsensitive) == 0 ||
                      r->SeriesName.compare(o.LastDriveSeriesName, Qt::CaseInsensitive) == 0)) {
                position = k - 1;
                break;
            }
        }
    DriveSeries_Combo.Choose(position);
    // Cleared before DriveSeriesChanged(), which would otherwise return without filling the lower
    // lists.
    Updating_Drive_Series = false;
    DriveSeriesChanged();
}

bool Check_cpu_id(int32_t id, const QString& strCpudata)
{
    QString digits;
    // Clears the collected digits after each comparison, so the next number starts empty. A number
    // too long for 64 bits fails to convert and counts as no match.
    const auto matches = [&] {
        bool ok = false;
        const qint64 n = digits.toLongLong(&ok);
        const bool hit = ok && n == id;
        digits.clear();
        return hit;
    };
    // Numbers are separated by commas or semicolons, and other characters are skipped without
    // ending a number: "12; 30" holds 12 and 30, but "1 2" reads as 12. A minus sign is skipped
    // too, so a negative id is not found. The limit of 128 keeps out digits of other scripts.
    for (const QChar c : strCpudata) {
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
        } else if (c == u',' || c == u';') {
            if (!digits.isEmpty() && matches())
                return true;
        }
    }
    // The last number has no separator behind it and is compared here; an empty text gives false.
    return !digits.isEmpty() && matches();
}
