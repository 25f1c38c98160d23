/*
 * Checks VerifyDetachedSignature against Ed25519 keys and signatures made by the openssl command.
 * SetUp creates two Ed25519 key pairs, an EC pair and a package file in a temporary folder;
 * signature() then signs that file with the key a test names. The tests change one input at a time
 * and expect a separate answer for a wrong signature, a malformed one and an unusable key. The key
 * shipped in the program folder is checked the same way.
 */
#include "platform/PackageSignature.h"
#include "platform/Folders.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using platform::SignatureCheck;

// Keys and signatures come from the openssl command, not from the code under test.
class PackageSignatureTest : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so a machine without a working
    // openssl command fails here and not with a misleading answer later.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"a", "b"}) {
            const QString key = dir.filePath(QString::fromLatin1(name) + ".key");
            ASSERT_TRUE(run({"genpkey", "-algorithm", "ed25519", "-out", key}));
            ASSERT_TRUE(run({"pkey", "-in", key, "-pubout", "-out", dir.filePath(QString::fromLatin1(name) + ".pub")}));
        }
        ASSERT_TRUE(run({"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-out",
                         dir.filePath("ec.key")}));
        ASSERT_TRUE(run({"pkey", "-in", dir.filePath("ec.key"), "-pubout", "-out", dir.filePath("ec.pub")}));
        // The length is given because the constructor would otherwise stop at the zero, after 19
        // bytes. The 40 bytes are the 39 written characters, the inner zero among them, and the
        // literal's closing zero.
        data = QByteArray("the package's bytes\0 with a zero inside", 40);
        write("package", data);
    }

    bool run(const QStringList& arguments) const
    {
        QProcess p;
        p.start(QStringLiteral("openssl"), arguments);
        // False also when openssl cannot be started or takes longer than 30 seconds. The exit code
        // means something only after a normal exit, so that is tested first.
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray signature(const QString& key) const
    {
        const QString out = dir.filePath("package." + key + ".sig");
        // Ed25519 signs the message itself and not a digest made beforehand, which is what -rawin
        // asks for. The signed file holds the same bytes as data; a failed run gives an empty
        // array.
        if (!run({"pkeyutl", "-sign", "-rawin", "-inkey", dir.filePath(key + ".key"), "-in", dir.filePath("package"),
                  "-out", out}))
            return {};
        return read("package." + key + ".sig");
    }

    // Removed with the fixture, so the private keys last no longer than one test.
    QTemporaryDir dir;
    QByteArray data;
};

TEST_F(PackageSignatureTest, OnlyTheRightKeysSignatureOverTheSameBytesVerifies)
{
    const QByteArray sigA = signature("a");
    // An Ed25519 signature has 64 bytes; this also catches a signing that failed and returned
    // nothing.
    ASSERT_EQ(sigA.size(), 64);
    const QByteArray keyA = read("a.pub");
    QByteArray tampered = data;
    tampered[3] = char(tampered[3] ^ 0x01);
    QByteArray flippedSig = sigA;
    // Flips a bit and keeps the length at 64, so the answer must be Mismatch; the 63 bytes of
    // sigA.left(63) are SignatureMalformed instead.
    flippedSig[10] = char(flippedSig[10] ^ 0x80);

    const struct {
        const char* what;
        QByteArray data, signature, key;
        SignatureCheck expected;
    } cases[] = {
        {"signed bytes", data, sigA, keyA, SignatureCheck::Verified},
        {"one bit changed in the file", tampered, sigA, keyA, SignatureCheck::Mismatch},
        {"a byte more", data + 'x', sigA, keyA, SignatureCheck::Mismatch},
        {"one bit changed in the signature", data, flippedSig, keyA, SignatureCheck::Mismatch},
        {"another key's public half", data, sigA, read("b.pub"), SignatureCheck::Mismatch},
        {"signed with the other key", data, signature("b"), keyA, SignatureCheck::Mismatch},
        {"a short signature", data, sigA.left(63), keyA, SignatureCheck::SignatureMalformed},
        {"no signature", data, QByteArray(), keyA, SignatureCheck::SignatureMalformed},
        {"an EC key", data, sigA, read("ec.pub"), SignatureCheck::KeyUnusable},
        {"a private key file", data, sigA, read("a.key"), SignatureCheck::KeyUnusable},
        {"no key", data, sigA, QByteArray(), SignatureCheck::KeyUnusable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::VerifyDetachedSignature(c.data, c.signature, c.key), c.expected) << c.what;
}

TEST_F(PackageSignatureTest, TheShippedKeyIsAnEd25519PublicKey)
{
    QFile shipped(platform::programFolder() + "/tvsim-update-key.pem");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray pem = shipped.readAll();
    // The PEM header of a private key contains this word.
    EXPECT_FALSE(pem.contains("PRIVATE"));
    // Not our test key's signature, but a usable key: the answer is a mismatch, not an unusable key.
    EXPECT_EQ(platform::VerifyDetachedSignature(data, signature("a"), pem), SignatureCheck::Mismatch);
}

} // namespace
