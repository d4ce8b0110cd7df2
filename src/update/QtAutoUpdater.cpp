/*
 * Runs the update check and the installer download over Qt's asynchronous network manager,
 * following redirects by hand. Get starts one hop and wires its signals. Each readyRead restarts
 * the idle timer and appends to m_answer or m_data, while m_deadline bounds the whole request.
 * When a hop finishes, FinishHop either starts the next hop once the redirect rules pass, or hands
 * the reply to CheckUpdateResponse or DownloadComplete. Those stop both timers, settle the outcome
 * and queue the user callback. m_abortReason is shared: the first reason set by a time-out, size
 * limit or refused redirect wins over the reply's own error.
 */
#include "update/QtAutoUpdater.h"

#include "support/Files.h"
#include "update/QtUpdateAnswer.h"
#include "update/QtUpdateSignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>
#include <climits>

namespace ff {

namespace {

// These property names are stored on each reply: the address that hop asked and how many redirects
// led to it. FinishHop uses them to resolve the next target and to count hops.
const char* const kCurrentUrl = "ffCurrentUrl";
const char* const kRedirects = "ffRedirects";
// Redirects one request follows.
constexpr int kMaxRedirects = 10;

// Only these statuses are followed as hops. Their bodies are discarded and their download progress
// is ignored.
bool IsRedirect(QNetworkReply* reply)
{
    switch (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()) {
    case 301:
    case 302:
    case 303:
    case 307:
    case 308:
        return true;
    default:
        return false;
    }
}

bool IsLoopbackHost(const QUrl& url)
{
    QHostAddress addr;
    // Only literal addresses: a name could be made to resolve anywhere.
    return addr.setAddress(url.host()) && addr.isLoopback();
}

QString HttpStatusText(QNetworkReply* reply)
{
    const int nStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString sPhrase =
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
    // Status 404 with the phrase Not Found gives "HTTP status 404 (Not Found)". An empty phrase
    // leaves only the number.
    QString s = QStringLiteral("HTTP status %1").arg(nStatus);
    if (!sPhrase.isEmpty()) s += QStringLiteral(" (%1)").arg(sPhrase);
    return s;
}

// The reason a finished request gave no usable body, or empty when it did.
QString RequestFailure(QNetworkReply* reply)
{
    // The last hop's status is a redirect too; the loop is what went wrong.
    if (reply->error() == QNetworkReply::TooManyRedirectsError)
        return QStringLiteral("too many redirects");
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A non-2xx status is reported before the network error string, so the message names the
    // status. A reply with no status falls through to Qt's error text.
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        return QStringLiteral("the service answered with ") + HttpStatusText(reply);
    if (reply->error() != QNetworkReply::NoError) return reply->errorString();
    return {};
}

// "30 seconds", "2 minutes".
QString DurationText(qint64 nMs)
{
    // Below two minutes the text is in seconds, otherwise in minutes, with up to three significant
    // digits: 30000 gives "30 seconds" and 300000 gives "5 minutes".
    if (nMs < 120000) return QStringLiteral("%1 seconds").arg(nMs / 1000.0, 0, 'g', 3);
    return QStringLiteral("%1 minutes").arg(nMs / 60000.0, 0, 'g', 3);
}

} // namespace

bool SecureUpdateAddress(const QString& sUrl)
{
    // StrictMode rejects malformed input instead of repairing it. A relative or host-less address
    // fails the empty-host test.
    const QUrl url(sUrl, QUrl::StrictMode);
    const QString sScheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (sScheme == QLatin1String("https") ||
            (sScheme == QLatin1String("http") && IsLoopbackHost(url)));
}

bool CheckAddressAllowed(const QString& sUrl, QString* pWhy)
{
    if (SecureUpdateAddress(sUrl)) return true;
    if (pWhy) {
        // The message is chosen by scheme: an http or https scheme gets the not-secure wording,
        // and any other scheme gets the not-a-web-address wording.
        const QString sScheme = QUrl(sUrl).scheme().toLower();
        *pWhy = sScheme == QLatin1String("http") || sScheme == QLatin1String("https")
                    ? QStringLiteral("the update service address \"%1\" is not a secure (https) "
                                     "address")
                          .arg(sUrl)
                    : QStringLiteral("the update service address \"%1\" is not a web address")
                          .arg(sUrl);
    }
    return false;
}

bool InstallerAddressAllowed(const QString& sUrl, QString* pWhy)
{
    const bool bOk = SecureUpdateAddress(sUrl);
    if (!bOk && pWhy) {
        // A blank address means the offer named no installer.
        if (sUrl.trimmed().isEmpty())
            *pWhy = QStringLiteral("the service offered no installer address");
        else
            *pWhy = QStringLiteral("the installer address \"%1\" is not a secure (https) address")
                        .arg(sUrl);
    }
    return bOk;
}

bool UpdateRedirectAllowed(const QString& sFrom, const QString& sTo, bool bInstaller,
                           QString* pWhy)
{
    const QUrl from(sFrom);
    // The target is resolved against the hop's own address, so a relative Location such as
    // /files/x.exe keeps the original host.
    const QUrl to = from.resolved(QUrl(sTo));
    if (from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
        to.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        if (pWhy)
            *pWhy = QStringLiteral("the service redirected from a secure to an insecure address");
        return false;
    }
    // Installer hops reuse the installer wording, while check hops get a message naming the
    // resolved target.
    if (bInstaller) return InstallerAddressAllowed(to.toString(), pWhy);
    if (!SecureUpdateAddress(to.toString())) {
        if (pWhy)
            *pWhy = QStringLiteral("the service redirected to \"%1\", which is not a secure "
                                   "(https) address")
                        .arg(to.toString());
        return false;
    }
    return true;
}

TAutoUpdater::TAutoUpdater(QObject* parent)
    : QObject(parent), PublicKey(UpdatePublicKey()),
      m_net(std::make_unique<QNetworkAccessManager>())
{
    // Both timers are single-shot and restarted explicitly. Either one aborts whichever request is
    // running, and AbortWith keeps only the first reason.
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        const QString sReason =
            QStringLiteral("it did not finish within %1").arg(DurationText(m_deadline.interval()));
        if (m_check) AbortWith(m_check, sReason);
        if (m_download) AbortWith(m_download, sReason);
    });
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        const QString sReason =
            QStringLiteral("no answer within %1 seconds").arg(TimeoutMs / 1000.0, 0, 'g', 3);
        if (m_check) AbortWith(m_check, sReason);
        if (m_download) AbortWith(m_download, sReason);
    });
}

