/*
 * Seals and opens a secret with AES-256-GCM. ProtectForUser and UnprotectForUser both take their
 * key from userKey, which reads the key file or makes it on first need. The stored text is the
 * mark followed by the base64 of nonce, sealed bytes and tag, so both must agree on that order,
 * the sizes and the associated data; changing any of them leaves texts already stored unopenable.
 * Failure comes back as nothing when sealing and as an empty string when opening.
 */
#include "UserDataProtection.h"

#include "SettingsStore.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{
const QString kProtectedMark = QStringLiteral("protected:");
constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
// Goes into the tag but is not stored: opening has to supply the same bytes, or the tag does not
// match.
const QByteArray kAssociatedData = QByteArrayLiteral("tvsim user secret 1");

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

bool readExactly(int fd, QByteArray& out, int size)
{
    out.resize(size);
    int got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, out.data() + got, size_t(size - got));
        if (n <= 0)
            return false;
        got += int(n);
    }
    char extra;
    // One more read must meet the end of the file: a key file of 33 bytes fails here, one of 31 in
    // the loop above.
    return ::read(fd, &extra, 1) == 0;
}

// The user's key: read from its file, or made when there is none. A file that
// is not a regular file of this user with exactly the key's size is not used.
std::optional<QByteArray> userKey()
{
    const QByteArray path = QFile::encodeName(UserKeyFileName());
    int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        QByteArray key(kKeyBytes, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeyBytes) != 1)
            return std::nullopt;
        // O_EXCL makes the creation fail when the name exists, so a key that secrets are already
        // sealed under is not overwritten.
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Another instance may have made it just now.
            fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0)
                return std::nullopt;
        } else {
            const bool written = ::write(fd, key.constData(), size_t(kKeyBytes)) == kKeyBytes && ::fsync(fd) == 0;
            ::close(fd);
            // A partly written key is removed: later calls would find a file of the wrong size,
            // refuse it and not make a new one.
            if (!written) {
                ::unlink(path.constData());
                return std::nullopt;
            }
            return key;
        }
    }
    struct stat st {
    };
    QByteArray key;
    // Judged on the open descriptor, so the file checked is the one read. Mode 0600 passes; 0640
    // leaves 040 under the mask 077 and is refused.
    const bool usable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
                        (st.st_mode & 077) == 0 && readExactly(fd, key, kKeyBytes);
    ::close(fd);
    if (!usable)
        return std::nullopt;
    return key;
}
} // namespace

QString UserKeyFileName()
{
    return QFileInfo(SettingsStore::user().fileName()).absolutePath() + QStringLiteral("/tvsim-user.key");
}

bool IsProtectedText(const QString& stored)
{
    return stored.startsWith(kProtectedMark);
}

std::optional<QString> ProtectForUser(const QString& secret)
{
    if (secret.isEmpty())
        return QString();
    const std::optional<QByteArray> key = userKey();
    if (!key)
        return std::nullopt;
    const QByteArray plain = secret.toUtf8();
    // Filled with fresh random bytes on every call, because GCM loses its protection when a nonce
    // is used twice under one key.
    QByteArray nonce(kNonceBytes, '\0');
    QByteArray sealed(plain.size(), '\0');
    QByteArray tag(kTagBytes, '\0');
    CipherContext ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int total = 0;
    const auto* k = reinterpret_cast<const unsigned char*>(key->constData());
    auto* n = reinterpret_cast<unsigned char*>(nonce.data());
    // A null output hands over the associated data, which must come before the text. The second
    // update overwrites len, which then holds the length of the text alone.
    if (!ctx || RAND_bytes(n, kNonceBytes) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, k, n) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kAssociatedData.constData()),
                          int(kAssociatedData.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(sealed.data()), &len,
                          reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size())) != 1)
        return std::nullopt;
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(sealed.data()) + total, &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) != 1)
        return std::nullopt;
    sealed.resize(total + len);
    // A secret of 5 bytes gives 12 + 5 + 16 = 33 bytes, which is 44 characters of base64 and, with
    // the mark, 54 in the settings.
    return kProtectedMark + QString::fromLatin1((nonce + sealed + tag).toBase64());
}

QString UnprotectForUser(const QString& stored)
{
    if (!IsProtectedText(stored))
        return stored;
    const QByteArray blob =
        QByteArray::fromBase64(stored.mid(kProtectedMark.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Broken base64 decodes to an empty array and ends here too. The sizes cut out below rely on
    // at least 28 bytes.
    if (blob.size() < kNonceBytes + kTagBytes)
        return QString();
    const std::optional<QByteArray> key = userKey();
    if (!key)
        return QString();
    const QByteArray nonce = blob.left(kNonceBytes);
    QByteArray tag = blob.right(kTagBytes);
    const QByteArray sealed = blob.mid(kNonceBytes, blob.size() - kNonceBytes - kTagBytes);
    QByteArray plain(sealed.size(), '\0');
    CipherContext ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int total = 0;
    if (!ctx ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                           reinterpret_cast<const unsigned char*>(key->constData()),
                           reinterpret_cast<const unsigned char*>(nonce.constData())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kAssociatedData.constData()),
                          int(kAssociatedData.size())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len,
                          reinterpret_cast<const unsigned char*>(sealed.constData()), int(sealed.size())) != 1)
        return QString();
    total = len;
    // The tag is set before the final call, which compares it. Until that succeeds the bytes in
    // plain are unproven and must not be returned; a different key or one changed byte ends here.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + total, &len) != 1)
        return QString();
    plain.resize(total + len);
    return QString::fromUtf8(plain);
}

} // namespace platform
