// The update check and the installer download against real HTTP(S) services on 127.0.0.1.
#include "UpdateServiceFixture.h"

#include "update/QtAutoUpdater.h"
#include "update/QtInstallerLaunch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ff {
namespace {

using test::ServedInstaller;
using test::SignWithTestKey;
using test::TUpdateService;
using test::WaitFor;

// Fixes product, major version, build and the test public key, so only the base address and
// channel vary. Callers set any further fields before starting a check or download.
std::unique_ptr<TAutoUpdater> NewUpdater(const QString& sBase, const QString& sChannel)
{
    auto u = std::make_unique<TAutoUpdater>();
    u->Product = kUpdateProduct;
    u->MajorVersion = kUpdateMajorVersion;
    u->Build = kUpdateBuild;
    u->Channel = sChannel;
    u->BaseUrl = sBase;
    u->PublicKey = test::kTestPublicKey;
    return u;
}

// Runs a check to its end; false when no answer came in time.
bool RunCheck(TAutoUpdater& u)
{
    bool bDone = false;
    // The callback is the only sign of completion. It is set before the request starts, so no
    // completion can arrive without it.
    u.OnUpdateCheck = [&](TAutoUpdater&, const QByteArray&) { bDone = true; };
    u.CheckUpdates();
    return WaitFor([&] { return bDone; });
}

// Same pattern as RunCheck for a download: the finish callback sets the flag that WaitFor polls.
bool RunDownload(TAutoUpdater& u)
{
    bool bDone = false;
    u.OnDownloadFinished = [&](TAutoUpdater&) { bDone = true; };
    u.DownloadUpdate();
    return WaitFor([&] { return bDone; });
}

// A self-signed certificate for 127.0.0.1, made by openssl.
bool MakeCertificate(const QTemporaryDir& dir)
{
    // Runs the openssl tool into the temporary directory. The subjectAltName entry names the IP
    // address the tests connect to, so host checking alone cannot be why the certificate is
    // refused.
    QProcess p;
    p.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                        "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                        dir.filePath("key.pem"), "-out", dir.filePath("cert.pem")});
    // A missing tool, a hang longer than 60 s or a failing run all give false, and the tests
    // assert on that.
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

TEST(AutoUpdater, ComparesTheOfferedBuildAndReadsTheMembers)
{
    TUpdateService svc;
    ASSERT_TRUE(svc.Running());
    // The cases fix how Version compares with kUpdateBuild. "201c" and "202" are newer, while
    // "201b", "201" and "1000" are not, so this is not a plain numeric comparison. A bare number
    // is accepted too, and a missing Version means no update.
    struct Case
    {
        const char* Channel;
        const char* Body;
        bool HasUpdate;
    } cases[] = {
        {"c", R"({"Version":"201c"})", true},
        {"n202", R"({"Version":"202"})", true},
        {"same", R"({"Version":"201b"})", false},
        {"n201", R"({"Version":"201"})", false},
        {"n1000", R"({"Version":"1000"})", false},
        {"number", R"({"Version":202})", true},
        {"empty", R"({})", false},
    };
    for (const auto& c : cases) {
        // Each channel gets its own canned answer on the one service, so each updater fetches a
        // different file.
        svc.Answer(c.Channel, c.Body);
        auto u = NewUpdater(svc.Base(), c.Channel);
        ASSERT_TRUE(RunCheck(*u)) << c.Channel;
        // Finding no update still counts as a successful check.
        EXPECT_FALSE(u->CheckFailed) << c.Channel << ": " << u->CheckError.toStdString();
        EXPECT_EQ(u->HasUpdate, c.HasUpdate) << c.Channel;
    }

    // Every member is present, plus an unknown "Extra" array that the updater must ignore.
    svc.Answer("release", R"({"Product":"Folioforge 2","Version":"202","PublicVersion":"2.0.2",
        "Date":"2026-12-01","Comment":"Faster canvas","Notes":"Line 1\nLine 2","File":
        "https://example.org/ff.run","Size":1500000,"Extra":[1,2]})");
    // A base address ending in '/' must still reach the same channel file.
    auto u = NewUpdater(svc.Base() + "/", "release");
    ASSERT_TRUE(RunCheck(*u));
    EXPECT_TRUE(u->HasUpdate);
    EXPECT_EQ(u->UpdateProduct, "Folioforge 2");
    EXPECT_EQ(u->UpdateVersion, "202");
    EXPECT_EQ(u->UpdatePublicVersion, "2.0.2");
    EXPECT_EQ(u->UpdateDate, "2026-12-01");
    EXPECT_EQ(u->UpdateComment, "Faster canvas");
    EXPECT_EQ(u->UpdateNotes, "Line 1\nLine 2");
    EXPECT_EQ(u->UpdateFile, "https://example.org/ff.run");
    EXPECT_EQ(u->UpdateSize, 1500000);

    // The missing members of the "empty" answer stay empty.
    auto e = NewUpdater(svc.Base(), "empty");
    ASSERT_TRUE(RunCheck(*e));
    EXPECT_TRUE(e->UpdateProduct.isEmpty() && e->UpdateVersion.isEmpty() &&
                e->UpdateFile.isEmpty() && e->UpdateNotes.isEmpty());
    EXPECT_EQ(e->UpdateSize, 0);

    // The service logs each request as path, tab, user agent. The path is built from the product
    // code, the major version and the channel, and exactly one logged request matches it with the
    // check's agent string.
    const QStringList requests = svc.Requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.filter("/update-check/FG/2/release.json\tMozilla/3.0 - Folioforge").size(), 1)
        << requests.join('\n').toStdString();
}

