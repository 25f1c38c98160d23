// The exports of the sample drive data library (series TVP). It answers the
// calls the program makes of a drive data library from the data and rules of
// SampleDriveData.
//
// Failure switches, so that the program's handling of refused calls can be
// exercised: a list of items "name", "name=status", "name@id" or
// "name@id=status" separated by "," or ";" makes the named export return the
// status (default 9) for every call, or only for calls about that parameter,
// monitor or fault id. The list comes from the environment variable
// TVSIM_DRIVELIB_FAIL when the library is loaded, and can be replaced at any
// time through the export DriveLib_SetFailures (an empty text clears it).
// SendVelabusMessage takes the request's function code as its id; two more
// switches act on its replies: "VelabusBadCrc" damages the reply's CRC and
// "VelabusEmptyTable" makes the modified-parameter table empty.
//
// Identity: the library is series TVP, software version 1013. With the
// environment variable TVSIM_DRIVELIB_IDENTITY set to "file" it answers as the
// series and software version its file is named after ("<series>_<version>.so"),
// so that copies of it stand for several libraries.

#define TVSIM_DRIVELIB_IMPLEMENTATION
#include "SampleDriveData.h"
#include "model/DriveDllInterface.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

using namespace sample;

// The file version record (1.0.1013.<build of these sources>).
#include "TVP_version.inc"

extern "C" TVSIM_DLL_EXPORT int32_t DriveLib_SetFailures(const char* failureList);

namespace {

// Statuses the exports return; 0 means success. The failure switches can return other numbers, so
// a caller should test for nonzero and not for these values alone.
constexpr int32_t kUnknown = 1;
constexpr int32_t kOutOfRange = 2;
constexpr int32_t kNotASelection = 3;
// Covers null pointers, text buffers too small for a terminator, damaged protocol frames and
// backups that do not fit this library.
constexpr int32_t kBadBuffer = 4;
// Marks both a switch that applies to every id and a call that has no id to match. INT_MIN keeps
// it apart from ordinary ids, 0 and -1 included.
constexpr int32_t kAnyId = INT_MIN;

constexpr int32_t kSoftwareVersion = 1013;
// Written in native byte order: on a little-endian machine the bytes 54 56 50 4D come first in the
// backup and read as "TVPM".
constexpr uint32_t kEepromMagic = 0x4D505654; // "TVPM"

struct Failure {
    std::string name;
    int32_t id = kAnyId;
    int32_t status = 9;
};

// The list lives inside the function so that it is constructed on first use. g_loadSwitches fills
// it during static initialization, when a plain global might not exist yet.
std::vector<Failure>& failures()
{
    static std::vector<Failure> list;
    return list;
}

// Replaces the whole list, so a null or empty text leaves no switches. For "Param_SetValue@5=3;
// InitDLL" it stores Param_SetValue with id 5 and status 3, then InitDLL with any id and status 9.
void parseFailures(const char* failureList)
{
    failures().clear();
    if (!failureList)
        return;
    std::string text(failureList);
    std::size_t start = 0;
    // The test is <= so that an empty last item is still a valid substr call. Once the final item
    // is taken, end equals text.size() and start becomes one more, which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(",;", start);
        if (end == std::string::npos)
            end = text.size();
        std::string item = text.substr(start, end - start);
        start = end + 1;
        while (!item.empty() && item.front() == ' ')
            item.erase(item.begin());
        while (!item.empty() && item.back() == ' ')
            item.pop_back();
        if (item.empty())
            continue;
        Failure f;
        // The status is cut off before the id is looked for, because in "name@id=status" cutting
        // at '@' first would lose the status as well.
        const std::size_t eq = item.find('=');
        if (eq != std::string::npos) {
            f.status = std::atoi(item.c_str() + eq + 1);
            // 0 would read as "no failure" in failing(), so "=0" and a status that is not a
            // number, for which atoi gives 0, fall back to 9.
            if (f.status == 0)
                f.status = 9;
            item.resize(eq);
        }
        const std::size_t at = item.find('@');
        if (at != std::string::npos) {
            f.id = std::atoi(item.c_str() + at + 1);
            item.resize(at);
        }
        f.name = item;
        failures().push_back(f);
    }
}

// The status a failure switch gives this call, 0 when none applies.
int32_t failing(const char* name, int32_t id = kAnyId)
{
    // The first match in list order wins: with "X=3,X@5=7" a call about id 5 gets 3. To give one
    // id its own status, put its item before the general one. A switch with an id does not match a
    // call made without one.
    for (const Failure& f : failures())
        if (f.name == name && (f.id == kAnyId || f.id == id))
            return f.status;
    return 0;
}

// A global whose constructor runs when the library is loaded, before the program can call an
// export. An unset variable gives a null pointer, which parseFailures takes as an empty list.
struct LoadSwitches {
    LoadSwitches() { parseFailures(std::getenv("TVSIM_DRIVELIB_FAIL")); }
} g_loadSwitches;

struct Identity {
    std::u16string series = u"TVP";
    int32_t version = kSoftwareVersion;
};

