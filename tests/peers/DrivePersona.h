#pragma once
// A persona makes the test drive look like one drive of a drive database:
// the identity registers of its series, the software version, model, control
// method and initialization mode registers, and every parameter and monitor
// of that software version as a register, with the values its model has
// from its capacity (voltage class, rated current). It is derived from a drive
// database file (read here with our own queries, not the program's) and a
// short description of which drive to be.
//
// A description is text of "key = value" lines ('#' starts a comment):
//   series = TVX             the series name (default: the first series)
//   version = 1000           the software version (default: the newest)
//   model = 0x22             the model's kVA value (default: the first model)
//   control-method = 2       the control method value (default: the series' default)
//   init-mode = 0            the initialization mode value (default: the series' default)
//   station = 1F             the station address in hexadecimal (default 1F)
//   set 0x0180 = 25          a register value in place of the database's default
//   running = yes            the drive runs: its status says so and it refuses
//                            writes to the parameters not changeable during run
//   wave 0x0041 = 0 6000 20  a register that moves between two values, once every 20 seconds
//   refuse 0x0201, 0x0202    registers whose every write the drive refuses with
//                            exception 21h (data setting error), as a value out of its range
// Several descriptions may stand in one text, separated by lines "---".

#include "DriveEmulator.h"
#include "DriveMotion.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>

namespace emu
{

struct PersonaDescription {
    QString series;
    std::optional<int32_t> version;
    std::optional<int32_t> model;
    std::optional<int32_t> controlMethod;
    std::optional<int32_t> initMode;
    uint8_t station = 0x1F;
    bool running = false;
    QList<std::pair<uint16_t, uint16_t>> registerValues;
    QList<RegisterWave> registerWaves;
    QList<uint16_t> refusedRegisters;

    // Reads one description; false with a line-numbered message.
    static bool parse(const QString& text, PersonaDescription& out, QString& error);
    // Reads the descriptions of a text (separated by "---" lines).
    static bool parseAll(const QString& text, QList<PersonaDescription>& out, QString& error);
};

// One parameter or monitor as a register of the persona.
struct PersonaRegister {
    uint16_t address = 0;
    uint16_t value = 0;
    // Writes outside are refused; a minimum below 0 makes the register signed.
    std::optional<std::pair<int32_t, int32_t>> limits;
    QString number;         // "P1-02", for messages
    bool runLocked = false; // not changeable while the drive runs
};

// The drive's status registers, answered whole by every drive of the family.
inline constexpr uint16_t kStatusBlockFirst = 0x0020;
inline constexpr uint16_t kStatusBlockLast = 0x002F;

// The drive a description resolved to in the database.
struct Persona {
    QString seriesName;
    QString seriesDisplayName;
    int32_t version = 0;
    int32_t model = 0;
    int32_t controlMethod = 0;
    int32_t initMode = 0;
    uint8_t station = 0x1F;

    // The identity fields of the series (the Inverters row).
    uint32_t scanAddress = 0, scanData = 0, scanAddress2 = 0, scanData2 = 0, ramAddress = 0;
    QString cpuIds;
    QString copyUnitCode; // the series' copy-unit code (ZendraID), empty for none
    uint32_t versionAddress = 0, versionAddress2 = 0, modelAddress = 0, controlMethodAddress = 0, initModeAddress = 0;
    // The store commands and the automatic dependency setting (0: none).
    uint32_t storeAddress = 0, volatileStoreAddress = 0, autoDependencyAddress = 0;
    // The drive status register and its run bit (mask 0: none).
    uint16_t statusAddress = 0, runMask = 0;
    bool running = false;

    QList<PersonaRegister> parameters;
    QList<uint16_t> monitors;
    QList<std::pair<uint16_t, uint16_t>> registerValues; // the description's overrides
    // The registers of the command word, reference, status and output
    // monitors, the source parameters and their communication settings.
    MotionRegisters motion;
    QList<RegisterWave> registerWaves;
    QList<uint16_t> refusedRegisters; // the description's refuse lines

    // "TVX 1000, model 0x22, control method 2, init mode 0".
    QString summary() const;
};

// Opens the database (SQLCipher, with the password) read-only and resolves
// the description. False with a message when the file, the series or one of
// the chosen values is not there.
bool LoadPersona(const QString& databaseFile, const QByteArray& password, const PersonaDescription& description,
                 Persona& persona, QString& error);

// The series names of a database, in table order.
bool ListPersonaSeries(const QString& databaseFile, const QByteArray& password, QStringList& series, QString& error);

// Makes the drive answer as the persona: its registers are replaced whole;
// over Modbus TCP the registers are numbered from one lower, as the Ethernet
// option card does.
void ApplyPersona(const Persona& persona, DriveEmulator& drive);

} // namespace emu
