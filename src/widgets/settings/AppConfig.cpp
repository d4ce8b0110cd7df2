/*
 * Reads and writes single keys of an ini file the way a Windows profile reader treats them. Lines
 * splits the text; SectionHeader and KeyLine recognise headers and key lines; ReadValue finds the
 * first match in the named section; WriteValue rebuilds the text with the key replaced or added.
 * The instance methods read the whole file on every Get and rewrite it atomically on every Set, so
 * nothing is cached between calls. The typed getters fall back to their default when the key is
 * absent or its text does not convert.
 */
#include "widgets/settings/AppConfig.h"

#include "support/Files.h"
#include "support/Numbers.h"
#include "support/Text.h"

#include <vector>

namespace ff {

namespace {

// Splits on line feeds and drops one trailing carriage return from each line. A final line break
// adds no empty line: "a\nb\n" gives {"a","b"}, while "a\n\nb" gives {"a","","b"}.
std::vector<std::string> Lines(const std::string& s)
{
    std::vector<std::string> out;
    std::string::size_type start = 0;
    while (start < s.size()) {
        std::string::size_type end = s.find('\n', start);
        if (end == std::string::npos) end = s.size();
        std::string line = s.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(std::move(line));
        start = end + 1;
    }
    return out;
}

// The section name when the line is a "[name]" header.
bool SectionHeader(const std::string& sLine, std::string& sName)
{
    // A header only has to start with '[' after trimming. Without a ']', the rest of the line is
    // the name ("[Main" gives Main); text after the ']' is ignored.
    const std::string t = Trim(sLine);
    if (t.empty() || t[0] != '[') return false;
    const auto close = t.find(']');
    sName = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

bool KeyLine(const std::string& sLine, std::string& sKey, std::string& sValue)
{
    const auto eq = sLine.find('=');
    if (eq == std::string::npos) return false;
    sKey = Trim(sLine.substr(0, eq));
    // A key starting with ';' makes the line a comment, even when it holds '='.
    if (sKey.empty() || sKey[0] == ';') return false;
    sValue = Trim(sLine.substr(eq + 1));
    // One pair of quotes is stripped only when both ends match: 'x' gives x, while a value opening
    // with a double quote and closing with a single one stays as written.
    if (sValue.size() >= 2 && (sValue[0] == '"' || sValue[0] == '\'') &&
        sValue.back() == sValue[0])
        sValue = sValue.substr(1, sValue.size() - 2);
    return true;
}

} // namespace

TAppConfig::TAppConfig(const std::string& sSource, const std::string& sSection)
    : ini(sSource), inisection(sSection.empty() ? "Preferences" : sSection)
{
}

bool TAppConfig::ReadValue(const std::string& sText, const std::string& sSection,
                           const std::string& sKey, std::string& sValue)
{
    // bIn follows the latest header, so a later section with the same name is searched as well,
    // and keys that come before any header are never found.
    bool bIn = false;
    for (const std::string& line : Lines(sText)) {
        std::string name, key, value;
        if (SectionHeader(line, name)) {
            bIn = SameText(name, sSection);
            continue;
        }
        if (bIn && KeyLine(line, key, value) && SameText(key, Trim(sKey))) {
            sValue = value;
            return true;
        }
    }
    return false;
}

std::string TAppConfig::WriteValue(const std::string& sText, const std::string& sSection,
                                   const std::string& sKey, const std::string& sValue)
{
    // Keep the file's own line breaks; a new file gets the platform's.
    const std::string eol = sText.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::vector<std::string> lines = Lines(sText);
    const std::string entry = Trim(sKey) + "=" + sValue;
    // nSection is the index of the header. nLastInSection is the last non-blank line of the
    // section, where a new key is inserted after; it becomes -2 once the key has been replaced in
    // place.
    int nSection = -1, nLastInSection = -1;
    for (int i = 0; i < int(lines.size()); ++i) {
        std::string name, key, value;
        if (SectionHeader(lines[i], name)) {
            // Any header after the matching section ends the search, so WriteValue only ever
            // changes the first section of that name.
            if (nSection >= 0) break; // only the first section of that name counts
            if (SameText(name, sSection)) nSection = nLastInSection = i;
            continue;
        }
        if (nSection < 0) continue;
        if (KeyLine(lines[i], key, value) && SameText(key, Trim(sKey))) {
            lines[i] = entry;
            nLastInSection = -2;
            break;
        }
        // Blank lines do not move the insertion point. For example, setting y in "[A]\nx=1\n\n[B]"
        // gives "[A]\nx=1\ny=…\n\n[B]", keeping the blank line before [B].
        if (!Trim(lines[i]).empty()) nLastInSection = i;
    }
    if (nSection < 0) {
        // A blank line separates the new section from the text above it, unless the text is empty
        // or already ends with a blank line.
        if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("");
        lines.push_back("[" + sSection + "]");
        lines.push_back(entry);
    } else if (nLastInSection >= 0) {
        lines.insert(lines.begin() + nLastInSection + 1, entry);
    }
    std::string out;
    // Every line gets eol, so the result always ends with a line break.
    for (const std::string& l : lines)
        out += l + eol;
    return out;
}

bool TAppConfig::Lookup(const std::string& sKey, std::string& sValue) const
{
    // A file that is missing or cannot be read is treated as not holding the key, so the getters
    // return their defaults.
    const auto bytes = ReadFileBytes(ini);
    return bytes && ReadValue(*bytes, inisection, sKey, sValue);
}

bool TAppConfig::GetBool(const std::string& sKey, bool bDefault) const
{
    // Read as an integer, as the Windows reader does: any number but 0 is true.
    std::string s;
    std::int32_t n = 0;
    if (Lookup(sKey, s) && TryTextToInteger(s, n)) return n != 0;
    return bDefault;
}

int TAppConfig::GetInt(const std::string& sKey, int nDefault) const
{
    std::string s;
    std::int32_t n = 0;
    if (Lookup(sKey, s) && TryTextToInteger(s, n)) return n;
    return nDefault;
}

double TAppConfig::GetFloat(const std::string& sKey, double fDefault) const
{
    std::string s;
    double d = 0;
    if (Lookup(sKey, s) && TryTextToNumber(s, d)) return d;
    return fDefault;
}

std::string TAppConfig::GetString(const std::string& sKey, const std::string& sDefault) const
{
    std::string s;
    // A key that is present with an empty value returns the empty string, not sDefault.
    return Lookup(sKey, s) ? s : sDefault;
}

bool TAppConfig::SetString(const std::string& sKey, const std::string& sValue)
{
    // A line break in a value would start a new key; the file cannot hold one.
    std::string v = sValue;
    for (char& c : v)
        if (c == '\r' || c == '\n') c = ' ';
    // A missing file starts as empty text, so the first Set creates a file holding only this
    // section and key.
    const std::string sOld = ReadFileBytes(ini).value_or(std::string());
    FLastError.clear();
    // The file is read again just before writing, so changes another program made since this
    // object's last read are kept.
    return WriteFileAtomically(ini, WriteValue(sOld, inisection, sKey, v), FLastError);
}

bool TAppConfig::SetBool(const std::string& sKey, bool bValue)
{
    // Written as "1" or "0"; GetBool reads any non-zero integer back as true.
    return SetString(sKey, bValue ? "1" : "0");
}

bool TAppConfig::SetInt(const std::string& sKey, int nValue)
{
    return SetString(sKey, std::to_string(nValue));
}

bool TAppConfig::SetFloat(const std::string& sKey, double fValue)
{
    return SetString(sKey, NumberToText(fValue));
}

} // namespace ff
