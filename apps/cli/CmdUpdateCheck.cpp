// folioforge-cli update-check: asks the update service what it offers, as the designer's
// "Check for Updates" does, and prints the answer as JSON.
#include "CliCommand.h"

#include "update/QtAutoUpdater.h"
#include "update/UpdateRules.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <memory>

namespace {

// Printed to standard output by --help, which then exits with 0.
const char* kUsage =
    "Usage: folioforge-cli update-check [--base-url URL] [--channel NAME]\n"
    "\n"
    "Asks the update service whether a newer build than this one exists and prints one JSON\n"
    "object: HasUpdate, UpdateProduct, UpdateVersion, UpdatePublicVersion, UpdateDate,\n"
    "UpdateComment, UpdateNotes, UpdateFile, UpdateSize, SizeText, Signed (the offer carries an\n"
    "Ed25519 signature; the installer's bytes are checked against it when downloaded) and\n"
    "Refusal (why the designer would not download and run this installer, or \"\").\n"
    "The service must be an https address (plain http only on a literal loopback address).\n"
    "\n"
    "  --base-url URL  the service's address (default: $FOLIOFORGE_UPDATE_URL, else the\n"
    "                  address the program was built with)\n"
    "  --channel NAME  update channel (default \"release\")\n"
    "  --help          show this help\n"
    "\n"
    "A failed check prints 'error: ' and the reason on standard error and exits with 1.\n";

// Joins the two parts: ("missing value after ", "--channel") prints "missing value after --channel
// (see --help)". The exit status is 2.
int Usage(const char* pWhat, const std::string& sArg)
{
    std::fprintf(stderr, "folioforge-cli update-check: %s%s (see --help)\n", pWhat, sArg.c_str());
    return 2;
}

int RunUpdateCheck(const ff::cli::CliArgs& args)
{
    std::string sBaseUrl;
    std::string sChannel = ff::kUpdateDefaultChannel;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Both options need a non-empty value. Any other argument, including a bare word, is
        // refused.
        if (a == "--base-url" || a == "--channel") {
            if (k + 1 >= args.size()) return Usage("missing value after ", a);
            const std::string& v = args[++k];
            if (v.empty()) return Usage("empty value after ", a);
            (a == "--base-url" ? sBaseUrl : sChannel) = v;
        } else {
            return Usage("unexpected argument ", "'" + a + "'");
        }
    }
    // Without --base-url, ResolveUpdateBaseUrl is asked with an empty string.
    if (sBaseUrl.empty()) sBaseUrl = ff::ResolveUpdateBaseUrl("");

    // The network needs an event loop but no display.
    static int nArgc = 1;
    static char sArg0[] = "folioforge-cli";
    static char* argv[] = {sArg0, nullptr};
    std::unique_ptr<QCoreApplication> app;
    // An application is created only when none exists yet. The unique_ptr destroys it when this
    // function returns.
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(nArgc, argv);
    ff::TAutoUpdater updater;
    updater.Product = ff::kUpdateProduct;
    updater.MajorVersion = ff::kUpdateMajorVersion;
    updater.Build = ff::kUpdateBuild;
    updater.Channel = QString::fromStdString(sChannel);
    updater.BaseUrl = QString::fromStdString(sBaseUrl);
    updater.ShowAlert = true;
    QEventLoop loop;
    // The callback must be set before CheckUpdates. loop.exec() then blocks until the check
    // reports back and the callback quits the loop.
    updater.OnUpdateCheck = [&loop](ff::TAutoUpdater&, const QByteArray&) { loop.quit(); };
    updater.CheckUpdates();
    loop.exec();

    // A failed check prints the updater's error and returns 1, without printing any JSON.
    if (updater.CheckFailed) {
        std::fprintf(stderr, "error: %s\n", updater.CheckError.toUtf8().constData());
        return 1;
    }
    QJsonObject j;
    j["HasUpdate"] = updater.HasUpdate;
    j["UpdateProduct"] = updater.UpdateProduct;
    j["UpdateVersion"] = updater.UpdateVersion;
    j["UpdatePublicVersion"] = updater.UpdatePublicVersion;
    j["UpdateDate"] = updater.UpdateDate;
    j["UpdateComment"] = updater.UpdateComment;
    j["UpdateNotes"] = updater.UpdateNotes;
    j["UpdateFile"] = updater.UpdateFile;
    j["UpdateSize"] = updater.UpdateSize;
    // SizeText formats UpdateSize as readable text.
    j["SizeText"] = QString::fromStdString(ff::FormatByteSize(updater.UpdateSize));
    j["Signed"] = updater.OfferSigned();
    // Only an offer of a newer build is ever downloaded; the reason matters for that one.
    j["Refusal"] = updater.HasUpdate ? updater.OfferRefusal() : QString();
    const QByteArray out = QJsonDocument(j).toJson(QJsonDocument::Indented);
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    // Errors that show up only when output is flushed still give exit status 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// Constructed during static initialisation with the command name, its summary line and
// RunUpdateCheck.
ff::cli::CliCommandRegistration reg("update-check", "ask the update service for a newer build",
                                    RunUpdateCheck);

} // namespace
