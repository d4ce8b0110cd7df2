#include "update/QtAutoUpdater.h"

#include "support/Files.h"
#include "update/QtUpdateAnswer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>

namespace ff {

namespace {

const char* const kCurrentUrl = "ffCurrentUrl";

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
    QString s = QStringLiteral("HTTP status %1").arg(nStatus);
    if (!sPhrase.isEmpty()) s += QStringLiteral(" (%1)").arg(sPhrase);
    return s;
}

// The reason a finished request gave no usable body, or empty when it did.
QString RequestFailure(QNetworkReply* reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        return QStringLiteral("the service answered with ") + HttpStatusText(reply);
    if (reply->error() != QNetworkReply::NoError) return reply->errorString();
    return {};
}

} // namespace

bool InstallerAddressAllowed(const QString& sUrl, QString* pWhy)
{
    const QUrl url(sUrl, QUrl::StrictMode);
    const QString sScheme = url.scheme().toLower();
    bool bOk = url.isValid() && !url.host().isEmpty() &&
               (sScheme == QLatin1String("https") ||
                (sScheme == QLatin1String("http") && IsLoopbackHost(url)));
    if (!bOk && pWhy) {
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
    const QUrl to = from.resolved(QUrl(sTo));
    if (from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
        to.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        if (pWhy)
            *pWhy = QStringLiteral("the service redirected from a secure to an insecure address");
        return false;
    }
    if (bInstaller) return InstallerAddressAllowed(to.toString(), pWhy);
    const QString sScheme = to.scheme().toLower();
    if (sScheme != QLatin1String("https") && sScheme != QLatin1String("http")) {
        if (pWhy) *pWhy = QStringLiteral("the service redirected to a non-web address");
        return false;
    }
    return true;
}

TAutoUpdater::TAutoUpdater(QObject* parent)
    : QObject(parent), m_net(std::make_unique<QNetworkAccessManager>())
{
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

QNetworkReply* TAutoUpdater::Get(const QString& sUrl, const QByteArray& baUserAgent,
                                 bool bInstaller)
{
    QNetworkRequest req{QUrl(sUrl)};
    req.setHeader(QNetworkRequest::UserAgentHeader, baUserAgent);
    // Every hop is judged by UpdateRedirectAllowed; Qt's default TLS verification stays on.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::UserVerifiedRedirectPolicy);
    req.setMaximumRedirectsAllowed(10);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                     QNetworkRequest::AlwaysNetwork);
    m_abortReason.clear();
    QNetworkReply* reply = m_net->get(req);
    reply->setProperty(kCurrentUrl, sUrl);
    connect(reply, &QNetworkReply::redirected, this, [this, reply, bInstaller](const QUrl& to) {
        QString sWhy;
        const QString sFrom = reply->property(kCurrentUrl).toString();
        if (UpdateRedirectAllowed(sFrom, to.toString(), bInstaller, &sWhy)) {
            reply->setProperty(kCurrentUrl, QUrl(sFrom).resolved(to).toString());
            emit reply->redirectAllowed();
        } else {
            AbortWith(reply, sWhy);
        }
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] { m_idle.start(TimeoutMs); });
    m_idle.start(TimeoutMs);
    return reply;
}

void TAutoUpdater::AbortWith(QNetworkReply* reply, const QString& sReason)
{
    if (m_abortReason.isEmpty()) m_abortReason = sReason;
    reply->abort();
}

void TAutoUpdater::CheckUpdates()
{
    HasUpdate = false;
    CheckFailed = false;
    CheckError.clear();
    m_answer.clear();
    const QString sUrl = CheckUrl();
    const QString sScheme = QUrl(sUrl).scheme().toLower();
    if (sScheme != QLatin1String("https") && sScheme != QLatin1String("http")) {
        CheckFailed = true;
        CheckError = QStringLiteral("the update service address \"%1\" is not a web address")
                         .arg(BaseUrl);
        FinishCheck({});
        return;
    }
    const QByteArray baAgent = "Mozilla/3.0 - Folioforge";
    QNetworkReply* reply = Get(sUrl, baAgent, false);
    m_check = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        m_idle.start(TimeoutMs);
        m_answer += reply->readAll();
        if (m_answer.size() > kUpdateCheckMaxBytes)
            AbortWith(reply, QStringLiteral("the answer is too large"));
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { CheckUpdateResponse(reply); });
}

