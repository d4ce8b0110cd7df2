// folioforge-cli info for character files: the header, page print flags and value records as
// they stand in the file, and the embedded definition in the form info prints a sheet in.
#include "CliCommand.h"
#include "CmdInfoJson.h"

#include "model/ClassCharSheet.h"
#include "persistence/AppStreamWriter.h"
#include "model/files/CharacterFile.h"
#include "support/Files.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace ff::cli {

namespace {

QJsonValue ImageJson(const std::optional<std::string>& image)
{
    if (!image) return QJsonValue::Null;
    QByteArray data = QByteArray::fromRawData(image->data(), static_cast<qsizetype>(image->size()));
    QJsonObject j;
    j["Bytes"] = static_cast<qint64>(image->size());
    j["SHA256"] =
        QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
    return j;
}

int Fail(const std::string& sFile, const std::string& sWhy)
{
    std::fprintf(stderr, "folioforge-cli info: Cannot open \"%s\": %s\n", sFile.c_str(),
                 sWhy.c_str());
    return 1;
}

} // namespace

bool IsCharacterFile(const std::string& sFile)
{
    TFileStream f(sFile, TFileMode::Read);
    if (!f.IsOpen()) return false;
    TAppStreamWriter w(f);
    return w.ReadFixedString(3) == CS_CHARACTER_SIGNATURE;
}

int PrintCharacterInfo(const std::string& sFile, bool bCompact)
{
    auto bytes = ReadFileBytes(sFile);
    if (!bytes) return Fail(sFile, "the file cannot be read");
    TMemoryStream ms(std::move(*bytes));
    TAppStreamWriter w(ms);
    TCharacterRecord rec;
    switch (ReadCharacterRecord(w, rec)) {
    case TCharacterReadResult::Ok:
        break;
    case TCharacterReadResult::NewerVersion:
        return Fail(sFile,
                    "This file was created by a newer version of the viewer, and cannot be opened");
    default:
        return Fail(sFile, "the file is damaged (" +
                               (w.FailReason().empty() ? std::string("unexpected data")
                                                       : w.FailReason()) +
                               ")");
    }

    QJsonObject j;
    j["Signature"] = CS_CHARACTER_SIGNATURE;
    j["FileVersion"] = rec.FileVersion;
    j["DefinitionName"] = QString::fromStdString(rec.DefinitionName);
    j["DefinitionRevision"] = rec.DefinitionRevision;
    j["DefinitionOffset"] = rec.DefinitionOffset;
    QJsonArray flags;
    for (bool b : rec.PagePrint)
        flags.append(b);
    j["PagePrint"] = flags;
    QJsonArray values;
    for (const TCharacterValue& v : rec.Values) {
        QJsonObject jv;
        jv["TypeID"] = v.TypeID;
        jv["FieldName"] = QString::fromStdString(v.FieldName);
        if (v.TypeID == CS_IMAGESELECT)
            jv["Image"] = ImageJson(v.Image);
        else
            jv["Text"] = QString::fromStdString(v.Text);
        values.append(jv);
    }
    j["Values"] = values;

    if (rec.DefinitionOffset > 0) {
        TQuietMessageSink sink;
        SetMessageSink(&sink);
        TCharacterSheet def;
        def.DesignMode = true; // scripts stay apart, as info shows a sheet file
        ms.SetPosition(rec.DefinitionOffset);
        std::string sError;
        bool bOk = def.LoadFromStream(ms, &sError);
        SetMessageSink(nullptr);
        if (!bOk) return Fail(sFile, "the embedded sheet definition cannot be read (" + sError + ")");
        QJsonObject jd = SheetDefinitionJson(def);
        ms.SetPosition(rec.DefinitionOffset + 3);
        TAppStreamWriter dw(ms);
        jd["FileVersion"] = dw.ReadInteger();
        j["Definition"] = jd;
    } else {
        j["Definition"] = QJsonValue::Null;
    }

    QByteArray out =
        QJsonDocument(j).toJson(bCompact ? QJsonDocument::Compact : QJsonDocument::Indented);
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    if (bCompact) std::fputc('\n', stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace ff::cli
