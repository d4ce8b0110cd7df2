// Installers are signed: an Ed25519 signature over the installer's bytes, in base64, travels
// in the offer's "Signature" and is checked against a public key compiled into the program.
// Whoever answers the update check cannot make the designer run a file we did not sign.
#pragma once

#include <QByteArray>
#include <QString>

namespace ff {

// The compiled-in public key (CMake option FF_UPDATE_PUBLIC_KEY): base64 of its 32 raw bytes.
QString UpdatePublicKey();

// True when the text is base64 of 64 bytes, the size of an Ed25519 signature.
bool IsSignatureWellFormed(const QString& sSignatureBase64);

// True when sSignatureBase64 is a valid Ed25519 signature of baData by the key (base64 of its
// 32 raw bytes). False with a reason otherwise.
bool VerifyInstallerSignature(const QByteArray& baData, const QString& sSignatureBase64,
                              const QString& sPublicKeyBase64, QString* pWhy = nullptr);

} // namespace ff