void TAutoUpdater::CheckUpdateResponse(QNetworkReply* reply)
{
    m_idle.stop();
    reply->deleteLater();
    m_check = nullptr;
    if (reply->isOpen())
        m_answer += reply->readAll();
    QString sFailure = !m_abortReason.isEmpty() ? m_abortReason : RequestFailure(reply);
    QByteArray baResponse;
    TUpdateOffer offer;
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

QString TAutoUpdater::InstallerRefusal() const
{
    QString sWhy;
    if (!InstallerAddressAllowed(UpdateFile, &sWhy)) return sWhy;
    if (DownloadTarget.isEmpty()) return QStringLiteral("there is no folder to store it in");
    return {};
}

void TAutoUpdater::DownloadUpdate()
{
    DownloadSuccess = false;
    DownloadCancelled = false;
    DownloadFailed = false;
    DownloadError.clear();
    DownloadSize = 0;
    DownloadPart = 0;
    m_data.clear();
    const QString sRefusal = InstallerRefusal();
    if (!sRefusal.isEmpty()) {
        // Refused before any connection is made.
        DownloadFailed = true;
        DownloadError = sRefusal;
        FinishDownload();
        return;
    }
    QNetworkReply* reply = Get(UpdateFile, "Mozilla/3.0 - KELD AutoUpdater", true);
    m_download = reply;
    // Stops a download that is, or says it will be, larger than allowed.
    auto checkSize = [this, reply](qint64 nBytes) {
        const qint64 nLimit = UpdateDownloadLimit(UpdateSize);
        if (nBytes <= nLimit) return true;
        AbortWith(reply, nLimit == kUpdateDownloadMaxBytes
                             ? QStringLiteral("the installer is larger than 1 GB")
                             : QStringLiteral("the installer is larger than the offered %1")
                                   .arg(QString::fromStdString(FormatByteSize(UpdateSize))));
        return false;
    };
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, checkSize] {
        m_idle.start(TimeoutMs);
        m_data += reply->readAll();
        checkSize(m_data.size());
    });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, checkSize](qint64 nReceived, qint64 nTotal) {
                if (!checkSize(std::max(nReceived, nTotal))) return;
                if (DownloadSize <= 0 && nTotal > 0) DownloadSize = nTotal;
                DownloadPart = nReceived;
                if (OnDownloadProgress && !DownloadCancelled && m_abortReason.isEmpty())
                    OnDownloadProgress(*this);
            });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { DownloadComplete(reply); });
}

void TAutoUpdater::CancelDownload()
{
    DownloadCancelled = true;
    if (m_download) m_download->abort();
}

void TAutoUpdater::DownloadComplete(QNetworkReply* reply)
{
    m_idle.stop();
    reply->deleteLater();
    m_download = nullptr;
    if (reply->isOpen())
        m_data += reply->readAll();
    QString sFailure = !m_abortReason.isEmpty() ? m_abortReason : RequestFailure(reply);
    if (sFailure.isEmpty() && m_data.size() > UpdateDownloadLimit(UpdateSize))
        sFailure = QStringLiteral("the installer is larger than offered");
    if (sFailure.isEmpty() && m_data.isEmpty()) sFailure = QStringLiteral("the installer is empty");
    if (DownloadCancelled) {
        // Nothing is written.
    } else if (!sFailure.isEmpty()) {
        DownloadFailed = true;
        DownloadError = sFailure;
    } else {
        const std::string sTarget = DownloadTarget.toStdString();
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
