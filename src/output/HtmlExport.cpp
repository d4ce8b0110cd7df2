// The sheet as one web page: page tabs, one absolutely placed block per page (the first one
// visible) and a small script that switches pages. Every text and name of the sheet is escaped:
// a shared sheet's page must never run markup or script of the sheet's author. The page is
// built in memory and then put in place through a temporary file, so a failed export never
// leaves half a page behind.
#include "output/HtmlExport.h"

#include "model/ClassCharSheet.h"
#include "persistence/AppStreamWriter.h"
#include "support/Files.h"
#include "support/Numbers.h"
#include "support/Text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace ff {

std::string ColorToHtml(TColor c)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", ColorRed(c), ColorGreen(c), ColorBlue(c));
    return buf;
}

std::int64_t HtmlPixels(double dInches)
{
    const double d = RoundHalfEven(dInches * 96.0);
    if (std::isnan(d)) return 0;
    if (d > 2147483647.0) return 2147483647;
    if (d < -2147483648.0) return -2147483648LL;
    return static_cast<std::int64_t>(d);
}

std::string HtmlEscape(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string HtmlFontName(std::string_view s)
{
    std::string sName(s);
    std::erase(sName, ';');
    return HtmlEscape(sName);
}

void ReplaceAll(std::string& s, std::string_view sFrom, std::string_view sTo)
{
    if (sFrom.empty()) return;
    std::string out;
    std::size_t nPos = 0;
    for (std::size_t nHit; (nHit = s.find(sFrom, nPos)) != std::string::npos;
         nPos = nHit + sFrom.size()) {
        out.append(s, nPos, nHit - nPos);
        out.append(sTo);
    }
    if (nPos == 0) return;
    out.append(s, nPos, std::string::npos);
    s = std::move(out);
}

void WriteHtmlText(TAppStreamWriter& w, std::string_view sUtf8)
{
    const std::string sAnsi = Utf8ToCp1252(sUtf8);
    w.WriteFixedString(sAnsi, static_cast<std::int32_t>(sAnsi.size()));
}

void WriteHtmlLine(TAppStreamWriter& w, std::string_view sUtf8)
{
    std::string s(sUtf8);
    s += "\r\n";
    WriteHtmlText(w, s);
}

namespace {

std::string Blanks(int n)
{
    return std::string(static_cast<std::size_t>(n), ' ');
}

// The page-switching script; its trailing blanks are part of the page as it has always been
// written.
std::string PageHeader(std::size_t nPages)
{
    const std::string lines[] = {
        "<html><head></head><body>",
        "<script language=\"JavaScript\">",
        Blanks(3) + "function ShowPage( pg)",
        Blanks(3) + "{",
        Blanks(6) + "var i;",
        Blanks(6) + "var dRef;",
        Blanks(6) + "for (i = 1; i <= {p}; i++)",
        Blanks(6) + "{",
        Blanks(8) + "dRef = document.getElementById(\"page_\" + (i-1));" + Blanks(2),
        Blanks(8) + "dRef.style.visibility = \"hidden\";" + Blanks(14),
        Blanks(8) + "dRef = document.getElementById(\"pagetab_\" + (i-1));" + Blanks(2),
        Blanks(8) + "dRef.style.background = \"#DDDDDD\";" + Blanks(14),
        Blanks(6) + "}" + Blanks(48),
        Blanks(6) + "dRef = document.getElementById(\"page_\" + pg);" + Blanks(2),
        Blanks(6) + "dRef.style.visibility = \"visible\";" + Blanks(14),
        Blanks(6) + "dRef = document.getElementById(\"pagetab_\" + pg);" + Blanks(2),
        Blanks(6) + "dRef.style.background = \"white\";" + Blanks(14),
        Blanks(3) + "}" + Blanks(51),
        "</script>",
    };
    std::string s;
    for (const std::string& line : lines)
        s += line + "\r\n";
    ReplaceAll(s, "{p}", std::to_string(nPages));
    return s + "\r\n";
}

// The export would otherwise find out only at the end that the page cannot be put in place,
// after writing the images; refuse up front for the reasons WriteFileAtomically refuses, so
// that nothing at all is written then.
bool CheckPageTarget(const std::string& sTarget, std::string& sError)
{
    std::string sFile = sTarget;
    std::error_code ec;
    if (std::filesystem::is_symlink(sTarget, ec)) {
        auto real = std::filesystem::canonical(sTarget, ec);
        if (!ec) sFile = real.string();
    }
    struct stat st;
    if (::stat(sFile.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            sError = "cannot write \"" + sFile + "\": " + std::strerror(EISDIR);
            return false;
        }
        if ((st.st_mode & 0222) == 0 || ::access(sFile.c_str(), W_OK) != 0) {
            sError = "\"" + sFile + "\" is read-only";
            return false;
        }
    }
    std::string sDir = ExtractFileDir(sFile);
    if (sDir.empty()) sDir = ".";
    std::string sProbe = JoinPath(sDir, "." + ExtractFileName(sFile) + ".XXXXXX");
    const int fd = ::mkstemp(sProbe.data());
    if (fd < 0) {
        sError = "cannot create a file in \"" + sDir + "\": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(sProbe.c_str());
    return true;
}

} // namespace

bool TCharacterSheet::SaveAsHTML(const std::string& sFile, std::string* psError)
{
    std::string sError;
    auto fail = [&](const std::string& sWhy) {
        if (psError) *psError = sWhy;
        return false;
    };
    if (sFile.empty()) return fail("no file name given for the page");
    if (!CheckPageTarget(sFile, sError)) return fail(sError);

    std::string sPath = ExtractFileDir(sFile);
    if (!sPath.empty() && sPath.back() != '/') sPath += '/';
    const std::string sW = std::to_string(HtmlPixels(Width));
    const std::string sH = std::to_string(HtmlPixels(Height));

    TMemoryStream page;
    TAppStreamWriter w(page);
    WriteHtmlText(w, PageHeader(Pages.size()));

    for (std::size_t k = 0; k < Pages.size(); ++k) {
        std::string s = "<div id={$id} style=\"background-color: {$v}; border: 1px solid black; "
                        "position: absolute; top: 10px; left: {$x}px; width: 100px; "
                        "height:20px; font-family: Verdana; font-size: 10pt; text-align: "
                        "center; cursor: pointer;\" {$js}>" +
                        HtmlEscape(Pages[k]->Name) + "</div>";
        ReplaceAll(s, "{$x}", std::to_string(10 + 100 * k));
        ReplaceAll(s, "{$js}", " onclick=\"ShowPage( " + std::to_string(k) + ");\" ");
        ReplaceAll(s, "{$v}", k == 0 ? "white" : "#DDDDDD");
        ReplaceAll(s, "{$id}", "pagetab_" + std::to_string(k));
        WriteHtmlLine(w, s);
    }

    std::string sShadow = "<div style=\"background-color: #888888; border: 1px solid black; "
                          "position: absolute; top: 35px; left: 15px; width: {$w}px; "
                          "height:{$h}px\"></div>";
    ReplaceAll(sShadow, "{$w}", sW);
    ReplaceAll(sShadow, "{$h}", sH);
    WriteHtmlLine(w, sShadow);

    // One id counter over all pages; objects that write nothing still take their number.
    int nId = 1;
    for (std::size_t k = 0; k < Pages.size(); ++k) {
        std::string s = "<div id={$id} style=\"background-color: white; border: 1px solid "
                        "black; position: absolute; top: 30px; left: 10px; width: {$w}px; "
                        "height:{$h}px; visibility: {$v}\">";
        ReplaceAll(s, "{$id}", "page_" + std::to_string(k));
        ReplaceAll(s, "{$w}", sW);
        ReplaceAll(s, "{$h}", sH);
        ReplaceAll(s, "{$v}", k == 0 ? "visible" : "hidden");
        WriteHtmlLine(w, s);
        for (const auto& o : Pages[k]->Objects)
            o->SaveAsHTML(w, sPath, nId++);
        WriteHtmlLine(w, "</div>");
    }
    WriteHtmlLine(w, "</body></html>");

    if (w.Failed()) return fail(w.FailReason());
    if (!WriteFileAtomically(sFile, page.Bytes(), sError)) return fail(sError);
    return true;
}

} // namespace ff