// Works the identity out afresh at each call and returns the built-in one whenever the file name
// does not have the expected form. For "/tmp/ABC_1013.so" it gives series "ABC" and version 1013.
Identity identity()
{
    Identity fixed;
    const char* mode = std::getenv("TVSIM_DRIVELIB_IDENTITY");
    Dl_info info{};
    // dladdr finds the loaded object that contains this very function, so each copy of the library
    // sees its own file name and not that of the program.
    if (!mode || std::strcmp(mode, "file") != 0 || !dladdr(reinterpret_cast<void*>(&identity), &info) ||
        !info.dli_fname)
        return fixed;
    std::string name = info.dli_fname;
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // name.
    name = name.substr(name.find_last_of('/') + 1);
    // The last underscore separates the version, so the series itself may contain underscores.
    const std::size_t cut = name.rfind('_');
    // The size check comes first because the two subtractions on unsigned sizes depend on it: the
    // name must have room for the underscore and ".so" before digits can be cut out.
    if (cut == std::string::npos || cut == 0 || name.size() < cut + 4 || name.substr(name.size() - 3) != ".so")
        return fixed;
    // The 4 stands for the underscore and ".so": "ABC_1013.so" has 11 characters and cut is 3, so
    // 11 - 3 - 4 leaves the 4 digits.
    const std::string digits = name.substr(cut + 1, name.size() - cut - 4);
    // At most 9 digits are accepted, so that the number fits an int32_t when atoi converts it.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
        return fixed;
    Identity own;
    own.series.assign(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(cut));
    own.version = std::atoi(digits.c_str());
    return own;
}

bool g_initialized = false;

// The way the exports reach the parameter memory. The first use fills it with defaults, so the
// exports also give sensible answers when InitDLL has not been called. Code that went to memory()
// directly could find it unfilled.
Memory& mem()
{
    if (!g_initialized) {
        resetMemory();
        g_initialized = true;
    }
    return memory();
}

// Copies as much of the text as fits and always terminates it when it returns 0. The size is in
// bytes, not characters: 10 bytes hold 4 characters and the terminator. A longer text is cut short
// without an error status, and a null text is written as an empty one.
int32_t writeText(const char16_t* text, int32_t sizeInBytes, char16_t* buffer)
{
    if (!buffer || sizeInBytes < 2)
        return kBadBuffer;
    // One unit is set aside for the terminator. The check above guarantees at least one unit, so
    // this cannot go below 0; an odd last byte is ignored.
    const std::size_t room = static_cast<std::size_t>(sizeInBytes / 2) - 1;
    std::size_t n = 0;
    if (text)
        while (n < room && text[n])
            ++n;
    for (std::size_t i = 0; i < n; ++i)
        buffer[i] = text[i];
    buffer[n] = u'\0';
    return 0;
}

int32_t writeAscii(const char* text, int32_t sizeInBytes, char16_t* buffer)
{
    std::u16string wide;
    // The step through unsigned char keeps bytes from 80h up from being sign-extended into FFxxh
    // where char is signed.
    for (const char* c = text; c && *c; ++c)
        wide += static_cast<char16_t>(static_cast<unsigned char>(*c));
    return writeText(wide.c_str(), sizeInBytes, buffer);
}

// Lets the exports hand a null out pointer back as a status instead of each testing for it.
int32_t put(int32_t* out, int32_t value)
{
    if (!out)
        return kBadBuffer;
    *out = value;
    return 0;
}

// Use only after findParameter has found the id: parameterSlot gives -1 for an unknown one, which
// would turn into a huge index here.
std::size_t slotOf(int32_t id)
{
    return static_cast<std::size_t>(parameterSlot(id));
}

// Checks a value against a parameter's current limits and choices.
int32_t checkValue(const Memory& m, int32_t id, int32_t value)
{
    const Parameter* p = findParameter(id);
    if (!p)
        return kUnknown;
    const std::size_t s = slotOf(id);
    if (value < m.min[s] || value > m.max[s])
        return kOutOfRange;
    // Choices can have gaps and hidden entries within the limits, so being in range is not enough
    // for them. A parameter of edit type 2 without a list is held to its limits only.
    if (p->editType == 2 && !p->selections.empty() && !selectionShown(m, *p, value))
        return kNotASelection;
    return 0;
}

const Selection* findSelection(const Parameter& p, int32_t value)
{
    for (const Selection& s : p.selections)
        if (s.value == value)
            return &s;
    return nullptr;
}

// Parameter attribute exports share one shape: (id, out).
template <typename Get>
int32_t parameterAttribute(const char* name, int32_t id, int32_t* out, Get get)
{
    // The switch is asked before the id is looked up, so a failure can be forced for an unknown id
    // too. The getter runs only once the id is known, which makes the slot it receives valid.
    if (int32_t f = failing(name, id))
        return f;
    const Parameter* p = findParameter(id);
    if (!p)
        return kUnknown;
    return put(out, get(*p, mem(), slotOf(id)));
}

template <typename Get>
int32_t monitorAttribute(const char* name, int32_t id, int32_t* out, Get get)
{
    if (int32_t f = failing(name, id))
        return f;
    const Monitor* m = findMonitor(id);
    if (!m)
        return kUnknown;
    return put(out, get(*m));
}

const StatusGroup* findGroup(int32_t fixedId)
{
    for (const StatusGroup& g : statusGroups())
        if (g.fixedId == fixedId)
            return &g;
    return nullptr;
}

// Gives null for an unknown group as well as for an index outside it. The index is tested for
// being negative before the cast, which would make it a large positive number.
const StatusBit* findBit(int32_t fixedId, int32_t index)
{
    const StatusGroup* g = findGroup(fixedId);
    if (!g || index < 0 || static_cast<std::size_t>(index) >= g->bits.size())
        return nullptr;
    return &g->bits[static_cast<std::size_t>(index)];
}

// These calls concern no id, so a switch written with "@id" does not affect them.
int32_t versionValue(const char* name, int32_t* out, int32_t value)
{
    if (int32_t f = failing(name))
        return f;
    return put(out, value);
}

