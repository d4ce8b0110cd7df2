/*
 * Parses the update service's JSON answer into a TUpdateOffer, tolerating members of the wrong
 * type. Text members accept strings, numbers and booleans, and the size accepts a number or a
 * numeric string. Anything else becomes empty or 0.
 */
#include "update/QtUpdateAnswer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace ff {
namespace {

std::string MemberText(const QJsonObject& o, const char* pName)
{
    const QJsonValue v = o.value(QLatin1String(pName));
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString().toStdString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers below 1e15 print without a decimal part, so 42.0 gives "42". Other numbers
        // use up to 15 significant digits, so 1.5 gives "1.5".
        if (std::trunc(d) == d && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d)).toStdString();
        return QString::number(d, 'g', 15).toStdString();
    }
    case QJsonValue::Bool:
        return v.toBool() ? "true" : "false";
    default:
        return {};
    }
}

std::int32_t MemberSize(const QJsonObject& o, const char* pName)
{
    const QJsonValue v = o.value(QLatin1String(pName));
    double d = 0;
    if (v.isDouble()) {
        d = v.toDouble();
    } else if (v.isString()) {
        bool bOk = false;
        const qlonglong n = v.toString().trimmed().toLongLong(&bOk);
        if (bOk) d = static_cast<double>(n);
    }
    // Missing, non-numeric, zero and negative sizes give 0. Sizes at or above the int32 maximum
    // are clamped to it, and fractions are truncated.
    if (!std::isfinite(d) || d <= 0) return 0;
    if (d >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(d);
}

} // namespace

bool ReadUpdateAnswer(const QByteArray& baAnswer, TUpdateOffer& offer, QString& sError)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(baAnswer, &err);
    // Only a top-level object is accepted. Absent members leave empty fields rather than causing
    // an error.
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        sError = QStringLiteral("the answer is not a JSON object");
        return false;
    }
    const QJsonObject o = doc.object();
    offer.Product = MemberText(o, "Product");
    offer.Version = MemberText(o, "Version");
    offer.PublicVersion = MemberText(o, "PublicVersion");
    offer.Date = MemberText(o, "Date");
    offer.Comment = MemberText(o, "Comment");
    offer.Notes = MemberText(o, "Notes");
    offer.File = MemberText(o, "File");
    offer.Size = MemberSize(o, "Size");
    offer.Signature = MemberText(o, "Signature");
    return true;
}

} // namespace ff
