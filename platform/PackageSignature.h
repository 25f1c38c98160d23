#pragma once
// Checks the detached signature of a downloaded file (the update information
// file): 64 bytes of Ed25519 signature over the file's bytes, made with the
// private key whose public half ships with the program (a PEM "PUBLIC KEY" file).
//
// Making one for a release:
//     openssl pkeyutl -sign -rawin -inkey release.key -in TVMAXSIM2.INF -out TVMAXSIM2.INF.sig

#include <QByteArray>

namespace platform
{

enum class SignatureCheck {
    Verified,
    KeyUnusable,        // the key text is not an Ed25519 public key
    SignatureMalformed, // the signature is not 64 bytes
    Mismatch,           // the signature was not made over these bytes with this key
};

SignatureCheck VerifyDetachedSignature(const QByteArray& data, const QByteArray& signature,
                                       const QByteArray& publicKeyPem);

} // namespace platform