// The register protocol of the backup for the mobile app: frames ended by a
// CRC-16/MODBUS, low byte first.
uint16_t frameCrc(const uint8_t* bytes, int32_t count)
{
    uint16_t crc = 0xFFFF;
    for (int32_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        // Handles one bit per pass, lowest first: the value moves right, and 0xA001 is mixed in
        // when the bit that dropped out was 1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

bool frameIntact(const uint8_t* bytes, int32_t length)
{
    // A frame needs at least one byte ahead of its CRC. The length test must stay first, as it
    // keeps the reads at length - 2 and length - 1 inside the buffer.
    return length >= 3 && frameCrc(bytes, length - 2) == (bytes[length - 2] | (bytes[length - 1] << 8));
}

// Appends the CRC to the first count bytes; the frame's length.
int32_t sealFrame(uint8_t* bytes, int32_t count)
{
    const uint16_t crc = frameCrc(bytes, count);
    bytes[count] = static_cast<uint8_t>(crc & 0xFF);
    bytes[count + 1] = static_cast<uint8_t>(crc >> 8);
    return count + 2;
}

// Words inside a frame go high byte first, the opposite of the CRC: 60 becomes 00 3C.
void putWord(uint8_t* at, int32_t value)
{
    at[0] = static_cast<uint8_t>((value >> 8) & 0xFF);
    at[1] = static_cast<uint8_t>(value & 0xFF);
}

// The drive's table of modified parameters: kModifiedPlaces entries of two
// words (register, value); the parameters whose value differs from their
// default fill it from the start, in library order, the rest is FFFFh, and
// so is every word read beyond it.
constexpr int32_t kModifiedPlaces = 60;

// Built from the live memory at each call, so a value changed between two requests can shift the
// entries that follow it.
std::vector<int32_t> modifiedTable()
{
    std::vector<int32_t> words(2 * kModifiedPlaces, 0xFFFF);
    const Memory& m = mem();
    std::size_t next = 0;
    // next grows by two and the table has an even number of words, so one free word here means
    // that both words of an entry fit. Modified parameters past the 60th are left out.
    for (std::size_t i = 0; i < parameters().size() && next < words.size(); ++i) {
        const Parameter& p = parameters()[i];
        // Entries are found by their register, so parameters without a positive one are skipped.
        // The comparison uses the current default, which may have moved with other values, and not
        // the one in the parameter table.
        if (p.reg <= 0 || m.value[i] == m.def[i])
            continue;
        words[next++] = p.reg & 0xFFFF;
        // Each value takes one word, its low 16 bits; a negative one goes as two's complement, so
        // -5 becomes FFFBh.
        words[next++] = m.value[i] & 0xFFFF;
    }
    return words;
}

} // namespace

// Returns from the enclosing export when a switch applies. The name is turned into text, so it
// must be spelled exactly as users write it in the list. Placed first in an export, it makes a
// refused call leave memory and buffers untouched.
#define FAIL_CHECK(name, id)                                                                                           \
    if (int32_t f_ = failing(#name, id))                                                                               \
    return f_

extern "C" {

TVSIM_DLL_EXPORT int32_t DriveLib_SetFailures(const char* failureList)
{
    parseFailures(failureList);
    return 0;
}

// Each successful call throws away the values set so far and goes back to the defaults. The flag
// is set so that mem() does not reset a second time.
int32_t InitDLL(int32_t)
{
    FAIL_CHECK(InitDLL, kAnyId);
    resetMemory();
    g_initialized = true;
    return 0;
}

int32_t Param_GetParamCount(int32_t paramClass, int32_t* count)
{
    // The failure id is the parameter class here, not a parameter id.
    FAIL_CHECK(Param_GetParamCount, paramClass);
    if (paramClass != 0 && paramClass != 1)
        return kUnknown;
    return put(count, static_cast<int32_t>(parameterIds(paramClass).size()));
}

int32_t Param_GetParameterID(int32_t paramClass, int32_t position, int32_t* id)
{
    // A switch for this export selects by position: "Param_GetParameterID@0" refuses the first
    // entry of both classes.
    FAIL_CHECK(Param_GetParameterID, position);
    if (paramClass != 0 && paramClass != 1)
        return kUnknown;
    const auto& ids = parameterIds(paramClass);
    if (position < 0 || static_cast<std::size_t>(position) >= ids.size())
        return kOutOfRange;
    return put(id, ids[static_cast<std::size_t>(position)]);
}

// Stores the value only. Limits, defaults and units that depend on it stay as they were until
// Param_SetEnter, so a value set next is still checked against the old limits.
int32_t Param_SetValue(int32_t id, int32_t value)
{
    FAIL_CHECK(Param_SetValue, id);
    Memory& m = mem();
    if (int32_t status = checkValue(m, id, value))
        return status;
    m.value[slotOf(id)] = value;
    return 0;
}

// Completes one or more Param_SetValue calls by deriving the dependent attributes. Whether values
// follow a moved default depends on the automatic dependency switch as it stands now, including a
// change to it that was just set.
int32_t Param_SetEnter(void)
{
    FAIL_CHECK(Param_SetEnter, kAnyId);
    Memory& m = mem();
    derive(m, autoDependency(m) == 1);
    return 0;
}

// Shows which other parameters would change if the value were set, without touching the live
// memory: it sets and derives on a copy and lists the differences as pairs of id and new value.
int32_t Param_GetDependParamPreview(int32_t id, int32_t value, int32_t count, MRec* list, int32_t)
{
    FAIL_CHECK(Param_GetDependParamPreview, id);
    if (!list || count < 1)
        return kBadBuffer;
    Memory trial = mem();
    if (int32_t status = checkValue(trial, id, value))
        return status;
    trial.value[slotOf(id)] = value;
    // Defaults are followed here whatever the automatic dependency switch says, unlike in
    // Param_SetEnter, so with the switch off the preview can list changes that entering the value
    // would not make.
    derive(trial, true);
    const Memory& now = mem();
    int32_t n = 0;
    // One record is held back for the end mark: with a count of 4 at most 3 changes are listed and
    // further ones are dropped. A count of 1 gives just the end mark.
    for (std::size_t i = 0; i < now.value.size() && n < count - 1; ++i) {
        const int32_t pid = parameters()[i].id;
        // The parameter being set is left out, as the caller already knows about it.
        if (pid != id && trial.value[i] != now.value[i])
            list[n++] = MRec{pid, trial.value[i]};
    }
    // Clears the whole remainder, so the reader can stop at the first record with id 0 and never
    // sees what the buffer held before.
    for (int32_t k = n; k < count; ++k)
        list[k] = MRec{0, 0};
    return 0;
}

// Two 4-byte header fields and 4 bytes per value: 100 parameters would need 408 bytes.
int32_t Get_EEPROMTableSize(int32_t* size)
{
    FAIL_CHECK(Get_EEPROMTableSize, kAnyId);
    return put(size, static_cast<int32_t>(8 + 4 * mem().value.size()));
}

// Writes the magic, the number of values and then the values in library order, without ids. The
// size is only an output, so the buffer must already have the room that Get_EEPROMTableSize
// reports.
int32_t Backup_EEPROMTable(uint8_t* buffer, int32_t* size)
{
    FAIL_CHECK(Backup_EEPROMTable, kAnyId);
    const Memory& m = mem();
    const std::size_t bytes = 8 + 4 * m.value.size();
    if (!buffer || !size || bytes > TVSIM_DLL_EEPROM_BUFFER_BYTES)
        return kBadBuffer;
    const uint32_t count = static_cast<uint32_t>(m.value.size());
    std::memcpy(buffer, &kEepromMagic, 4);
    std::memcpy(buffer + 4, &count, 4);
    std::memcpy(buffer + 8, m.value.data(), 4 * m.value.size());
    *size = static_cast<int32_t>(bytes);
    return 0;
}

// Takes back only what Backup_EEPROMTable wrote for the same number of parameters. Since values
// are stored by position, adding, removing or moving parameters changes what an older backup
// means.
int32_t Restore_EEPROMTable(const uint8_t* buffer, int32_t size)
{
    FAIL_CHECK(Restore_EEPROMTable, kAnyId);
    Memory& m = mem();
    uint32_t magic = 0, count = 0;
    if (!buffer || size < 8)
        return kBadBuffer;
    // Copied instead of read through a cast pointer, because the caller's bytes need not be
    // aligned for a 32-bit value.
    std::memcpy(&magic, buffer, 4);
    std::memcpy(&count, buffer + 4, 4);
    // All three tests come before the copy, so a refused backup leaves the live values as they
    // were and the copy below neither reads past the buffer nor writes past the memory.
    if (magic != kEepromMagic || count != m.value.size() || static_cast<std::size_t>(size) != 8 + 4 * count)
        return kBadBuffer;
    std::memcpy(m.value.data(), buffer + 8, 4 * count);
    // Defaults are not followed here; otherwise a default that moves with the restored values
    // could replace a value that came from the backup.
    derive(m, false);
    return 0;
}

int32_t SendVelabusMessage(const uint8_t* request, int32_t length, uint8_t* reply, int32_t* replyLength)
{
    // The function code is read only if the request is long enough to have one. Switch ids are
    // decimal, so function 67h is written "SendVelabusMessage@103".
    FAIL_CHECK(SendVelabusMessage, request && length >= 2 ? request[1] : kAnyId);
    // Nothing in the request is interpreted until its CRC has been checked. There is no size for
    // the reply, so the caller must provide room for the longest one, 208 bytes.
    if (!request || !reply || !replyLength || !frameIntact(request, length))
        return kBadBuffer;
    const int32_t function = request[1];
    int32_t n = 0;
    // Six bytes and the CRC: address, function, register and count, the last two as words with the
    // high byte first.
    if (length == 8 && function == 3) {
        // The size of the table: one register.
        const int32_t reg = (request[2] << 8) | request[3];
        if (reg != fixedIdRegister(1431) || request[4] != 0 || request[5] != 1)
            return kUnknown;
        reply[0] = request[0];
        reply[1] = 3;
        reply[2] = 2;
        // The size counts places and not words: 60 places are 120 words to read.
        putWord(reply + 3, failing("VelabusEmptyTable") ? 0 : kModifiedPlaces);
        // Three header bytes and one word make 5, and the CRC brings the reply to 7 bytes.
        n = sealFrame(reply, 5);
    } else if (length == 10 && function == 0x67 && request[2] == 0 && request[3] == 0x64) {
        // Words of the table from a start word.
        const int32_t start = (request[4] << 8) | request[5];
        // Start and length count words from the beginning of the table, not registers. With at
        // most 100 words per request, the 120 words take two, for example 100 from word 0 and 20
        // from word 100.
        const int32_t words = (request[6] << 8) | request[7];
        const std::vector<int32_t> table = modifiedTable();
        if (words < 1 || words > 100)
            return kOutOfRange;
        reply[0] = request[0];
        reply[1] = 0x67;
        reply[2] = 0;
        reply[3] = 0x64;
        // The length field counts bytes, so 20 words are announced as 40.
        putWord(reply + 4, 2 * words);
        // A read that runs past the end is still answered in full: from word 118 with 4 words, the
        // first two come from the table and the last two are FFFFh.
        for (int32_t k = 0; k < words; ++k)
            putWord(reply + 6 + 2 * k,
                    start + k < static_cast<int32_t>(table.size()) ? table[static_cast<std::size_t>(start + k)] : 0xFFFF);
        // The header takes 6 bytes, so 100 words give 206 bytes before the CRC.
        n = sealFrame(reply, 6 + 2 * words);
    } else {
        return kUnknown;
    }
    // The status of this switch has no effect: the call still returns 0. Flipping every bit of the
    // last byte, the high half of the CRC, makes the check on the receiving side fail.
    if (failing("VelabusBadCrc", function))
        reply[n - 1] ^= 0xFF;
    *replyLength = n;
    return 0;
}

int32_t Get_FixedIDRegNo(int32_t fixedId, int32_t* reg)
{
    FAIL_CHECK(Get_FixedIDRegNo, fixedId);
    const int32_t r = fixedIdRegister(fixedId);
    // A negative register is how the data reports an unknown fixed id; it becomes a status here,
    // so the caller's variable keeps its old content.
    return r < 0 ? kUnknown : put(reg, r);
}

int32_t Get_FixedIDNewRegNo(int32_t fixedId, int32_t* id)
{
    FAIL_CHECK(Get_FixedIDNewRegNo, fixedId);
    const int32_t p = fixedIdParameter(fixedId);
    return p < 0 ? kUnknown : put(id, p);
}

int32_t Get_SpecialAttribute(int32_t id, int32_t* attribute)
{
    FAIL_CHECK(Get_SpecialAttribute, id);
    // Parameters are searched first, so an id that existed in both tables would be answered as a
    // parameter.
    if (const Parameter* p = findParameter(id))
        return put(attribute, p->attribute);
    if (const Monitor* m = findMonitor(id))
        return put(attribute, m->attribute);
    return kUnknown;
}

// Gives a comma-separated list whose order matters: A1-02 comes before A1-06 for kind 0 and after
// it for kind 1. The failure id is the kind.
int32_t Get_WriteOrder(int32_t kind, int32_t size, char16_t* buffer, int32_t)
{
    FAIL_CHECK(Get_WriteOrder, kind);
    if (kind == 0)
        return writeText(u"A1-02,A1-06", size, buffer);
    if (kind == 1)
        return writeText(u"o2-04,A1-06,A1-02,E2-01,P1-02", size, buffer);
    return kUnknown;
}

int32_t Param_GetRegNo(int32_t id, int32_t* out)
{
    return parameterAttribute("Param_GetRegNo", id, out, [](const Parameter& p, Memory&, std::size_t) {
        return p.reg;
    });
}

// Confirms a register instead of translating it: one that some parameter uses is returned
// unchanged, any other is unknown. The failure id is the register too.
int32_t Param_GetNewRegNo(int32_t reg, int32_t* out)
{
    FAIL_CHECK(Param_GetNewRegNo, reg);
    for (const Parameter& p : parameters())
        if (p.reg == reg)
            return put(out, reg);
    return kUnknown;
}

// Reads the live value, so it already shows what Param_SetValue stored before Param_SetEnter is
// called.
int32_t Param_GetValue(int32_t id, int32_t* out)
{
    return parameterAttribute("Param_GetValue", id, out,
                              [](const Parameter&, Memory& m, std::size_t s) { return m.value[s]; });
}

// Defaults, limits and decimals come from the live memory and not from the parameter table,
// because they can depend on other values. They must be read again after Param_SetEnter or a
// restore.
int32_t Param_GetDefVal(int32_t id, int32_t* out)
{
    return parameterAttribute("Param_GetDefVal", id, out,
                              [](const Parameter&, Memory& m, std::size_t s) { return m.def[s]; });
}

int32_t Param_GetUpperLim(int32_t id, int32_t* out)
{
    return parameterAttribute("Param_GetUpperLim", id, out,
                              [](const Parameter&, Memory& m, std::size_t s) { return m.max[s]; });
}

int32_t Param_GetLowerLim(int32_t id, int32_t* out)
{
    return parameterAttribute("Param_GetLowerLim", id, out,
                              [](const Parameter&, Memory& m, std::size_t s) { return m.min[s]; });
}

int32_t Param_GetDecimal(int32_t id, int32_t* out)
{
    return parameterAttribute("Param_GetDecimal", id, out,
                              [](const Parameter&, Memory& m, std::size_t s) { return m.decimals[s]; });
}

int32_t Param_GetDisp(int32_t id, int32_t* out)
{
    // Only attribute 0 gives 0. Attributes 1 and 2 still answer 1, so the finer distinction has to
    // come from Get_SpecialAttribute.
    return parameterAttribute("Param_GetDisp", id, out,
                              [](const Parameter& p, Memory&, std::size_t) { return p.attribute == 0 ? 0 : 1; });
}

int32_t Param_GetInvMessageID(int32_t id, int32_t* out)
{
    return parameterAttribute("Param_GetInvMessageID", id, out, [](const Parameter& p, Memory&, std::size_t) {
        return messageIdOfParameter(p.id);
    });
}

int32_t Param_GetMotor1(int32_t id, int32_t* out)
{
    // A parameter that belongs to neither motor answers 0 here and in Param_GetMotor2, so a 0 from
    // one does not imply the other motor.
    return parameterAttribute("Param_GetMotor1", id, out,
                              [](const Parameter& p, Memory&, std::size_t) { return p.motor == 1 ? 1 : 0; });
}

int32_t Param_GetMotor2(int32_t id, int32_t* out)
{
    return parameterAttribute("Param_GetMotor2", id, out,
                              [](const Parameter& p, Memory&, std::size_t) { return p.motor == 2 ? 1 : 0; });
}

int32_t Param_GetEnterless(int32_t id, int32_t* out)
{
    return parameterAttribute("Param_GetEnterless", id, out,
                              [](const Parameter& p, Memory&, std::size_t) { return p.enterless; });
}

int32_t Param_GetWriteDuringRun(int32_t id, int32_t* out)
{
    return parameterAttribute("Param_GetWriteDuringRun", id, out,
                              [](const Parameter& p, Memory&, std::size_t) { return p.writeDuringRun; });
}

int32_t Param_GetNotInit(int32_t id, int32_t* out)
{
    return parameterAttribute("Param_GetNotInit", id, out,
                              [](const Parameter& p, Memory&, std::size_t) { return p.notInit; });
}

int32_t Param_GetDispVerify(int32_t id, int32_t* out)
{
    return parameterAttribute("Param_GetDispVerify", id, out,
                              [](const Parameter& p, Memory&, std::size_t) { return p.dispVerify; });
}

int32_t Param_GetSize(int32_t id, int32_t* out)
{
    return parameterAttribute("Param_GetSize", id, out,
                              [](const Parameter& p, Memory&, std::size_t) { return p.sizeCode; });
}

int32_t Param_GetEditType(int32_t id, int32_t* out)
{
    return parameterAttribute("Param_GetEditType", id, out,
                              [](const Parameter& p, Memory&, std::size_t) { return p.editType; });
}

int32_t Param_GetDispType(int32_t id, int32_t* out)
{
    return parameterAttribute("Param_GetDispType", id, out,
                              [](const Parameter& p, Memory&, std::size_t) { return p.dispType; });
}

int32_t Param_GetFixedID(int32_t id, int32_t* out)
{
    return parameterAttribute("Param_GetFixedID", id, out,
                              [](const Parameter& p, Memory&, std::size_t) { return p.fixedId; });
}

int32_t Param_GetOfflineEdit(int32_t id, int32_t* out)
{
    return parameterAttribute("Param_GetOfflineEdit", id, out,
                              [](const Parameter& p, Memory&, std::size_t) { return p.offlineEdit; });
}

int32_t Param_GetUserSelect(int32_t id, int32_t* out)
{
    // Serves parameters and monitors alike, which is why it does not go through
    // parameterAttribute: that would refuse monitor ids.
    FAIL_CHECK(Param_GetUserSelect, id);
    if (const Parameter* p = findParameter(id))
        return put(out, p->userSelect);
    if (const Monitor* m = findMonitor(id))
        return put(out, m->userSelect);
    return kUnknown;
}

int32_t Param_GetUnitName(int32_t id, int32_t size, char16_t* buffer, int32_t)
{
    FAIL_CHECK(Param_GetUnitName, id);
    if (!findParameter(id))
        return kUnknown;
    // The unit is taken from the live memory, since derive can change it along with other values.
    // The id has been checked above, as slotOf requires.
    return writeText(mem().unit[slotOf(id)].c_str(), size, buffer);
}

int32_t Param_GetDispAll(int32_t id, int32_t size, char16_t* buffer, int32_t)
{
    FAIL_CHECK(Param_GetDispAll, id);
    const Parameter* p = findParameter(id);
    return p ? writeAscii(p->dispAll, size, buffer) : kUnknown;
}

int32_t Mon_GetMonCount(int32_t* count)
{
    FAIL_CHECK(Mon_GetMonCount, kAnyId);
    return put(count, static_cast<int32_t>(monitors().size()));
}

int32_t Mon_GetMonitorID(int32_t position, int32_t* id)
{
    // The failure id is the position in the list, not the id of the monitor found there.
    FAIL_CHECK(Mon_GetMonitorID, position);
    if (position < 0 || static_cast<std::size_t>(position) >= monitors().size())
        return kOutOfRange;
    return put(id, monitors()[static_cast<std::size_t>(position)].id);
}

int32_t Mon_GetInvMessageID(int32_t id, int32_t* out)
{
    return monitorAttribute("Mon_GetInvMessageID", id, out, [](const Monitor& m) { return messageIdOfMonitor(m.id); });
}

int32_t Mon_GetRegNo(int32_t id, int32_t* out)
{
    return monitorAttribute("Mon_GetRegNo", id, out, [](const Monitor& m) { return m.reg; });
}

// Like Param_GetNewRegNo, but looks only at monitor registers; a register used by a parameter
// alone is unknown here.
int32_t Mon_GetNewRegNo(int32_t reg, int32_t* out)
{
    FAIL_CHECK(Mon_GetNewRegNo, reg);
    for (const Monitor& m : monitors())
        if (m.reg == reg)
            return put(out, reg);
    return kUnknown;
}

int32_t Mon_GetBase(int32_t id, int32_t* out)
{
    return monitorAttribute("Mon_GetBase", id, out, [](const Monitor& m) { return m.base; });
}

int32_t Mon_GetSize(int32_t id, int32_t* out)
{
    return monitorAttribute("Mon_GetSize", id, out, [](const Monitor& m) { return m.sizeCode; });
}

int32_t Mon_GetDecimal(int32_t id, int32_t* out)
{
    return monitorAttribute("Mon_GetDecimal", id, out, [](const Monitor& m) { return m.decimals; });
}

int32_t Mon_GetFixedID(int32_t id, int32_t* out)
{
    return monitorAttribute("Mon_GetFixedID", id, out, [](const Monitor& m) { return m.fixedId; });
}

int32_t Mon_GetBit12Disp(int32_t id, int32_t* out)
{
    return monitorAttribute("Mon_GetBit12Disp", id, out, [](const Monitor& m) { return m.bit12; });
}

int32_t Mon_GetDispType(int32_t id, int32_t* out)
{
    return monitorAttribute("Mon_GetDispType", id, out, [](const Monitor& m) { return m.dispType; });
}

int32_t Mon_GetGroup(int32_t id, int32_t* out)
{
    return monitorAttribute("Mon_GetGroup", id, out, [](const Monitor& m) { return m.group; });
}

int32_t Mon_GetMaxRange(int32_t id, int32_t* out)
{
    return monitorAttribute("Mon_GetMaxRange", id, out, [](const Monitor& m) { return m.maxRange; });
}

int32_t Mon_GetMinRange(int32_t id, int32_t* out)
{
    return monitorAttribute("Mon_GetMinRange", id, out, [](const Monitor& m) { return m.minRange; });
}

int32_t Mon_GetOrder(int32_t id, int32_t* out)
{
    return monitorAttribute("Mon_GetOrder", id, out, [](const Monitor& m) { return m.order; });
}

int32_t Mon_GetUnitName(int32_t id, int32_t size, char16_t* buffer, int32_t)
{
    FAIL_CHECK(Mon_GetUnitName, id);
    const Monitor* m = findMonitor(id);
    if (!m)
        return kUnknown;
    // Worked out from the live values at each call. The temporary string lasts until writeText has
    // returned, so its pointer must not be kept beyond this statement.
    return writeText(monitorUnit(mem(), *m).c_str(), size, buffer);
}

int32_t Mon_GetMinTag(int32_t id, int32_t size, char16_t* buffer, int32_t)
{
    FAIL_CHECK(Mon_GetMinTag, id);
    const Monitor* m = findMonitor(id);
    return m ? writeText(m->minTag, size, buffer) : kUnknown;
}

int32_t Mon_GetMaxTag(int32_t id, int32_t size, char16_t* buffer, int32_t)
{
    FAIL_CHECK(Mon_GetMaxTag, id);
    const Monitor* m = findMonitor(id);
    return m ? writeText(m->maxTag, size, buffer) : kUnknown;
}

int32_t Mon_GetActualMaxTag(int32_t id, int32_t size, char16_t* buffer, int32_t)
{
    FAIL_CHECK(Mon_GetActualMaxTag, id);
    const Monitor* m = findMonitor(id);
    return m ? writeText(m->actualMaxTag, size, buffer) : kUnknown;
}

int32_t Mon_GetDispAll(int32_t id, int32_t size, char16_t* buffer, int32_t)
{
    FAIL_CHECK(Mon_GetDispAll, id);
    const Monitor* m = findMonitor(id);
    return m ? writeAscii(m->dispAll, size, buffer) : kUnknown;
}

int32_t FixedIDBit_GetBitCount(int32_t fixedId, int32_t* out)
{
    FAIL_CHECK(FixedIDBit_GetBitCount, fixedId);
    const StatusGroup* g = findGroup(fixedId);
    return g ? put(out, static_cast<int32_t>(g->bits.size())) : kUnknown;
}

int32_t FixedIDBit_GetBitPosition(int32_t fixedId, int32_t index, int32_t* out)
{
    // The failure id is the index and not the group, here and in the next two exports, so a switch
    // for index 2 hits that index in every group.
    FAIL_CHECK(FixedIDBit_GetBitPosition, index);
    const StatusBit* b = findBit(fixedId, index);
    // The index counts the entries of the group from 0, while the result is the position stored
    // for that entry; the two need not be equal.
    return b ? put(out, b->position) : kUnknown;
}

int32_t FixedIDBit_GetBitFixedID(int32_t fixedId, int32_t index, int32_t* out)
{
    FAIL_CHECK(FixedIDBit_GetBitFixedID, index);
    const StatusBit* b = findBit(fixedId, index);
    return b ? put(out, b->fixedId) : kUnknown;
}

int32_t FixedIDBit_GetBitEnabled(int32_t fixedId, int32_t index, int32_t* out)
{
    FAIL_CHECK(FixedIDBit_GetBitEnabled, index);
    // Every bit listed in the group counts as enabled, so the answer is 1 or a status, never 0.
    return findBit(fixedId, index) ? put(out, 1) : kUnknown;
}

// Counts hidden choices too. A caller goes through the indexes below this count with
// SelVal_GetValue and then asks SelVal_GetDisp about each value.
int32_t SelVal_GetValueCount(int32_t id, int32_t* out)
{
    return parameterAttribute("SelVal_GetValueCount", id, out, [](const Parameter& p, Memory&, std::size_t) {
        return static_cast<int32_t>(p.selections.size());
    });
}

int32_t SelVal_GetValue(int32_t id, int32_t index, int32_t* out)
{
    FAIL_CHECK(SelVal_GetValue, id);
    const Parameter* p = findParameter(id);
    if (!p)
        return kUnknown;
    if (index < 0 || static_cast<std::size_t>(index) >= p->selections.size())
        return kOutOfRange;
    return put(out, p->selections[static_cast<std::size_t>(index)].value);
}

int32_t SelVal_GetDisp(int32_t id, int32_t value, int32_t* out)
{
    FAIL_CHECK(SelVal_GetDisp, id);
    const Parameter* p = findParameter(id);
    if (!p)
        return kUnknown;
    // Takes the choice's value, not its index. The answer depends on the live memory, so it can
    // change after other parameters are set.
    return put(out, selectionShown(mem(), *p, value) ? 1 : 0);
}

int32_t SelVal_GetInvMessageID(int32_t id, int32_t value, int32_t* out)
{
    FAIL_CHECK(SelVal_GetInvMessageID, id);
    const int32_t message = messageIdOfSelection(id, value);
    return message < 0 ? kUnknown : put(out, message);
}

int32_t SelVal_GetDispAll(int32_t id, int32_t value, int32_t size, char16_t* buffer, int32_t)
{
    FAIL_CHECK(SelVal_GetDispAll, id);
    const Parameter* p = findParameter(id);
    // An unknown parameter and an unknown value both end up as null here and give the same status.
    const Selection* s = p ? findSelection(*p, value) : nullptr;
    return s ? writeAscii(s->mask, size, buffer) : kUnknown;
}

int32_t GetResourceString(int32_t messageId, int32_t, int32_t size, char16_t* buffer, int32_t)
{
    FAIL_CHECK(GetResourceString, messageId);
    // One language: every language id gets the English text.
    const char16_t* text = messageText(messageId);
    return text ? writeText(text, size, buffer) : kUnknown;
}

int32_t GetResourceMessageId(const char16_t* key, int32_t* out)
{
    FAIL_CHECK(GetResourceMessageId, kAnyId);
    // Must come before the lookup, which builds a string from the key; doing that with a null
    // pointer is undefined.
    if (!key)
        return kBadBuffer;
    const int32_t message = messageIdOfKey(key);
    return message < 0 ? kUnknown : put(out, message);
}

int32_t Fault_GetLCDMessage(int32_t code, int32_t size, char16_t* buffer, int32_t)
{
    FAIL_CHECK(Fault_GetLCDMessage, code);
    const Fault* f = findFault(code);
    return f ? writeText(f->lcd, size, buffer) : kUnknown;
}

int32_t Fault_GetDispMessageID(int32_t code, int32_t* out)
{
    FAIL_CHECK(Fault_GetDispMessageID, code);
    const int32_t message = messageIdOfFault(code);
    return message < 0 ? kUnknown : put(out, message);
}

int32_t Ver_GetDriveSeries(int32_t size, char16_t* buffer, int32_t)
{
    FAIL_CHECK(Ver_GetDriveSeries, kAnyId);
    // The identity is a temporary that lives until the text has been copied, so it can be used
    // directly in the call.
    return writeText(identity().series.c_str(), size, buffer);
}

// The test variant leaves out a required export and must be refused.
#ifndef TVSIM_DRIVELIB_WITHOUT_SOFTVER
int32_t Ver_GetSoftVer(int32_t* out)
{
    // Uses the same identity() as Ver_GetDriveSeries, so series and version change together and
    // never mix the built-in values with those of the file name.
    return versionValue("Ver_GetSoftVer", out, identity().version);
}
#endif

int32_t Ver_GetDriveType(int32_t* out)
{
    return versionValue("Ver_GetDriveType", out, 1);
}

int32_t Ver_GetDriveGroup(int32_t* out)
{
    return versionValue("Ver_GetDriveGroup", out, 0);
}

int32_t Ver_GetSeriesCode1(int32_t* out)
{
    // The first letter is in the low byte: 54h is "T" and 56h is "V". Ver_GetSeriesCode2 is packed
    // the same way.
    return versionValue("Ver_GetSeriesCode1", out, 0x5654); // "TV"
}

int32_t Ver_GetSeriesCode2(int32_t* out)
{
    return versionValue("Ver_GetSeriesCode2", out, 0x3150); // "P1"
}

int32_t Ver_GetPassword(int32_t* out)
{
    // The factory access level: a value the access-level selection does not offer.
    return versionValue("Ver_GetPassword", out, 9);
}

int32_t Ver_GetSerialReferenceSetting(int32_t* out)
{
    return versionValue("Ver_GetSerialReferenceSetting", out, 2);
}

int32_t Ver_GetSerialControlSetting(int32_t* out)
{
    return versionValue("Ver_GetSerialControlSetting", out, 2);
}

int32_t Ver_GetEthernetReferenceSetting(int32_t* out)
{
    return versionValue("Ver_GetEthernetReferenceSetting", out, 3);
}

int32_t Ver_GetEthernetControlSetting(int32_t* out)
{
    return versionValue("Ver_GetEthernetControlSetting", out, 3);
}

int32_t Help_GetQuickStartGuide(int32_t size, char16_t* buffer, int32_t)
{
    FAIL_CHECK(Help_GetQuickStartGuide, kAnyId);
    return writeText(u"TVP_QuickStartGuide.pdf", size, buffer);
}

// The series ships a quick start guide and no technical manual.
int32_t Help_GetTechnicalManual(int32_t size, char16_t* buffer, int32_t)
{
    FAIL_CHECK(Help_GetTechnicalManual, kAnyId);
    // An empty text with status 0 says that there is no manual, which the caller can tell apart
    // from a refused call.
    return writeText(u"", size, buffer);
}

int32_t Help_GetDriveImageLink(int32_t size, char16_t* buffer, int32_t)
{
    FAIL_CHECK(Help_GetDriveImageLink, kAnyId);
    return writeText(u"pictures/TVP_Drive.svg", size, buffer);
}

int32_t InvForm_GetFormName(int32_t kva, int32_t size, char16_t* buffer, int32_t)
{
    FAIL_CHECK(InvForm_GetFormName, kva);
    const Model* m = findModel(kva);
    return m ? writeText(m->name, size, buffer) : kUnknown;
}

int32_t InvForm_GetFormName2(int32_t kva, int32_t preset, int32_t size, char16_t* buffer, int32_t)
{
    FAIL_CHECK(InvForm_GetFormName2, kva);
    const Model* m = findModel(kva);
    // Presets 0 and 1 are both accepted and give the plain model name; only 2 and 3 add a suffix.
    if (!m || preset < 0 || preset > 3)
        return kUnknown;
    // The metric and level presets name their model variants.
    std::u16string name = m->name;
    if (preset == 2)
        name += u"-E";
    else if (preset == 3)
        name += u"-L";
    return writeText(name.c_str(), size, buffer);
}

int32_t InvForm_GetVoltage(int32_t kva, int32_t* out)
{
    FAIL_CHECK(InvForm_GetVoltage, kva);
    const Model* m = findModel(kva);
    return m ? put(out, m->voltage) : kUnknown;
}

} // extern "C"
