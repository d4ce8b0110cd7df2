// A stand-in update service on 127.0.0.1 (tests/data/update/update_service.py), started per
// test, a bounded wait that keeps the event loop running, and installers signed with the
// tests' key (tests/data/update/test-signing-key.pem, whose public half the build uses unless
// FF_UPDATE_PUBLIC_KEY names another).
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>

// Readable failure output for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace ff::test {

// The bytes the service's /installer?size=N sends.
inline QByteArray ServedInstaller(int nSize)
{
    QByteArray b(nSize, '\0');
    for (int k = 0; k < nSize; ++k)
        b[k] = static_cast<char>(k % 251);
    return b;
}

// Base64 of the Ed25519 signature of the bytes with the tests' private key; empty on failure.
inline QString SignWithTestKey(const QByteArray& baData)
{
    FILE* f = std::fopen(FF_TEST_DATA_DIR "/update/test-signing-key.pem", "r");
    if (!f) return {};
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_PrivateKey(f, nullptr, nullptr, nullptr), &EVP_PKEY_free);
    std::fclose(f);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char sig[64];
    size_t nSig = sizeof sig;
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), sig, &nSig,
                       reinterpret_cast<const unsigned char*>(baData.constData()),
                       static_cast<size_t>(baData.size())) != 1)
        return {};
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(sig), int(nSig)).toBase64());
}

// The tests' public key, as the build compiles it in by default.
inline const char* kTestPublicKey = "ry2/4STKHki7QGUg+SjrtxQRpyYWWpsQ8sD6rvF20bA=";

// Runs the event loop until cond() holds or nMs pass; returns cond().
inline bool WaitFor(const std::function<bool()>& cond, int nMs = 15000)
{
    QDeadlineTimer deadline(nMs);
    while (!cond() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return cond();
}

class TUpdateService
{
public:
    // With a certificate and key the service speaks https.
    explicit TUpdateService(const QString& sCert = {}, const QString& sKey = {})
    {
        QStringList args{QStringLiteral(FF_TEST_DATA_DIR "/update/update_service.py"),
                         QStringLiteral("--root"), Root.path()};
        if (!sCert.isEmpty()) args << "--cert" << sCert << "--key" << sKey;
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start(QStringLiteral("python3"), args);
        if (m_proc.waitForStarted(10000)) {
            QDeadlineTimer deadline(10000);
            while (!m_proc.canReadLine() && !deadline.hasExpired())
                m_proc.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
            Port = m_proc.readLine().trimmed().toInt();
        }
        Scheme = sCert.isEmpty() ? QStringLiteral("http") : QStringLiteral("https");
    }
    ~TUpdateService()
    {
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
    bool Running() const { return Port > 0; }
    QString Base() const { return QStringLiteral("%1://127.0.0.1:%2").arg(Scheme).arg(Port); }
    QString Url(const QString& sPath) const { return Base() + sPath; }

    // The answer of the check on a channel.
    void Answer(const QString& sChannel, const QByteArray& baBody) const
    {
        QDir().mkpath(Root.filePath(QStringLiteral("update-check/FG/2")));
        QFile f(Root.filePath(QStringLiteral("update-check/FG/2/%1.json").arg(sChannel)));
        if (f.open(QIODevice::WriteOnly)) f.write(baBody);
    }
    // Paths the service was asked for, in order.
    QStringList Requests() const
    {
        QFile f(Root.filePath(QStringLiteral("requests.log")));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir Root;
    int Port = 0;
    QString Scheme;

private:
    QProcess m_proc;
};

} // namespace ff::test
