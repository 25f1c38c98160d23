#pragma once
// The USB parameter copy unit for tests and trials: it holds one 1242-byte
// parameter image and answers the vendor function 66h at address 0 (block
// reads 007Ah, block writes 0079h, a write of length 0 commits). Written
// blocks go to a staging copy that the commit makes the stored image.
//
// Images are kept as they travel: 621 words, high byte first. The layout is
// the copy unit's own, written here from its description and not from the
// program's image code: the identity (model code, control method, series
// code, software number) in the first 10 bytes, then the entry area: a
// marker FFFFFFFFh at 20, the entries (address, value; low byte first once
// the words are turned) from 24 to 620, the block check (exclusive-or of
// entry-area bytes 22 to 621) at 622, and the end mark 050Dh/0001h at 624.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>

namespace emu
{

struct Persona;

// What an image says.
struct CopyUnitContent {
    uint16_t model = 0;         // kVA code
    uint16_t controlMethod = 0; // control method value
    QByteArray seriesCode;      // four characters
    uint16_t softwareNumber = 0;
    QList<std::pair<uint16_t, uint16_t>> entries; // register, value

    // "TVMX 1020, model 0x23, control method 2, 3 parameters: 0180h = 25, ..."
    QString summary() const;
};

inline constexpr int kCopyUnitImageBytes = 1242;
inline constexpr int kCopyUnitMaxEntries = 149;

// The image of a content (entries past the table's room are left out).
QByteArray BuildCopyUnitImage(const CopyUnitContent& content);
// Reads an image of this layout; false with a message when it is not one
// (wrong size, a block check that does not match, no markers).
bool ReadCopyUnitImage(const QByteArray& image, CopyUnitContent& content, QString& error);
// A persona's drive with its description's "set" lines as the stored parameters.
CopyUnitContent CopyUnitContentOf(const Persona& persona);

class CopyUnitStore
{
public:
    QByteArray image = QByteArray(kCopyUnitImageBytes, '\0'); // what the unit holds
    int commits = 0;
    // Called with the stored image after each commit.
    std::function<void(const QByteArray&)> onCommit;

    // The answer to a whole request frame (address .. CRC) without its CRC;
    // empty when the unit stays silent (not a request of its own).
    QByteArray answer(const QByteArray& frame);

    // Length of a 66h request that starts the bytes, or 0 while not yet known.
    static int requestLength(const QByteArray& bytes);

private:
    QByteArray staged_;
};

} // namespace emu