TAutoUpdater::~TAutoUpdater()
{
    // The callbacks must not run for requests that die with this object.
    OnUpdateCheck = nullptr;
    OnDownloadFinished = nullptr;
    OnDownloadProgress = nullptr;
    // Aborting makes a reply emit finished, so the connections to this object are cut first;
    // FinishHop therefore never runs during destruction.
    for (QNetworkReply* reply : {m_check.data(), m_download.data()}) {
        if (!reply) continue;
        reply->disconnect(this);
        reply->abort();
    }
}

QString TAutoUpdater::CheckUrl() const
{
    return QString::fromStdString(UpdateCheckUrl(BaseUrl.toStdString(), Product.toStdString(),
                                                 MajorVersion.toStdString(),
                                                 Channel.toStdString()));
}

QNetworkReply* TAutoUpdater::Get(const QString& sUrl, bool bInstaller)
{
    QNetworkRequest req{QUrl(sUrl)};
    req.setHeader(QNetworkRequest::UserAgentHeader,
                  bInstaller ? QByteArray("Mozilla/3.0 - KELD AutoUpdater")
                             : QByteArray("Mozilla/3.0 - Folioforge"));
    // Redirects are followed here, hop by hop (FinishHop), so that each is judged and counted;
    // Qt's default TLS verification stays on.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
    // AlwaysNetwork bypasses any cache, so each hop fetches fresh from the service.
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = m_net->get(req);
    // The asked address rides on the reply, so FinishHop can resolve a relative redirect against
    // it.
    reply->setProperty(kCurrentUrl, sUrl);
    (bInstaller ? m_download : m_check) = reply;
    // Arriving headers count as activity and restart the idle time-out.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] { m_idle.start(TimeoutMs); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, bInstaller] {
        m_idle.start(TimeoutMs);
        // A redirect's own body is not part of the answer.
        if (IsRedirect(reply)) {
            reply->readAll();
            return;
        }
        if (!bInstaller) {
            m_answer += reply->readAll();
            // The answer is capped while it arrives, not only when it is complete.
            if (m_answer.size() > kUpdateCheckMaxBytes)
                AbortWith(reply, QStringLiteral("the answer is too large"));
            return;
        }
        m_data += reply->readAll();
        // The installer is measured against the limit after every chunk.
        CheckDownloadSize(reply, m_data.size());
    });
    if (bInstaller)
        connect(reply, &QNetworkReply::downloadProgress, this,
                [this, reply](qint64 nReceived, qint64 nTotal) {
                    // nTotal is the announced length, or -1 when unknown. Taking the larger of
                    // received and total stops an oversized download as soon as its length is
                    // announced.
                    if (IsRedirect(reply) || !CheckDownloadSize(reply, std::max(nReceived, nTotal)))
                        return;
                    // DownloadSize takes the first announced total. DownloadUpdate resets it to 0
                    // before each download.
                    if (DownloadSize <= 0 && nTotal > 0) DownloadSize = nTotal;
                    DownloadPart = nReceived;
                    // No progress is reported once the download is cancelled or aborted.
                    if (OnDownloadProgress && !DownloadCancelled && m_abortReason.isEmpty())
                        OnDownloadProgress(*this);
                });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, bInstaller] { FinishHop(reply, bInstaller); });
    m_idle.start(TimeoutMs);
    return reply;
}

