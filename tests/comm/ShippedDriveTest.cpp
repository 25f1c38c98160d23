// Every series of the drive database shipped beside the program, played by
// the test drive over Modbus TCP on the loopback address: the dialog's scan
// identifies it, all its parameters are read into a project, and a value
// changed on the drive shows in the comparison.

#include "CommFixture.h"

#include "comm/CommErrorQuestion.h"
#include "comm/DriveScan.h"
#include "comm/ParameterTransfer.h"
#include "model/Catalogue.h"
#include "model/DriveRecords.h"
#include "platform/ModalSeam.h"

#include <gtest/gtest.h>
#include <optional>

namespace
{

class ShippedDrives : public CommFixture
{
protected:
    static void SetUpTestSuite() { SetUpShippedDatabase(); }

    void SetUp() override
    {
        CommFixture::SetUp();
        script.setDefaultAnswer(comm_error_answer::Abort);
    }

    // The catalogue index of the entry whose value is the persona's.
    static int32_t controlMethodIndex(const Inverter_Flash_Version_Rec& v, int32_t value)
    {
        for (int32_t c = 1; c <= v.ControlMethod_Total; ++c)
            if (v.ControlMethod_Series[c] && v.ControlMethod_Series[c]->control_method_data == value)
                return c;
        return 0;
    }
    static int32_t initModeIndex(const Inverter_Flash_Version_Rec& v, int32_t value)
    {
        for (int32_t i = 1; i <= v.Initmode_Series_Total; ++i)
            if (v.Initmode_Series[i] && v.Initmode_Series[i]->init_mode_data == value)
                return i;
        return 0;
    }

    // A value inside the parameter's limits other than its own; nullopt when there is none.
    static std::optional<int32_t> otherValue(const PRM_Rec& p)
    {
        const int32_t min = p.Min.Value(), max = p.Max.Value(), now = p.Actual_Value.Value();
        if (min >= max || min < -0x8000 || max > 0xFFFF)
            return std::nullopt;
        return now != max ? max : min;
    }

    modal::ScriptedAnswers script;
};

TEST_F(ShippedDrives, EachSeriesIsIdentifiedReadAndCompared)
{
    int32_t tried = 0;
    for (int32_t s = 1; s <= Product_Series_Count; ++s) {
        const Drive_Series_Rec& series = *Product_Series[s];
        if (series.DriveSeriesDLLBased || TDriveScan::Select_Scan_Method(s) < 0)
            continue;
        SCOPED_TRACE(series.SeriesName.toStdString());
        ++tried;
        startDrive(QStringLiteral("series = ") + series.SeriesName);

        // The dialog's scan names the persona's drive.
        useDriveSettings();
        form->setItemIndex(DriveSelectionList::Series, -1);
        ASSERT_TRUE(form->ScanDriveSerialSetup(false));
        const int32_t v = versionIndex(s, persona.version);
        ASSERT_GT(v, 0);
        const Inverter_Flash_Version_Rec& version = *series.Flash_Series[v];
        const int32_t model = modelIndex(s, v, persona.model);
        const int32_t method = controlMethodIndex(version, persona.controlMethod);
        const int32_t mode = persona.initModeAddress > 0 ? initModeIndex(version, persona.initMode) : 1;
        EXPECT_EQ(form->itemIndex(DriveSelectionList::Series), s - 1);
        EXPECT_EQ(form->itemIndex(DriveSelectionList::SoftwareVersion), v - 1);
        EXPECT_EQ(form->itemIndex(DriveSelectionList::Model), model - 1);
        EXPECT_EQ(form->itemIndex(DriveSelectionList::ControlMethod), method - 1);
        EXPECT_EQ(form->itemIndex(DriveSelectionList::InitMode), mode - 1);
        form->close_communications();

        // Reading: every parameter the drive holds apart from the project's comes over.
        buildProjectDrive(s, v, model, method, mode);
        const Drive_Prm_Array& d = DriveRecord(1);
        QList<std::pair<int32_t, int32_t>> changed; // parameter index, the drive's value
        for (int32_t i = 1; i <= d.Number_of_Parameters; ++i) {
            if (i == d.control_method_motor1_address || i == d.init_mode_selection_address ||
                i == d.kva_selection_address || !TParameterTransfer::IsTransferable(1, i))
                continue;
            if (const std::optional<int32_t> value = otherValue(*d.Parameters[i])) {
                drive.registers.set(static_cast<uint16_t>(d.Parameters[i]->ADDRESS), static_cast<uint16_t>(*value));
                changed.append({i, *value});
            }
        }
        ASSERT_FALSE(changed.isEmpty());
        ASSERT_TRUE(connectProjectDrive());
        ASSERT_TRUE(form->Read_All_Parameters_From_Drive(1));
        for (const auto& [i, value] : changed)
            EXPECT_EQ(d.Parameters[i]->Actual_Value.Value(), value) << qPrintable(d.Parameters[i]->Parameter_Number);

        // Comparing after the drive's value changed: the drive's value is kept apart from the project's.
        const auto [index, read] = changed.first();
        const PRM_Rec& p = *d.Parameters[index];
        const int32_t other = read == p.Max.Value() ? p.Min.Value() : p.Max.Value();
        drive.registers.set(static_cast<uint16_t>(p.ADDRESS), static_cast<uint16_t>(other));
        ASSERT_TRUE(form->Compare_Parameters_With_Drive(1));
        EXPECT_EQ(p.Drive_Value, other);
        EXPECT_EQ(p.Actual_Value.Value(), read);
        EXPECT_EQ(script.count(kCommErrorQuestionKind), 0);

        form->close_communications();
        stopDrive();
        freeProjectDrive();
    }
    if (tried == 0)
        GTEST_SKIP() << "no series of the shipped database is recognised by a scan";
}

} // namespace
