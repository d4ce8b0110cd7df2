/*
 * Checks Ed25519 signatures on downloaded installer bytes with OpenSSL's EVP interface, against a
 * public key set at build time as base64 of its raw bytes. IsSignatureWellFormed checks only the
 * decoded length. VerifyInstallerSignature decodes the signature and the key, builds a raw Ed25519
 * key, verifies the whole data in one call, and gives a reason for each failure.
 */
#include "update/QtUpdateSignature.h"

#include <openssl/evp.h>

#include <memory>

#ifndef FF_UPDATE_PUBLIC_KEY
#define FF_UPDATE_PUBLIC_KEY ""
#endif

namespace ff {

namespace {

// Raw sizes fixed by Ed25519: a signature is 64 bytes and a public key 32.
constexpr int kSignatureBytes = 64;
constexpr int kPublicKeyBytes = 32;

// Strict base64: any character outside the alphabet makes the text unreadable.
bool DecodeBase64(const QString& s, QByteArray& out)
{
    // Blanks around the text are trimmed first; the decode result tests false on any decoding
    // error, and then out is left untouched.
    const auto r = QByteArray::fromBase64Encoding(s.trimmed().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!r) return false;
    out = *r;
    return true;
}

} // namespace

QString UpdatePublicKey()
{
    return QStringLiteral(FF_UPDATE_PUBLIC_KEY);
}

bool IsSignatureWellFormed(const QString& sSignatureBase64)
{
    QByteArray sig;
    return DecodeBase64(sSignatureBase64, sig) && sig.size() == kSignatureBytes;
}

bool VerifyInstallerSignature(const QByteArray& baData, const QString& sSignatureBase64,
                              const QString& sPublicKeyBase64, QString* pWhy)
{
    auto fail = [pWhy](const char* sWhy) {
        if (pWhy) *pWhy = QString::fromLatin1(sWhy);
        return false;
    };
    // A blank signature gets its own reason, apart from one that is present but malformed.
    if (sSignatureBase64.trimmed().isEmpty()) return fail("the installer is not signed");
    QByteArray sig, key;
    if (!DecodeBase64(sSignatureBase64, sig) || sig.size() != kSignatureBytes)
        return fail("the installer's signature is not an Ed25519 signature");
    if (!DecodeBase64(sPublicKeyBase64, key) || key.size() != kPublicKeyBytes)
        return fail("this program has no valid key to check installers with");

    // Both OpenSSL objects are owned by unique_ptr with their free functions, so every return
    // below releases them.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(key.constData()),
                                    static_cast<size_t>(key.size())),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // A rejected key, a missing context or a failed init all end here.
    if (!pkey || !ctx ||
        EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return fail("the signature check could not be set up");
    // Ed25519 signs the message itself, in one piece.
    const int nOk = EVP_DigestVerify(
        ctx.get(), reinterpret_cast<const unsigned char*>(sig.constData()),
        static_cast<size_t>(sig.size()), reinterpret_cast<const unsigned char*>(baData.constData()),
        static_cast<size_t>(baData.size()));
    // Only 1 means a match; 0 and negative error results are all reported as a mismatch.
    if (nOk != 1) return fail("the installer's signature does not match: it was not signed by us");
    return true;
}

} // namespace ff