// Size is clamped into the int32 range. Numeric text is parsed; negatives and non-numeric text
// give 0; 10.7 truncates to 10; 1e300 saturates to 2147483647.
TEST(AutoUpdater, SizeIsReadAsAnIntegerWithinRange)
{
    TUpdateService svc;
    ASSERT_TRUE(svc.Running());
    struct Case
    {
        const char* Channel;
        const char* Body;
        std::int32_t Size;
    } cases[] = {{"zero", R"({"Size":0})", 0},
                 {"text", R"({"Size":"2048"})", 2048},
                 {"negative", R"({"Size":-5})", 0},
                 {"huge", R"({"Size":1e300})", 2147483647},
                 {"word", R"({"Size":"big"})", 0},
                 {"fraction", R"({"Size":10.7})", 10}};
    for (const auto& c : cases) {
        svc.Answer(c.Channel, c.Body);
        auto u = NewUpdater(svc.Base(), c.Channel);
        ASSERT_TRUE(RunCheck(*u));
        EXPECT_EQ(u->UpdateSize, c.Size) << c.Channel;
    }
}

TEST(AutoUpdater, FailedChecksSayWhy)
{
    TUpdateService svc;
    ASSERT_TRUE(svc.Running());
    // HTML, a JSON array and an empty body all fail the same way, because only a JSON object is
    // accepted.
    svc.Answer("html", "<html>no</html>");
    svc.Answer("array", "[1, 2]");
    svc.Answer("blank", "");
    // A port held without listening: connections to it are refused, and no other test running
    // at the same time can take it (a port merely closed again could be).
    QTcpSocket held;
    ASSERT_TRUE(held.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    const int nClosedPort = held.localPort();
    // Reasons match by substring, ignoring case. A loopback http address is allowed and fails only
    // with "refused", while a name or another host over http is refused as insecure. A redirect
    // there is refused the same way. The trailing "&y=" makes the path the updater appends become
    // a dummy parameter instead of part of the redirect target.
    struct Case
    {
        QString Base;
        const char* Channel;
        const char* Reason;
    } cases[] = {
        {svc.Base(), "missing", "HTTP status 404"},
        {svc.Base(), "html", "the answer is not a JSON object"},
        {svc.Base(), "array", "the answer is not a JSON object"},
        {svc.Base(), "blank", "the answer is not a JSON object"},
        {svc.Url("/hang"), "release", "no answer within 0.5 seconds"},
        {QStringLiteral("http://127.0.0.1:%1").arg(nClosedPort), "release", "refused"},
        {QStringLiteral("file:///etc"), "release", "not a web address"},
        // Whoever answers a plain http check decides what is installed: refused before any
        // connection, unless on a literal loopback address.
        {QStringLiteral("http://updates.example.org"), "release", "not a secure (https) address"},
        {QStringLiteral("http://localhost:%1").arg(svc.Port), "release", "not a secure"},
        {svc.Url("/redirect?to=http://192.0.2.2/x&y="), "release", "not a secure (https) address"},
        {svc.Url("/loop"), "release", "too many redirects"},
    };
    for (const auto& c : cases) {
        auto u = NewUpdater(c.Base, c.Channel);
        // The half-second idle limit keeps the /hang case short and matches "0.5 seconds" in its
        // expected message.
        u->TimeoutMs = 500;
        ASSERT_TRUE(RunCheck(*u)) << c.Channel;
        EXPECT_TRUE(u->CheckFailed) << c.Channel;
        EXPECT_FALSE(u->HasUpdate);
        EXPECT_TRUE(u->CheckError.contains(c.Reason, Qt::CaseInsensitive))
            << c.Base.toStdString() << " " << c.Channel << ": " << u->CheckError.toStdString();
    }
}

// A service that sends its answer a byte at a time never falls silent long enough for the
// idle time-out; the overall deadline ends the check, and the download, all the same.
TEST(AutoUpdater, DeadlinesEndRequestsThatTrickle)
{
    TUpdateService svc;
    ASSERT_TRUE(svc.Running());
    svc.Answer("release", R"({"Version":"202","Comment":"a long answer, slowly"})");
    auto u = NewUpdater(svc.Url("/drip"), "release");
    // The trickle keeps resetting the idle limit TimeoutMs, so only CheckDeadlineMs can end the
    // request. The message gives it in seconds: 1500 ms becomes 1.5.
    u->TimeoutMs = 1000;
    u->CheckDeadlineMs = 1500;
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(RunCheck(*u));
    EXPECT_TRUE(u->CheckFailed);
    EXPECT_TRUE(u->CheckError.contains("did not finish within 1.5 seconds"))
        << u->CheckError.toStdString();
    // The loose bound shows the deadline ended the check long before the whole answer could
    // trickle in.
    EXPECT_LT(t.elapsed(), 8000);

    QTemporaryDir dir;
    u->DownloadTarget = dir.filePath("Folioforge-abcde");
    // The body comes one byte per chunk with a delay between chunks, so 100 bytes cannot arrive
    // before the 1.5 s deadline.
    u->UpdateFile = svc.Url("/installer?size=100&chunk=1&delay=0.2");
    // A valid signature ensures the failure comes from the deadline, not from verification.
    u->UpdateSignature = SignWithTestKey(ServedInstaller(100));
    u->DownloadDeadlineMs = 1500;
    ASSERT_TRUE(RunDownload(*u));
    EXPECT_TRUE(u->DownloadFailed);
    EXPECT_TRUE(u->DownloadError.contains("did not finish within 1.5 seconds"))
        << u->DownloadError.toStdString();
    // A download stopped part way leaves no file behind at the target.
    EXPECT_FALSE(QFile::exists(u->DownloadTarget));
}

TEST(AutoUpdater, OnlyInstallersSignedWithOurKeyAreKept)
{
    TUpdateService svc;
    ASSERT_TRUE(svc.Running());
    const QByteArray installer = ServedInstaller(4000);
    const QString sGood = SignWithTestKey(installer);
    ASSERT_FALSE(sGood.isEmpty());
    // Signed with a key of its own, as whoever answers the check could do.
    QByteArray other(64, '\0');
    {
        QProcess p;
        QTemporaryDir keys;
        // Generates a throwaway Ed25519 key and signs the installer's exact bytes. The result is a
        // well-formed 64-byte signature that the built-in key must still reject.
        p.start("openssl", {"genpkey", "-algorithm", "ed25519", "-out", keys.filePath("k.pem")});
        ASSERT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0);
        QFile f(keys.filePath("data.bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(installer);
        f.close();
        p.start("openssl", {"pkeyutl", "-sign", "-rawin", "-inkey", keys.filePath("k.pem"), "-in",
                            keys.filePath("data.bin")});
        ASSERT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0);
        other = p.readAllStandardOutput();
        ASSERT_EQ(other.size(), 64);
    }
    // Connects tells whether the server saw a request. A missing or malformed signature is refused
    // before any download. A well-formed one can only be judged against the downloaded bytes, so
    // the download happens first, even with no key built in. Whitespace around the base64 text is
    // tolerated.
    struct Case
    {
        const char* Name;
        QString Signature;
        QString Key;
        bool Connects;
        const char* Reason; // empty: kept
    } cases[] = {
        {"ours", sGood, test::kTestPublicKey, true, ""},
        {"ours, spaced", " " + sGood + "\n", test::kTestPublicKey, true, ""},
        {"none", "", test::kTestPublicKey, false, "the installer is not signed"},
        {"not base64", "!!" + sGood.mid(2), test::kTestPublicKey, false, "not an Ed25519"},
        {"too short", sGood.left(40), test::kTestPublicKey, false, "not an Ed25519"},
        {"other bytes", SignWithTestKey("something else"), test::kTestPublicKey, true,
         "does not match"},
        {"other key", QString::fromLatin1(other.toBase64()), test::kTestPublicKey, true,
         "does not match"},
        {"no key built in", sGood, "", true, "no valid key"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        auto u = NewUpdater(svc.Base(), "release");
        u->UpdateFile = svc.Url("/installer?size=4000");
        u->UpdateSignature = c.Signature;
        u->PublicKey = c.Key;
        // The "sub" directory does not exist before the first case, so keeping a download means
        // creating missing parent directories.
        u->DownloadTarget = dir.filePath(QStringLiteral("sub/%1").arg(c.Name));
        // Comparing the request count before and after shows whether this case reached the server.
        const int nRequests = svc.Requests().size();
        ASSERT_TRUE(RunDownload(*u)) << c.Name;
        EXPECT_EQ(svc.Requests().size() > nRequests, c.Connects) << c.Name;
        // An empty Reason marks the cases where the file must be kept with exactly the bytes that
        // were served.
        if (!*c.Reason) {
            EXPECT_TRUE(u->DownloadSuccess) << c.Name << ": " << u->DownloadError.toStdString();
            EXPECT_FALSE(u->DownloadUnsigned) << c.Name;
            QFile f(u->DownloadTarget);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.Name;
            EXPECT_EQ(f.readAll(), installer) << c.Name;
        } else {
            EXPECT_FALSE(u->DownloadSuccess) << c.Name;
            // Every signature failure sets both DownloadFailed and DownloadUnsigned, and leaves no
            // file at the target.
            EXPECT_TRUE(u->DownloadFailed && u->DownloadUnsigned) << c.Name;
            EXPECT_TRUE(u->DownloadError.contains(c.Reason))
                << c.Name << ": " << u->DownloadError.toStdString();
            EXPECT_FALSE(QFile::exists(u->DownloadTarget)) << c.Name;
        }
    }
}

TEST(AutoUpdater, FollowsARedirectOnTheSameScheme)
{
    TUpdateService svc;
    ASSERT_TRUE(svc.Running());
    svc.Answer("release", R"({"Version":"202"})");
    auto u = NewUpdater(svc.Url("/r/r/r/r/r"), "release");
    ASSERT_TRUE(RunCheck(*u));
    EXPECT_FALSE(u->CheckFailed) << u->CheckError.toStdString();
    EXPECT_TRUE(u->HasUpdate);
    // The count of 6 means each of the five /r steps and the final channel request was fetched
    // once, so at least five redirects are followed.
    EXPECT_EQ(svc.Requests().size(), 6);
}

TEST(AutoUpdater, RefusesAnUntrustedCertificate)
{
    QTemporaryDir certs;
    ASSERT_TRUE(MakeCertificate(certs));
    TUpdateService svc(certs.filePath("cert.pem"), certs.filePath("key.pem"));
    ASSERT_TRUE(svc.Running());
    svc.Answer("release", R"({"Version":"999"})");
    auto u = NewUpdater(svc.Base(), "release");
    ASSERT_TRUE(RunCheck(*u));
    EXPECT_TRUE(u->CheckFailed);
    EXPECT_FALSE(u->HasUpdate);
    EXPECT_TRUE(u->CheckError.contains("certificate", Qt::CaseInsensitive))
        << u->CheckError.toStdString();
    EXPECT_TRUE(svc.Requests().isEmpty()); // no request crossed the failed handshake

    // The download is refused on the same certificate and leaves no file behind.
    u->UpdateFile = svc.Url("/installer?size=100");
    u->UpdateSignature = SignWithTestKey(ServedInstaller(100));
    QTemporaryDir dir;
    u->DownloadTarget = dir.filePath("Folioforge-abcde");
    ASSERT_TRUE(RunDownload(*u));
    EXPECT_TRUE(u->DownloadFailed);
    EXPECT_FALSE(u->DownloadSuccess);
    EXPECT_FALSE(QFile::exists(u->DownloadTarget));
}

// Trusts the test's own certificate for the life of the object; verification stays on.
class TTrustedCertificate
{
public:
    // Keeps the current default configuration to restore later, then installs a copy with the test
    // certificate added as a CA. Connections that use the default configuration pick it up.
    explicit TTrustedCertificate(const QString& sCertFile) : m_saved(QSslConfiguration::defaultConfiguration())
    {
        QSslConfiguration conf = m_saved;
        conf.addCaCertificates(QSslCertificate::fromPath(sCertFile));
        QSslConfiguration::setDefaultConfiguration(conf);
    }
    // Restoring the saved configuration keeps later tests refusing the certificate, as
    // RefusesAnUntrustedCertificate expects.
    ~TTrustedCertificate() { QSslConfiguration::setDefaultConfiguration(m_saved); }

private:
    // The default configuration that was in force before construction.
    QSslConfiguration m_saved;
};

TEST(AutoUpdater, HttpsWorksWhenTrustedButNeverRedirectsToHttp)
{
    QTemporaryDir certs;
    ASSERT_TRUE(MakeCertificate(certs));
    TUpdateService secure(certs.filePath("cert.pem"), certs.filePath("key.pem"));
    TUpdateService plain;
    ASSERT_TRUE(secure.Running() && plain.Running());
    // The process-wide default must hold the certificate before the first connection and until the
    // last request below.
    TTrustedCertificate trust(certs.filePath("cert.pem"));
    secure.Answer("release", R"({"Version":"202"})");
    plain.Answer("release", R"({"Version":"202"})");

    auto u = NewUpdater(secure.Base(), "release");
    ASSERT_TRUE(RunCheck(*u));
    EXPECT_FALSE(u->CheckFailed) << u->CheckError.toStdString();
    EXPECT_TRUE(u->HasUpdate);

    // The check: https -> http is refused.
    auto r = NewUpdater(secure.Url("/redirect?to=" + plain.Base() + "&x="), "release");
    ASSERT_TRUE(RunCheck(*r));
    EXPECT_TRUE(r->CheckFailed);
    // Going from https to http counts as insecure, even though a direct http check to this
    // loopback service would be allowed.
    EXPECT_TRUE(r->CheckError.contains("insecure")) << r->CheckError.toStdString();

    // The installer over https arrives; through a redirect to http it does not.
    QTemporaryDir dir;
    u->DownloadTarget = dir.filePath("Folioforge-abcde");
    u->UpdateFile = secure.Url("/installer?size=5000");
    u->UpdateSignature = SignWithTestKey(ServedInstaller(5000));
    ASSERT_TRUE(RunDownload(*u));
    EXPECT_TRUE(u->DownloadSuccess) << u->DownloadError.toStdString();
    EXPECT_EQ(QFileInfo(u->DownloadTarget).size(), 5000);

    // Removing the file first means the later absence check proves the refused download wrote
    // nothing.
    QFile::remove(u->DownloadTarget);
    u->UpdateFile = secure.Url("/redirect?to=" + plain.Url("/installer?size=5000"));
    ASSERT_TRUE(RunDownload(*u));
    EXPECT_FALSE(u->DownloadSuccess);
    EXPECT_TRUE(u->DownloadFailed);
    EXPECT_TRUE(u->DownloadError.contains("insecure")) << u->DownloadError.toStdString();
    EXPECT_FALSE(QFile::exists(u->DownloadTarget));
    // The plain service never saw an installer request, so the redirect was refused before it was
    // followed.
    EXPECT_EQ(plain.Requests().filter("/installer").size(), 0);
}

// https is allowed to any host, with the scheme matched regardless of case. http is allowed only
// to literal loopback addresses: any 127.x.x.x and [::1]. The name localhost, IPv4-mapped IPv6,
// other schemes, https with no host and the empty text are all refused.
TEST(AutoUpdater, InstallerAddressesAllowed)
{
    struct Case
    {
        const char* Url;
        bool Allowed;
    } cases[] = {{"https://updates.example.org/ff.run", true},
                 {"HTTPS://updates.example.org/ff.run", true},
                 {"http://127.0.0.1:8000/ff.run", true},
                 {"http://127.200.3.4/ff.run", true},
                 {"http://[::1]:8000/ff.run", true},
                 {"http://updates.example.org/ff.run", false},
                 {"http://192.0.2.2:8000/ff.run", false},
                 {"http://localhost:8000/ff.run", false},
                 {"http://[::ffff:192.0.2.2]/ff.run", false},
                 {"ftp://127.0.0.1/ff.run", false},
                 {"file:///tmp/ff.run", false},
                 {"https:///ff.run", false},
                 {"", false}};
    for (const auto& c : cases) {
        QString sWhy;
        EXPECT_EQ(InstallerAddressAllowed(c.Url, &sWhy), c.Allowed) << c.Url;
        // The reason text is filled in exactly when the address is refused.
        EXPECT_EQ(sWhy.isEmpty(), c.Allowed) << c.Url;
    }
}

TEST(AutoUpdater, DownloadsWithProgressAndReplacesAStaleFile)
{
    TUpdateService svc;
    ASSERT_TRUE(svc.Running());
    QTemporaryDir dir;
    auto u = NewUpdater(svc.Base(), "release");
    // The directories are created just below and a stale file is put at the target, which the
    // download must replace.
    u->DownloadTarget = dir.filePath("KELD/Folioforge/Folioforge-x1Y2z");
    QDir().mkpath(QFileInfo(u->DownloadTarget).absolutePath());
    {
        QFile stale(u->DownloadTarget);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("stale");
    }
    // 300000 bytes in 30000-byte chunks give the progress callback several updates.
    u->UpdateFile = svc.Url("/installer?size=300000&chunk=30000&delay=0.01");
    u->UpdateSize = 300000;
    u->UpdateSignature = SignWithTestKey(ServedInstaller(300000));
    std::vector<qint64> parts;
    qint64 nTotal = 0;
    // DownloadPart holds the bytes received so far and DownloadSize the expected total. The
    // recorded parts must rise and end at the full size.
    u->OnDownloadProgress = [&](TAutoUpdater& s) {
        parts.push_back(s.DownloadPart);
        nTotal = s.DownloadSize;
    };
    ASSERT_TRUE(RunDownload(*u));
    EXPECT_TRUE(u->DownloadSuccess) << u->DownloadError.toStdString();
    EXPECT_FALSE(u->DownloadFailed || u->DownloadCancelled);
    EXPECT_EQ(nTotal, 300000);
    ASSERT_GE(parts.size(), 2u);
    EXPECT_TRUE(std::is_sorted(parts.begin(), parts.end()));
    EXPECT_EQ(parts.back(), 300000);
    QFile f(u->DownloadTarget);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    ASSERT_EQ(data.size(), 300000);
    // Byte 299999 must equal 299999 % 251 = 54, which catches a lost or shifted tail.
    EXPECT_EQ(static_cast<unsigned char>(data[299999]), 299999 % 251);
    // The download sends its own user agent, different from the check's, and was requested exactly
    // once.
    EXPECT_EQ(svc.Requests().filter("\tMozilla/3.0 - KELD AutoUpdater").size(), 1);
}

TEST(AutoUpdater, CancelStopsTheDownloadAndWritesNothing)
{
    TUpdateService svc;
    ASSERT_TRUE(svc.Running());
    QTemporaryDir dir;
    auto u = NewUpdater(svc.Base(), "release");
    u->DownloadTarget = dir.filePath("KELD/Folioforge/Folioforge-q");
    u->UpdateFile = svc.Url("/installer?size=5000000&chunk=16384&delay=0.02");
    u->UpdateSignature = SignWithTestKey(ServedInstaller(5000000));
    int nProgress = 0;
    u->OnDownloadProgress = [&](TAutoUpdater& s) {
        // Cancelling from inside the second progress callback must be allowed and must stop the
        // transfer well short of 5000000 bytes.
        if (++nProgress == 2) s.CancelDownload();
    };
    ASSERT_TRUE(RunDownload(*u));
    EXPECT_TRUE(u->DownloadCancelled);
    EXPECT_FALSE(u->DownloadSuccess);
    EXPECT_FALSE(u->DownloadFailed); // a cancel is not a failure
    EXPECT_LT(u->DownloadPart, 5000000);
    EXPECT_FALSE(QFileInfo::exists(u->DownloadTarget));
    // Neither the partial file nor the directory meant to hold it remains after a cancel.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(u->DownloadTarget).absolutePath()));
}

TEST(AutoUpdater, DownloadsThatMayNotBeKeptWriteNothing)
{
    TUpdateService svc;
    ASSERT_TRUE(svc.Running());
    // A body larger than the offered UpdateSize fails whether or not a length parameter is given.
    // A declared length over 1 GB fails even with an offer of 0, and the last two cases are
    // refused before any connection.
    struct Case
    {
        QString File;
        std::int32_t Offered;
        const char* Reason;
    } cases[] = {
        {svc.Url("/installer?size=200000&chunk=8192"), 1000, "larger than the offered 1000 B"},
        {svc.Url("/installer?size=200000&chunk=8192&length=none"), 1000, "larger than the offered"},
        {svc.Url("/installer?size=1000&length=2000000000"), 0, "larger than 1 GB"},
        {svc.Url("/missing.bin"), 0, "HTTP status 404"},
        {svc.Url("/installer?size=0"), 0, "the installer is empty"},
        {svc.Url("/hang"), 0, "no answer within 0.5 seconds"},
        // Refused before any connection: neither a name nor another host over http.
        {QStringLiteral("http://localhost:%1/installer?size=10").arg(svc.Port), 0, "not a secure"},
        {QStringLiteral("http://192.0.2.2:%1/installer?size=10").arg(svc.Port), 0, "not a secure"},
        {QString(), 0, "no installer address"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        auto u = NewUpdater(svc.Base(), "release");
        u->TimeoutMs = 500;
        u->UpdateSize = c.Offered;
        u->UpdateFile = c.File;
        // Every case fails before the signature could matter, so a well-formed signature over
        // unrelated text is enough.
        u->UpdateSignature = SignWithTestKey("a signature of the right form");
        u->DownloadTarget = dir.filePath("sub/Folioforge-abcde");
        const int nRequestsBefore = svc.Requests().size();
        ASSERT_TRUE(RunDownload(*u)) << c.File.toStdString();
        EXPECT_TRUE(u->DownloadFailed) << c.File.toStdString();
        EXPECT_FALSE(u->DownloadSuccess);
        EXPECT_TRUE(u->DownloadError.contains(c.Reason))
            << c.File.toStdString() << ": " << u->DownloadError.toStdString();
        // The target's parent "sub" must never be created, whatever the reason for failing.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("sub"))) << c.File.toStdString();
        // For the two addresses refused as not secure, the service's request count must not grow,
        // which shows no connection was made.
        if (QString(c.Reason) == "not a secure") {
            EXPECT_EQ(svc.Requests().size(), nRequestsBefore);
        }
    }
}

TEST(InstallerLaunch, StartsTheFileExecutableWithDirAndSilent)
{
    QTemporaryDir dir;
    const QString sInstaller = dir.filePath("Folioforge-abcde");
    const QString sOut = dir.filePath("args.txt");
    {
        QFile f(sInstaller);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The fake installer is a shell script that writes its arguments one per line to a .part
        // file and then renames it. The output file therefore appears only once it is complete.
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n")
                    .arg(sOut)
                    .toUtf8());
    }
    // Only owner read and write are set, so LaunchInstaller must add execute permission itself, as
    // checked after the launch.
    ASSERT_TRUE(QFile::setPermissions(sInstaller, QFile::ReadOwner | QFile::WriteOwner));
    // The directory goes into a single "/DIR=" argument with its space and trailing slash kept and
    // no quotes added.
    EXPECT_EQ(InstallerArguments("/opt/Folio Forge/"),
              QStringList({"/DIR=/opt/Folio Forge/", "/SILENT"}));
    QString sError;
    ASSERT_TRUE(LaunchInstaller(sInstaller, "/opt/Folio Forge/", &sError)) << sError.toStdString();
    EXPECT_TRUE(QFileInfo(sInstaller).isExecutable());
    // The test polls up to 10 s for the script's output file.
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(sOut); }, 10000));
    QFile out(sOut);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), QByteArray("/DIR=/opt/Folio Forge/\n/SILENT\n"));

    // A missing installer fails, and the reason goes into sError.
    EXPECT_FALSE(LaunchInstaller(dir.filePath("gone"), "/opt/", &sError));
    EXPECT_TRUE(sError.contains("does not exist"));
}

} // namespace
} // namespace ff
