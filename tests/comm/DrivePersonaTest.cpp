// The test drive's personas: descriptions, what a database and a description
// resolve to, and the registers a persona answers with.

#include "CommFixture.h"

#include "model/DatabasePassword.h"

#include <gtest/gtest.h>

namespace
{

// Follows a description text until a drive answers like it. PersonaDescription::parse reads the
// text, LoadPersona resolves it against the fixture's database, and ApplyPersona puts the result
// into the registers, station and TCP register offset of the fixture's drive. load() joins the
// first two steps and reports the failure of either in the same error string. ApplyPersona has to
// run before the registers are looked at, and a later call replaces the persona that an earlier
// one left.
class DrivePersona : public CommFixture
{
protected:
    bool load(const QString& text, emu::Persona& p, QString& error)
    {
        emu::PersonaDescription d;
        // Bad text ends here, before the database is opened, so p keeps what it held.
        if (!emu::PersonaDescription::parse(text, d, error))
            return false;
        return emu::LoadPersona(databaseFile(), QByteArray(kDefaultDatabasePassword), d, p, error);
    }
};

TEST_F(DrivePersona, DescriptionsAreCheckedLineByLine)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // Two of the lines miss by one: 0x10000 is one past the highest 16-bit register FFFFh, and FF
    // is one past the highest station FE.
    const Case bad[] = {
        {"series = TVA\ncolour = red", "line 2: unknown key \"colour\""},
        {"set 0x10000 = 1", "line 1: \"set REGISTER = VALUE\" with a 16-bit register and value expected"},
        {"station = FF", "line 1: a station address from 1 to FE (hexadecimal) expected"},
        {"series = TV A", "line 1: a series name holds only letters, digits and \"_\""},
        {"model 12", "line 1: \"key = value\" expected"},
    };
    for (const Case& c : bad) {
        emu::PersonaDescription d;
        QString error;
        EXPECT_FALSE(emu::PersonaDescription::parse(QString::fromLatin1(c.text), d, error)) << c.text;
        EXPECT_EQ(error, QString::fromLatin1(c.error));
    }
    QList<emu::PersonaDescription> all;
    QString error;
    // The "---" line ends one description and starts the next, so series and station of the second
    // do not touch the first.
    ASSERT_TRUE(emu::PersonaDescription::parseAll(
        QStringLiteral("# two drives\nseries = TVA\nset 0x105 = -2\n---\nseries = TVB\nstation = 0A\n"), all, error))
        << qPrintable(error);
    ASSERT_EQ(all.size(), 2);
    // A negative value is stored as its 16-bit two's complement: 65536 - 2 = 65534 = FFFEh.
    EXPECT_EQ(all[0].registerValues.value(0), (std::pair<uint16_t, uint16_t>{0x105, 0xFFFE}));
    EXPECT_EQ(all[1].station, 0x0A);
}

TEST_F(DrivePersona, ChoicesMustBeInTheDatabase)
{
    emu::Persona p;
    QString error;
    EXPECT_FALSE(load(QStringLiteral("series = TVX"), p, error));
    EXPECT_EQ(error, QStringLiteral("the database has no series TVX"));
    EXPECT_FALSE(load(QStringLiteral("series = TVA\nversion = 999"), p, error));
    EXPECT_EQ(error, QStringLiteral("series TVA has no software version 999"));
    EXPECT_FALSE(load(QStringLiteral("series = TVA\nmodel = 0x40"), p, error));
    // The text names no version, so the message shows the one chosen by default, 1010. It lists
    // the models in decimal although the request was hexadecimal.
    EXPECT_EQ(error, QStringLiteral("TVA 1010 has no model 0x40 (models: 17, 18)"));
    EXPECT_FALSE(load(QStringLiteral("series = TVA\ncontrol-method = 5"), p, error));
    // The empty description asks for nothing that could be missing, so the file alone makes this
    // call fail, and the password the next one.
    EXPECT_FALSE(emu::LoadPersona(QStringLiteral("/no/such/file"), QByteArray(kDefaultDatabasePassword), {}, p, error));
    EXPECT_FALSE(emu::LoadPersona(databaseFile(), QByteArrayLiteral("wrong"), {}, p, error));
}

TEST_F(DrivePersona, DefaultsAreTheNewestVersionFirstModelAndDefaultModes)
{
    emu::Persona p;
    QString error;
    ASSERT_TRUE(load(QString(), p, error)) << qPrintable(error);
    EXPECT_EQ(p.seriesName, QStringLiteral("TVA"));
    EXPECT_EQ(p.version, 1010);
    EXPECT_EQ(p.model, 17);
    EXPECT_EQ(p.controlMethod, 0);
    EXPECT_EQ(p.initMode, 0);
    EXPECT_EQ(p.parameters.size(), 8); // H1-01 has no register
    EXPECT_EQ(p.monitors.size(), 3);
}