void TAutoUpdater::FinishHop(QNetworkReply* reply, bool bInstaller)
{
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    // A redirect is followed only while nothing has aborted or cancelled the request and the hop
    // itself succeeded with a valid target.
    if (m_abortReason.isEmpty() && !DownloadCancelled && reply->error() == QNetworkReply::NoError &&
        IsRedirect(reply) && target.isValid()) {
        const QString sFrom = reply->property(kCurrentUrl).toString();
        const QString sTo = QUrl(sFrom).resolved(target).toString();
        // The count carries from hop to hop: the first redirect stores 1 on the new reply. Ten
        // redirects are followed, and the eleventh makes this 11, which exceeds kMaxRedirects.
        const int nRedirects = reply->property(kRedirects).toInt() + 1;
        QString sWhy;
        if (nRedirects > kMaxRedirects) {
            // Setting m_abortReason without aborting still routes this reply to the finishing
            // method below, which reports the reason.
            m_abortReason = QStringLiteral("too many redirects");
        } else if (!UpdateRedirectAllowed(sFrom, target.toString(), bInstaller, &sWhy)) {
            m_abortReason = sWhy;
        } else {
            // The old reply is deleted later, and Get stores the new hop in m_check or m_download,
            // so the request stays tracked.
            reply->deleteLater();
            Get(sTo, bInstaller)->setProperty(kRedirects, nRedirects);
            return;
        }
    }
    bInstaller ? DownloadComplete(reply) : CheckUpdateResponse(reply);
}

bool TAutoUpdater::CheckDownloadSize(QNetworkReply* reply, qint64 nBytes)
{
    // The limit comes from the offered size. When it equals kUpdateDownloadMaxBytes, the message
    // names the fixed ceiling; otherwise it names the offered size.
    const qint64 nLimit = UpdateDownloadLimit(UpdateSize);
    if (nBytes <= nLimit) return true;
    AbortWith(reply, nLimit == kUpdateDownloadMaxBytes
                         ? QStringLiteral("the installer is larger than 1 GB")
                         : QStringLiteral("the installer is larger than the offered %1")
                               .arg(QString::fromStdString(FormatByteSize(UpdateSize))));
    return false;
}

