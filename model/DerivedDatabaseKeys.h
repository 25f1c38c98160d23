#pragma once
// SQLCipher derives a file's key from the password and the salt in the file's
// first bytes, and that derivation is most of what an open costs. The keys
// here are the same derivation, done once per password and salt and kept for
// the process's life; SQLCipher takes them as raw keys, so a file opened again
// (by the start-up's threads, a later load, a conversion) is keyed at once.

#include <QByteArray>

namespace derived_database_keys
{

inline constexpr int kSaltBytes = 16;

// The raw key ("x'…'") for a file whose first bytes are this salt; empty once
// raw keys are no longer in use.
QByteArray RawKey(const QByteArray& password, const QByteArray& salt);

// The raw key and a fresh random salt ("x'…'"), which SQLCipher writes into a
// new file; empty once raw keys are no longer in use or no salt could be made.
QByteArray RawKeyForNewFile(const QByteArray& password);

// For tests: every new file gets this salt instead of a random one, so that a
// test program derives its fixtures' key once. Empty gives random salts again.
// Returns the salt used before.
QByteArray UseSaltForNewFiles(const QByteArray& salt);

// A raw key failed where the password then opened the file: this SQLCipher
// derives its keys otherwise, and the password goes to it as it is from now on.
void StopUsingRawKeys();

} // namespace derived_database_keys