TEST_F(DrivePersona, TheRegistersCarryTheIdentity)
{
    emu::Persona p;
    QString error;
    ASSERT_TRUE(load(QStringLiteral("series = TVD"), p, error));
    emu::ApplyPersona(p, drive);
    EXPECT_EQ(drive.registers.value(96), 0x777);
    EXPECT_FALSE(drive.registers.has(97)); // must stay silent
    EXPECT_EQ(drive.registers.value(112), 3000);
    EXPECT_EQ(drive.registers.value(115), 2);
    EXPECT_EQ(drive.tcpRegisterOffset, 1);

    ASSERT_TRUE(load(QStringLiteral("series = TVB"), p, error));
    emu::ApplyPersona(p, drive);
    EXPECT_FALSE(drive.registers.has(96)); // the previous persona is gone
    // A 32-bit id takes two registers, the low word first: 70000 = 1 * 65536 + 4464, so 64 holds
    // 4464 and 65 holds 1.
    EXPECT_EQ(drive.registers.value(64), 70000 & 0xFFFF);
    EXPECT_EQ(drive.registers.value(65), 1);

    ASSERT_TRUE(load(QStringLiteral("series = TVC"), p, error));
    emu::ApplyPersona(p, drive);
    // Address 74565 lies above 65535 and the value is wider than 16 bits, so it is read through
    // ram() and not as a register.
    EXPECT_EQ(drive.registers.ram(74565), 0xABCDEFu);

    ASSERT_TRUE(
        load(QStringLiteral("series = TVA\nmodel = 18\ncontrol-method = 2\nset 0x0105 = 7\nstation = 2"), p, error));
    emu::ApplyPersona(p, drive);
    EXPECT_EQ(drive.registers.value(16), 4660); // the first processor id
    EXPECT_EQ(drive.registers.value(256), 2);   // the control method parameter
    EXPECT_EQ(drive.registers.value(257), 18);  // the model parameter
    // The "set" line puts its value straight into a register: 0x0105 is 261.
    EXPECT_EQ(drive.registers.value(0x0105), 7);
    EXPECT_EQ(drive.registers.value(262), 0xFFFB);       // -5
    EXPECT_EQ(drive.registers.checkWrite(259, 5), 0x21); // above its maximum
    EXPECT_EQ(drive.station, 2);
}

// What the drive refuses, with the exception code it answers: a value outside
// the range of its database (signed where the range reaches below 0), a
// register it does not have, and the registers its description names.
TEST_F(DrivePersona, TheDriveRefusesWritesAsItsDatabaseAndDescriptionSay)
{
    emu::Persona p;
    QString error;
    ASSERT_TRUE(load(QStringLiteral("series = TVA\nrefuse 0x0103, 260 # b1-01, b1-02"), p, error)) << qPrintable(error);
    // The list takes hexadecimal and decimal side by side, 260 being 0104h, and drops the text
    // after "#".
    EXPECT_EQ(p.refusedRegisters, (QList<uint16_t>{0x0103, 0x0104}));
    EXPECT_TRUE(p.summary().endsWith(QStringLiteral(", refusing writes to 0103h, 0104h"))) << qPrintable(p.summary());
    emu::ApplyPersona(p, drive);
    struct Case {
        uint16_t reg;
        uint16_t value;
        uint8_t code;
    };
    // C1-01 0 to 6000; d1-01 -100 to 100; b1-01 and b1-02 refused whatever the value; 301 not there.
    const Case cases[] = {
        {261, 6000, 0},   {261, 6001, 0x21},   {262, 0xFF9C, 0}, {262, 100, 0},  {262, 0xFF9B, 0x21},
        {262, 101, 0x21}, {262, 0x8000, 0x21}, {259, 1, 0x21},   {260, 1, 0x21}, {301, 1, 0x02},
    };
    // Register 262 is compared as a signed number: FF9Ch is -100 and just inside, FF9Bh is -101
    // and 8000h is -32768, both outside. A register named by "refuse" answers 21h, the same code
    // as a value out of range, while a missing register answers 02h.
    for (const Case& c : cases)
        EXPECT_EQ(drive.registers.checkWrite(c.reg, c.value), c.code) << c.reg << ' ' << c.value;

    emu::PersonaDescription d;
    // One bad entry rejects the line, even after a good one.
    EXPECT_FALSE(emu::PersonaDescription::parse(QStringLiteral("refuse 0x0201, x"), d, error));
    EXPECT_EQ(error, QStringLiteral("line 1: \"refuse REGISTER, REGISTER ...\" with 16-bit registers expected"));
}

} // namespace