void TAutoUpdater::AbortWith(QNetworkReply* reply, const QString& sReason)
{
    // The first reason wins, so the deadline firing after a size abort does not replace the size
    // message.
    if (m_abortReason.isEmpty()) m_abortReason = sReason;
    reply->abort();
}

void TAutoUpdater::CheckUpdates()
{
    // A previous check's result flags are cleared, but the Update* fields keep their old values
    // until a new offer is read.
    HasUpdate = false;
    CheckFailed = false;
    CheckError.clear();
    m_answer.clear();
    const QString sUrl = CheckUrl();
    // Whoever answers the check decides what is offered: never over plain http.
    if (!CheckAddressAllowed(sUrl)) {
        CheckFailed = true;
        // The message quotes BaseUrl when it is set, and otherwise the built address.
        CheckAddressAllowed(BaseUrl.isEmpty() ? sUrl : BaseUrl, &CheckError);
        // OnUpdateCheck still follows, with an empty response, so a refused address reports like
        // any failed check.
        FinishCheck({});
        return;
    }
    m_abortReason.clear();
    // The idle time-out restarts with every byte; this one does not.
    m_deadline.start(CheckDeadlineMs);
    Get(sUrl, false);
}

void TAutoUpdater::CheckUpdateResponse(QNetworkReply* reply)
{
    // Both timers stop first so that neither fires into a later request.
    m_idle.stop();
    m_deadline.stop();
    reply->deleteLater();
    m_check = nullptr;
    // Bytes still buffered when finished fires are collected. An aborted reply has been closed and
    // is skipped.
    if (reply->isOpen())
        m_answer += reply->readAll();
    // Our own abort reason takes precedence over the reply's error, which after abort() is only a
    // cancellation.
    QString sFailure = !m_abortReason.isEmpty() ? m_abortReason : RequestFailure(reply);
    QByteArray baResponse;
    TUpdateOffer offer;
    // An answer counts only with no failure and a parsed JSON object; only then are the raw bytes
    // passed to the callback.
    if (sFailure.isEmpty() && ReadUpdateAnswer(m_answer, offer, sFailure)) {
        baResponse = m_answer;
        UpdateProduct = QString::fromStdString(offer.Product);
        UpdateVersion = QString::fromStdString(offer.Version);
        UpdatePublicVersion = QString::fromStdString(offer.PublicVersion);
        UpdateDate = QString::fromStdString(offer.Date);
        UpdateComment = QString::fromStdString(offer.Comment);
        UpdateNotes = QString::fromStdString(offer.Notes);
        UpdateFile = QString::fromStdString(offer.File);
        UpdateSize = offer.Size;
        UpdateSignature = QString::fromStdString(offer.Signature);
        // HasUpdate depends only on the offered Version compared with Build.
        HasUpdate = IsNewerBuild(offer.Version, Build.toStdString());
    } else {
        CheckFailed = true;
        CheckError = sFailure;
    }
    m_answer.clear();
    FinishCheck(baResponse);
}

// The callbacks run from the event loop, never inside a network signal, so that they may open
// modal windows, start the download or release this object.
void TAutoUpdater::FinishCheck(const QByteArray& baResponse)
{
    QMetaObject::invokeMethod(
        this, [this, baResponse] {
            // A copy: the callback may clear or replace its own slot.
            if (auto f = OnUpdateCheck) f(*this, baResponse);
        },
        Qt::QueuedConnection);
}

bool TAutoUpdater::OfferSigned() const
{
    return IsSignatureWellFormed(UpdateSignature);
}

QString TAutoUpdater::OfferRefusal() const
{
    QString sWhy;
    // The order sets the message: address problems first, then a missing signature, then a
    // malformed one.
    if (!InstallerAddressAllowed(UpdateFile, &sWhy)) return sWhy;
    if (UpdateSignature.trimmed().isEmpty()) return QStringLiteral("the installer is not signed");
    if (!OfferSigned())
        return QStringLiteral("the installer's signature is not an Ed25519 signature");
    return {};
}

