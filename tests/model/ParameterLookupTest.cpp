/*
 * Checks the formatting of number codes and the searches over a drive's parameters and monitors.
 * The formatting tests need no drive, while the Lookup fixture hangs five heap parameters on drive
 * 1 and frees them after each test. The finders return a one-based index or -1, and they differ in
 * whether a hidden record counts as a match. The attribute getters answer 0 where the drive, index
 * or attribute is out of range.
 */
#include "model/ParameterLookup.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberCodes, ParameterAndMonitorNumbers)
{
    // The last two digits are the number, the hundreds digit is the group, and the rest picks the
    // letter: 16212 is letter 16, P, group 2, number 12. From 30 up, 30 is taken off and the group
    // becomes a letter too: 46599 gives 16 and 5, "PF-99". A leading 100000 is dropped, and
    // letters 2 and 14 come out in lower case.
    const struct {
        int32_t code;
        bool ok;
        const char* text;
    } parameters[] = {{16212, true, "P2-12"}, {31101, true, "AB-01"}, {7101, false, "@@-@@"},
                      {22105, true, "V1-05"}, {21001, true, "U0-01"}, {2305, true, "b3-05"},
                      {14009, true, "n0-09"}, {46599, true, "PF-99"}, {116212, true, "P2-12"},
                      {0, false, "@@-@@"},    {27000, false, "@@-@@"}, {-16212, false, "@@-@@"}};
    for (const auto& c : parameters) {
        QString text;
        EXPECT_EQ(FormatConstantNumber(c.code, text), c.ok) << c.code;
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.code;
    }
    // Monitors take the letter U alone, as 21 or as 51 with a lettered group. A refused code gives
    // a single "@", not the parameters' placeholder.
    const struct {
        int32_t code;
        bool ok;
        const char* text;
    } monitors[] = {{21001, true, "U0-01"}, {21412, true, "U4-12"}, {51101, true, "UB-01"}, {16212, false, "@"}};
    for (const auto& c : monitors) {
        QString text;
        EXPECT_EQ(FormatMonitorNumber(c.code, text), c.ok) << c.code;
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.code;
    }
}

class Lookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitDriveNetwork();
        // The order fixes the indexes 1 to 5 that the tests below expect, so a new record belongs
        // at the end.
        add(u"P2-12", 0x0212, true);
        add(u"P2-13", 0x0300, true);
        add(u"P2-14", 0x0300, true); // shares the address with the one before
        add(u"P9-01", 0x0400, false); // hidden
        add(u"P9-02", 0x0400, true);
    }
    // Frees what lies within the two counts, including monitors a test has added. A test must
    // therefore keep the count in step with the slots it fills, or its records leak.
    void TearDown() override
    {
        for (int i = 1; i <= drive().Number_of_Parameters; ++i) {
            delete drive().Parameters[i];
            drive().Parameters[i] = nullptr;
        }
        drive().Number_of_Parameters = 0;
        for (int i = 1; i <= drive().Number_of_Monitors; ++i) {
            delete drive().Monitors[i];
            drive().Monitors[i] = nullptr;
        }
        drive().Number_of_Monitors = 0;
    }
    Drive_Prm_Array& drive() { return DriveRecord(1); }
    void add(const char16_t* number, int32_t address, bool visible)
    {
        auto* p = new PRM_Rec;
        p->Parameter_Number = QString::fromUtf16(number);
        p->ADDRESS = address;
        p->Visible_Prm = visible;
        // Uses the count before it is raised, so index 1 gets ID 100 and index 4 gets ID 103.
        p->ID = 100 + drive().Number_of_Parameters;
        p->Actual_Value.SetValue(7);
        p->Max.SetValue(99);
        drive().Parameters[++drive().Number_of_Parameters] = p;
    }
};

TEST_F(Lookup, FindersTakeTheFirstShownMatch)
{
    // The number is matched without regard to case.
    EXPECT_EQ(FindParameterByNumber(1, QStringLiteral("p2-12")), 1);
    EXPECT_EQ(FindParameterByNumber(1, QStringLiteral("P9-01")), -1); // hidden
    EXPECT_EQ(FindParameterByNumber(0, QStringLiteral("P2-12")), -1);
    EXPECT_EQ(FindParameterByNumber(4, QStringLiteral("P2-12")), -1);
    // Records 2 and 3 share this address, and the lower index wins. For 0x0400 the hidden record 4
    // is passed over in favour of 5, unless the search is the one that takes any record.
    EXPECT_EQ(FindParameterByAddress(1, 0x0300), 2);
    EXPECT_EQ(FindParameterByAddress(1, 0x0400), 5);
    EXPECT_EQ(FindParameterByAddressAny(1, 0x0400), 4);
    EXPECT_EQ(FindParameterByAddress(1, 0x9999), -1);
    // The search by ID finds record 4 although it is hidden.
    EXPECT_EQ(FindParameterByID(1, 103), 4);
    EXPECT_EQ(FindParameterByID(2, 103), -1);
}

TEST_F(Lookup, MonitorsByAddress)
{
    // Visible_Mon keeps its default here, which counts as hidden, so the second monitor is the one
    // found.
    auto* hidden = new MON_Rec;
    hidden->ADDRESS = 0x20;
    auto* shown = new MON_Rec;
    shown->ADDRESS = 0x20;
    shown->Visible_Mon = true;
    drive().Monitors[1] = hidden;
    drive().Monitors[2] = shown;
    drive().Number_of_Monitors = 2;
    EXPECT_EQ(FindMonitorByAddress(1, 0x20), 2);
    EXPECT_EQ(FindMonitorByAddress(1, 0x21), -1);
}

TEST_F(Lookup, Attributes)
{
    // The last argument selects the attribute: 0 reads the actual value and 4 the maximum, as
    // filled in by add().
    EXPECT_EQ(GetParameterIntAttribute(1, 1, 0), 7);
    EXPECT_EQ(GetParameterIntAttribute(1, 1, 4), 99);
    EXPECT_EQ(GetParameterIntAttribute(4, 1, 0), 0);
    EXPECT_EQ(GetParameterIntAttribute(1, 0, 0), 0);
    EXPECT_EQ(GetParameterIntAttribute(1, 1, 9), 0);
    EXPECT_EQ(GetParameterIntAttribute(1, 5001, 0), 0);
    QString text = QStringLiteral("old");
    GetParameterTextAttribute(1, 2, text, 0);
    EXPECT_EQ(text, QStringLiteral("P2-13"));
    // The string still holds "P2-13" from the call before, so an empty result shows that old text
    // does not survive.
    GetParameterTextAttribute(1, 2, text, 1);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(IsParameterAssigned(drive().Parameters, 5));
    EXPECT_FALSE(IsParameterAssigned(drive().Parameters, 6));
    // Index 0 lies outside a one-based array, yet the answer is false and not an exception.
    EXPECT_FALSE(IsParameterAssigned(drive().Parameters, 0));
}

} // namespace
