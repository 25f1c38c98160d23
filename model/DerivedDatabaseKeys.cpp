#include "DerivedDatabaseKeys.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

namespace derived_database_keys
{

namespace
{

// SQLCipher 3's own derivation: PBKDF2 with HMAC-SHA1, 64000 rounds, a 256-bit key.
constexpr int kRounds = 64000;
constexpr int kKeyBytes = 32;
// A process opens a handful of files; the tests open hundreds.
constexpr size_t kMostKeysKept = 1024;

std::atomic<bool> rawKeysInUse{true};
std::mutex keysMutex;
// Salt followed by password (the salt's length is fixed) -> the derived key.
std::map<QByteArray, QByteArray> keys;
QByteArray saltForNewFiles;

QByteArray derive(const QByteArray& password, const QByteArray& salt)
{
    QByteArray key(kKeyBytes, '\0');
    if (PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()),
                               reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), kRounds,
                               kKeyBytes, reinterpret_cast<unsigned char*>(key.data())) != 1)
        return {};
    return key;
}

// Wipes the keys kept; the caller holds keysMutex.
void forgetKeys()
{
    for (auto& [entry, key] : keys)
        OPENSSL_cleanse(key.data(), size_t(key.size()));
    keys.clear();
}

QByteArray rawKeyText(const QByteArray& key)
{
    return "x'" + key.toHex() + '\'';
}

} // namespace

QByteArray RawKey(const QByteArray& password, const QByteArray& salt)
{
    if (!rawKeysInUse || salt.size() != kSaltBytes)
        return {};
    const QByteArray entry = salt + password;
    {
        std::lock_guard lock(keysMutex);
        if (const auto found = keys.find(entry); found != keys.end())
            return rawKeyText(found->second);
    }
    // Derived outside the lock: the start-up's threads derive their files' keys at once.
    const QByteArray key = derive(password, salt);
    if (key.isEmpty())
        return {};
    std::lock_guard lock(keysMutex);
    if (keys.size() >= kMostKeysKept)
        forgetKeys();
    keys.emplace(entry, key);
    return rawKeyText(key);
}

QByteArray RawKeyForNewFile(const QByteArray& password)
{
    if (!rawKeysInUse)
        return {};
    QByteArray salt;
    {
        std::lock_guard lock(keysMutex);
        salt = saltForNewFiles;
    }
    if (salt.isEmpty()) {
        salt = QByteArray(kSaltBytes, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
            return {};
    }
    QByteArray keyed = RawKey(password, salt);
    if (keyed.isEmpty())
        return {};
    // The key's text followed by the salt's, within the quotes.
    keyed.chop(1);
    return keyed + salt.toHex() + '\'';
}

QByteArray UseSaltForNewFiles(const QByteArray& salt)
{
    std::lock_guard lock(keysMutex);
    return std::exchange(saltForNewFiles, salt.size() == kSaltBytes ? salt : QByteArray());
}

void StopUsingRawKeys()
{
    rawKeysInUse = false;
    std::lock_guard lock(keysMutex);
    forgetKeys();
}

} // namespace derived_database_keys