QString TAutoUpdater::InstallerRefusal() const
{
    const QString sWhy = OfferRefusal();
    if (!sWhy.isEmpty()) return sWhy;
    if (DownloadTarget.isEmpty()) return QStringLiteral("there is no folder to store it in");
    return {};
}

void TAutoUpdater::DownloadUpdate()
{
    DownloadSuccess = false;
    DownloadCancelled = false;
    DownloadFailed = false;
    DownloadUnsigned = false;
    DownloadError.clear();
    DownloadSize = 0;
    DownloadPart = 0;
    m_data.clear();
    const QString sRefusal = InstallerRefusal();
    if (!sRefusal.isEmpty()) {
        // Refused before any connection is made.
        DownloadFailed = true;
        // DownloadUnsigned is set only when the address was acceptable and the signature was the
        // problem, for example a blank UpdateSignature at an https address.
        DownloadUnsigned = InstallerAddressAllowed(UpdateFile) && !OfferSigned();
        DownloadError = sRefusal;
        FinishDownload();
        return;
    }
    m_abortReason.clear();
    // An explicit DownloadDeadlineMs takes precedence. Otherwise the deadline scales with the
    // offered size, capped at INT_MAX to fit QTimer's int.
    const qint64 nDeadline =
        DownloadDeadlineMs > 0 ? DownloadDeadlineMs : UpdateDownloadDeadlineMs(UpdateSize);
    m_deadline.start(static_cast<int>(std::min<qint64>(nDeadline, INT_MAX)));
    Get(UpdateFile, true);
}

void TAutoUpdater::CancelDownload()
{
    DownloadCancelled = true;
    if (m_download) m_download->abort();
}

void TAutoUpdater::DownloadComplete(QNetworkReply* reply)
{
    m_idle.stop();
    m_deadline.stop();
    reply->deleteLater();
    m_download = nullptr;
    if (reply->isOpen())
        m_data += reply->readAll();
    QString sFailure = !m_abortReason.isEmpty() ? m_abortReason : RequestFailure(reply);
    // A final size check catches a total that the per-chunk checks did not see, such as bytes read
    // only at finish.
    if (sFailure.isEmpty() && m_data.size() > UpdateDownloadLimit(UpdateSize))
        sFailure = QStringLiteral("the installer is larger than offered");
    if (sFailure.isEmpty() && m_data.isEmpty()) sFailure = QStringLiteral("the installer is empty");
    // Only what we signed is ever written where it could be run.
    if (sFailure.isEmpty() &&
        !VerifyInstallerSignature(m_data, UpdateSignature, PublicKey, &sFailure))
        DownloadUnsigned = true;
    // Cancel takes precedence over any failure, so a cancelled download reports neither failure
    // nor an unsigned installer.
    if (DownloadCancelled) {
        DownloadUnsigned = false;
        // Nothing is written.
    } else if (!sFailure.isEmpty()) {
        DownloadFailed = true;
        DownloadError = sFailure;
    } else {
        const std::string sTarget = DownloadTarget.toStdString();
        // The old file is removed and its folder created before the write. Success also requires
        // the file to exist afterwards.
        QFile::remove(DownloadTarget);
        QDir().mkpath(QFileInfo(DownloadTarget).absolutePath());
        std::string sError;
        const bool bWritten = WriteFileAtomically(
            sTarget, std::string(m_data.constData(), static_cast<size_t>(m_data.size())), sError);
        DownloadSuccess = bWritten && FileExists(sTarget);
        if (!DownloadSuccess) {
            DownloadFailed = true;
            DownloadError = QString::fromStdString(bWritten ? "the installer was not stored"
                                                            : sError);
        }
    }
    m_data.clear();
    // squeeze releases the buffer, which can be as large as the download limit.
    m_data.squeeze();
    FinishDownload();
}

void TAutoUpdater::FinishDownload()
{
    QMetaObject::invokeMethod(
        this, [this] {
            if (auto f = OnDownloadFinished) f(*this);
        },
        Qt::QueuedConnection);
}

} // namespace ff
