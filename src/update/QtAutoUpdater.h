// One update check: asks the service what it offers and, on request, downloads the installer.
// Everything runs on Qt's asynchronous networking, so the caller's thread never waits; the
// callbacks arrive on the thread that owns the object. Only https addresses are asked (plain
// http on a literal loopback address, for tests), every request has an overall deadline, and
// an installer is kept only when its Ed25519 signature matches the compiled-in key.
#pragma once

#include "update/UpdateRules.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace ff {

class TAutoUpdater : public QObject
{
    Q_OBJECT
public:
    explicit TAutoUpdater(QObject* parent = nullptr);
    ~TAutoUpdater() override;

    QString Product;
    QString Channel;
    QString MajorVersion;
    QString MinorVersion; // not used by the designer
    QString Build;
    bool ShowAlert = false;
    bool HasUpdate = false;
    QString UpdateProduct;
    QString UpdateVersion;
    QString UpdatePublicVersion;
    QString UpdateDate;
    QString UpdateComment;
    QString UpdateNotes;
    QString UpdateFile;
    std::int32_t UpdateSize = 0;
    QString UpdateSignature; // the offer's "Signature", base64
    bool DownloadSuccess = false;
    bool DownloadCancelled = false;
    QString DownloadTarget;
    qint64 DownloadSize = 0; // total bytes expected, 0 while unknown
    qint64 DownloadPart = 0; // bytes received so far
    std::function<void(TAutoUpdater& sender, const QByteArray& baResponse)> OnUpdateCheck;
    std::function<void(TAutoUpdater& sender)> OnDownloadFinished;
    std::function<void(TAutoUpdater& sender)> OnDownloadProgress;

    // Where the check goes (scheme, host, optional port and path prefix).
    QString BaseUrl;
    // Silence allowed before a request is given up: while connecting and between two pieces
    // of the answer.
    int TimeoutMs = 10000;
    // The longest a whole check may take, however steadily its bytes trickle in; a download's
    // own deadline comes from the offered size (UpdateDownloadDeadlineMs) unless set here.
    int CheckDeadlineMs = kUpdateCheckDeadlineMs;
    qint64 DownloadDeadlineMs = 0;
    // The key installers must be signed with: base64 of the raw Ed25519 public key.
    QString PublicKey;
    // Set when the check did not get a readable answer; CheckError says why.
    bool CheckFailed = false;
    QString CheckError;
    // Set when the download ended without a file for a reason other than Cancel.
    bool DownloadFailed = false;
    QString DownloadError;
    // Set with DownloadFailed when the installer had no valid signature: it was not kept.
    bool DownloadUnsigned = false;

    // The address the check asks.
    QString CheckUrl() const;
    // Starts the check; OnUpdateCheck follows once it has an answer or has failed.
    void CheckUpdates();
    // The offer carries a signature of the right form (whether it matches is known only once
    // the installer is here).
    bool OfferSigned() const;
    // Why the offered installer would not be downloaded, or empty: no installer address, one
    // that is not secure, no signature.
    QString OfferRefusal() const;
    // OfferRefusal, or that there is no folder to store the installer in.
    QString InstallerRefusal() const;
    // Starts the download of UpdateFile; OnDownloadFinished follows in every case (also when the
    // address is refused).
    void DownloadUpdate();
    // Stops a running download; nothing is written and OnDownloadFinished follows (later, from
    // the event loop, as every callback).
    void CancelDownload();
    bool Downloading() const { return !m_download.isNull(); }

private:
    void CheckUpdateResponse(QNetworkReply* reply);
    void DownloadProgress(QNetworkReply* reply);
    void DownloadComplete(QNetworkReply* reply);
    void FinishCheck(const QByteArray& baResponse);
    void FinishDownload();
    // Starts one hop of the check or the download; it becomes m_check or m_download.
    QNetworkReply* Get(const QString& sUrl, bool bInstaller);
    // A hop ended: follow its redirect, or finish the request.
    void FinishHop(QNetworkReply* reply, bool bInstaller);
    // Stops a download that is, or says it will be, larger than allowed.
    bool CheckDownloadSize(QNetworkReply* reply, qint64 nBytes);
    void AbortWith(QNetworkReply* reply, const QString& sReason);

    std::unique_ptr<QNetworkAccessManager> m_net;
    QPointer<QNetworkReply> m_check;
    QPointer<QNetworkReply> m_download;
    QByteArray m_data;        // the installer as it arrives
    QByteArray m_answer;      // the check's answer as it arrives
    QString m_abortReason;    // why a request was aborted by us
    QTimer m_idle;            // the time-out of the running request
    QTimer m_deadline;        // the overall deadline of the running request
};

// Redirect rule: never from https to http, and every hop must itself be a secure address.
bool UpdateRedirectAllowed(const QString& sFrom, const QString& sTo, bool bInstaller,
                           QString* pWhy = nullptr);
// A secure address: https, or http on a literal loopback address (127.0.0.0/8, ::1), which
// only tests use. The check and the installer come only from such addresses.
bool SecureUpdateAddress(const QString& sUrl);
bool InstallerAddressAllowed(const QString& sUrl, QString* pWhy = nullptr);
bool CheckAddressAllowed(const QString& sUrl, QString* pWhy = nullptr);

} // namespace ff
