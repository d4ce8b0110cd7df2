// A stand-in update service on 127.0.0.1 (tests/data/update/update_service.py), started per
// test, and a bounded wait that keeps the event loop running.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <ostream>

// Readable failure output for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace ff::test {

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
