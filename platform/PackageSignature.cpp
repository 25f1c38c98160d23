/*
 * Verifies an Ed25519 signature over a block of bytes with OpenSSL. The key is judged first, then
 * the signature's length, and only then is the signature itself checked, so a bad key is reported
 * even when the signature is malformed too.
 */
#include "PackageSignature.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace platform
{

namespace
{
constexpr int kEd25519SignatureBytes = 64;

struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct DigestContextFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

std::unique_ptr<EVP_PKEY, KeyFree> readPublicKey(const QByteArray& pem)
{
    // The BIO reads straight from pem's bytes without a copy, so pem must outlive it.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return nullptr;
    std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // A well-formed key of another algorithm, such as RSA, is turned down here.
    if (key && EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519)
        key.reset();
    return key;
}
} // namespace

SignatureCheck VerifyDetachedSignature(const QByteArray& data, const QByteArray& signature,
                                       const QByteArray& publicKeyPem)
{
    const auto key = readPublicKey(publicKeyPem);
    // Stays the answer unless a later step succeeds, so a failed context or initialisation never
    // counts as verified.
    SignatureCheck result = SignatureCheck::Mismatch;
    if (!key) {
        result = SignatureCheck::KeyUnusable;
    } else if (signature.size() != kEd25519SignatureBytes) {
        result = SignatureCheck::SignatureMalformed;
    } else {
        std::unique_ptr<EVP_MD_CTX, DigestContextFree> ctx(EVP_MD_CTX_new());
        // Ed25519 does its own hashing, so no digest is named and the data goes in with one call.
        // Errors may be negative, hence the comparison with 1.
        if (ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
            EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                             size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                             size_t(data.size())) == 1)
            result = SignatureCheck::Verified;
    }
    ERR_clear_error(); // OpenSSL's error queue is per thread: leave nothing behind
    return result;
}

} // namespace platform
