/*
 * Implements lookup and equality for TJsonValue, an indenting or compact writer, and a strict
 * recursive-descent reader. Write dispatches on the value's kind and recurses into arrays and
 * objects, with WriteNumber and WriteString writing the leaves. In indented output an array is
 * first rendered on one line and kept that way only if it fits. TJsonReader walks a string_view
 * with a single cursor FPos. Each Read function consumes exactly its construct and leaves FPos
 * after it. Failures go through FailAt, which turns the byte offset into a line and column, and
 * every value read records where it began.
 */
#include "support/json/Json.h"

#include "support/Text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace ff {

void TJsonValue::Set(std::string_view sKey, TJsonValue v)
{
    // Only valid on an object; std::get throws std::bad_variant_access for any other kind.
    auto& members = std::get<TJsonMembers>(FValue);
    // A linear search keeps member order: an existing key keeps its place and only its value
    // changes.
    for (auto& m : members)
        if (m.first == sKey) {
            m.second = std::move(v);
            return;
        }
    members.emplace_back(std::string(sKey), std::move(v));
}

const TJsonValue* TJsonValue::Find(std::string_view sKey) const
{
    for (const auto& m : Members())
        if (m.first == sKey) return &m.second;
    return nullptr;
}

bool operator==(const TJsonValue& a, const TJsonValue& b)
{
    // Compares the variants only, so Line and Column are ignored. Objects with the same members in
    // a different order are unequal.
    return a.FValue == b.FValue;
}

// --- writing ---------------------------------------------------------------------------------

namespace {

// The longest one-line rendering, indent included, that an indented array may take before it is
// split over lines.
constexpr std::size_t kInlineWidth = 120;

void WriteNumber(double d, std::string& out)
{
    // -0 would read back as plain 0 in most readers.
    if (d == 0 && std::signbit(d)) {
        out += "-0.0";
        return;
    }
    char buf[32];
    // Without a format, std::to_chars gives the shortest text that reads back to the same double.
    // For example, 0.1 is written as 0.1 and 3.0 as 3.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, r.ptr);
}

void WriteString(const std::string& s, std::string& out)
{
    out += '"';
    for (char ch : s) {
        switch (ch) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(ch) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(ch));
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

// True for an object, or for an array holding one at any depth. In indented output such arrays are
// never put on one line.
bool HoldsObject(const TJsonValue& v)
{
    if (v.IsObject()) return true;
    if (v.IsArray())
        for (const TJsonValue& x : v.Items())
            if (HoldsObject(x)) return true;
    return false;
}

void Write(const TJsonValue& v, bool bIndented, int nIndent, std::string& out);

// An array on one line: "[1, 2]" when indented, "[1,2]" when compact.
void WriteInlineArray(const TJsonValue& v, bool bIndented, std::string& out)
{
    out += '[';
    bool bFirst = true;
    for (const TJsonValue& x : v.Items()) {
        if (!bFirst) out += bIndented ? ", " : ",";
        bFirst = false;
        // Nested arrays stay inline with the same separator, and every other item is written
        // compactly.
        if (x.IsArray())
            WriteInlineArray(x, bIndented, out);
        else
            Write(x, false, 0, out);
    }
    out += ']';
}

void Write(const TJsonValue& v, bool bIndented, int nIndent, std::string& out)
{
    switch (v.Kind()) {
    case TJsonKind::Null: out += "null"; return;
    case TJsonKind::Bool: out += v.Bool() ? "true" : "false"; return;
    case TJsonKind::Number: WriteNumber(v.Number(), out); return;
    case TJsonKind::String: WriteString(v.String(), out); return;
    case TJsonKind::Array: {
        if (v.Items().empty()) {
            out += "[]";
            return;
        }
        // Compact output writes every array inline. Indented output tries an object-free array on
        // one line and keeps it when nIndent plus its length is at most 120; at indent 8, a
        // 112-character line still fits.
        if (!bIndented || !HoldsObject(v)) {
            std::string line;
            WriteInlineArray(v, bIndented, line);
            if (!bIndented || nIndent + line.size() <= kInlineWidth) {
                out += line;
                return;
            }
        }
        out += "[\n";
        // Items go four blanks deeper than the closing bracket, which stays at nIndent.
        const std::string pad(static_cast<std::size_t>(nIndent + 4), ' ');
        for (std::size_t i = 0; i < v.Items().size(); ++i) {
            out += pad;
            Write(v.Items()[i], true, nIndent + 4, out);
            out += i + 1 < v.Items().size() ? ",\n" : "\n";
        }
        out.append(static_cast<std::size_t>(nIndent), ' ');
        out += ']';
        return;
    }
    case TJsonKind::Object: {
        const TJsonMembers& members = v.Members();
        if (members.empty()) {
            out += "{}";
            return;
        }
        out += bIndented ? "{\n" : "{";
        // In compact output the pad is empty, so members follow each other with no blanks or
        // newlines.
        const std::string pad(static_cast<std::size_t>(bIndented ? nIndent + 4 : 0), ' ');
        for (std::size_t i = 0; i < members.size(); ++i) {
            out += pad;
            WriteString(members[i].first, out);
            out += bIndented ? ": " : ":";
            // The indent grows by four in compact output as well, where nothing uses it.
            Write(members[i].second, bIndented, nIndent + 4, out);
            if (i + 1 < members.size()) out += ',';
            if (bIndented) out += '\n';
        }
        if (bIndented) out.append(static_cast<std::size_t>(nIndent), ' ');
        out += '}';
        return;
    }
    }
}

} // namespace

std::string WriteJson(const TJsonValue& v, bool bIndented)
{
    std::string out;
    Write(v, bIndented, 0, out);
    // Indented output ends with a newline; compact output does not.
    if (bIndented) out += '\n';
    return out;
}

// --- reading ---------------------------------------------------------------------------------

namespace {

// Deep enough for any sheet; a deeper text is refused rather than allowed to exhaust the stack.
constexpr int kMaxDepth = 64;

class TJsonReader
{
public:
    explicit TJsonReader(std::string_view s) : FText(s) {}

    bool ReadDocument(TJsonValue& out)
    {
        // A leading UTF-8 byte order mark is skipped by starting the cursor after it.
        if (FText.substr(0, 3) == "\xEF\xBB\xBF") FPos = 3;
        if (!IsValidUtf8(FText)) return Fail("the text is not UTF-8");
        SkipBlanks();
        if (FPos >= FText.size()) return Fail("no JSON value");
        if (!ReadValue(out, 0)) return false;
        SkipBlanks();
        // Anything but blanks after the value is refused, so the text 1 2 fails.
        if (FPos < FText.size()) return Fail("unexpected text after the JSON value");
        return true;
    }

    // The message of the first failure; it stays empty while reading succeeds.
    std::string Error;

private:
    bool Fail(const std::string& sWhat) { return FailAt(FPos, sWhat); }
    // Always returns false, so callers can write return Fail(...).
    bool FailAt(std::size_t nPos, const std::string& sWhat)
    {
        int nLine = 1, nColumn = 1;
        Locate(nPos, nLine, nColumn);
        Error = "line " + std::to_string(nLine) + ", column " + std::to_string(nColumn) + ": " +
                sWhat;
        return false;
    }
    // Columns count characters, not bytes. Values are located in reading order, so the scan
    // goes on from the last place asked for.
    void Locate(std::size_t nPos, int& nLine, int& nColumn)
    {
        // The scan restarts from the beginning only for a position before the cached one. Asking
        // in increasing order keeps all lookups together linear in the text.
        if (nPos < FScanPos) {
            FScanPos = 0;
            FScanLine = 1;
            FScanColumn = 1;
        }
        for (; FScanPos < nPos && FScanPos < FText.size(); ++FScanPos) {
            const auto b = static_cast<unsigned char>(FText[FScanPos]);
            if (b == '\n') {
                ++FScanLine;
                FScanColumn = 1;
            } else if ((b & 0xC0) != 0x80) {
                ++FScanColumn;
            }
        }
        nLine = FScanLine;
        nColumn = FScanColumn;
    }

    void SkipBlanks()
    {
        while (FPos < FText.size() &&
               (FText[FPos] == ' ' || FText[FPos] == '\t' || FText[FPos] == '\n' ||
                FText[FPos] == '\r'))
            ++FPos;
    }

    bool ReadValue(TJsonValue& out, int nDepth)
    {
        // The top value has depth 0 and each enclosing array or object adds one, so up to 65
        // nested levels are accepted.
        if (nDepth > kMaxDepth) return Fail("the values are nested too deeply");
        int nLine = 0, nColumn = 0;
        // The start is located before reading, because the Read functions move FPos past the
        // value.
        Locate(FPos, nLine, nColumn);
        bool bOk = true;
        // Callers have skipped blanks and made sure FPos is inside the text.
        const char c = FText[FPos];
        if (c == '{') {
            bOk = ReadObject(out, nDepth);
        } else if (c == '[') {
            bOk = ReadArray(out, nDepth);
        } else if (c == '"') {
            std::string s;
            bOk = ReadString(s);
            // Assigned even when ReadString failed; bOk still carries the failure.
            out = TJsonValue(std::move(s));
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            bOk = ReadNumber(out);
        } else if (ReadWord("true")) {
            out = TJsonValue(true);
        } else if (ReadWord("false")) {
            out = TJsonValue(false);
        } else if (ReadWord("null")) {
            out = TJsonValue();
        } else {
            return Fail("a value was expected");
        }
        // Set after the Read functions have assigned out, since that assignment copies the fresh
        // value's zero Line and Column.
        out.Line = nLine;
        out.Column = nColumn;
        return bOk;
    }

    bool ReadWord(std::string_view w)
    {
        if (FText.substr(FPos, w.size()) != w) return false;
        const std::size_t nEnd = FPos + w.size();
        // A letter or digit right after the word means a longer word, so trueish is no value while
        // true followed by a comma is.
        if (nEnd < FText.size() && std::isalnum(static_cast<unsigned char>(FText[nEnd])))
            return false;
        FPos = nEnd;
        return true;
    }

    bool ReadObject(TJsonValue& out, int nDepth)
    {
        ++FPos; // {
        out = TJsonValue::Object();
        SkipBlanks();
        if (FPos < FText.size() && FText[FPos] == '}') {
            ++FPos;
            return true;
        }
        for (;;) {
            SkipBlanks();
            if (FPos >= FText.size() || FText[FPos] != '"') return Fail("a key in quotes was expected");
            const std::size_t nKeyPos = FPos;
            std::string sKey;
            if (!ReadString(sKey)) return false;
            // A key given twice is refused, and the error is reported at the second key's opening
            // quote.
            if (out.Find(sKey)) return FailAt(nKeyPos, "the key \"" + sKey + "\" is given twice");
            SkipBlanks();
            if (FPos >= FText.size() || FText[FPos] != ':') return Fail("':' was expected");
            ++FPos;
            SkipBlanks();
            if (FPos >= FText.size()) return Fail("a value was expected");
            TJsonValue v;
            if (!ReadValue(v, nDepth + 1)) return false;
            // Set appends here, since the key was just found absent.
            out.Set(sKey, std::move(v));
            SkipBlanks();
            // After a comma the loop expects a key again, so a trailing comma before } fails as a
            // missing key.
            if (FPos < FText.size() && FText[FPos] == ',') {
                ++FPos;
                continue;
            }
            if (FPos < FText.size() && FText[FPos] == '}') {
                ++FPos;
                return true;
            }
            return Fail("',' or '}' was expected");
        }
    }

    bool ReadArray(TJsonValue& out, int nDepth)
    {
        ++FPos; // [
        out = TJsonValue(TJsonArray());
        SkipBlanks();
        if (FPos < FText.size() && FText[FPos] == ']') {
            ++FPos;
            return true;
        }
        for (;;) {
            SkipBlanks();
            // A trailing comma before ] reaches ReadValue and fails there with "a value was
            // expected".
            if (FPos >= FText.size()) return Fail("a value was expected");
            TJsonValue v;
            if (!ReadValue(v, nDepth + 1)) return false;
            out.Append(std::move(v));
            SkipBlanks();
            if (FPos < FText.size() && FText[FPos] == ',') {
                ++FPos;
                continue;
            }
            if (FPos < FText.size() && FText[FPos] == ']') {
                ++FPos;
                return true;
            }
            return Fail("',' or ']' was expected");
        }
    }

    bool ReadHex4(unsigned& n)
    {
        // Length is checked before any digit is read. On a non-hex digit FPos stays at the first
        // of the four.
        if (FPos + 4 > FText.size()) return Fail("four hexadecimal digits were expected");
        n = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = FText[FPos + static_cast<std::size_t>(i)];
            n <<= 4;
            if (c >= '0' && c <= '9')
                n |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                n |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                n |= static_cast<unsigned>(c - 'A' + 10);
            else
                return Fail("four hexadecimal digits were expected");
        }
        FPos += 4;
        return true;
    }

    bool ReadString(std::string& s)
    {
        // nStart is the opening quote, where an unclosed text is reported.
        const std::size_t nStart = FPos++;
        for (;;) {
            if (FPos >= FText.size()) return FailAt(nStart, "the text in quotes is not closed");
            const char c = FText[FPos];
            if (c == '"') {
                ++FPos;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail("a control character stands unescaped in a text");
            if (c != '\\') {
                s += c;
                ++FPos;
                continue;
            }
            if (++FPos >= FText.size()) return FailAt(nStart, "the text in quotes is not closed");
            const char e = FText[FPos++];
            switch (e) {
            case '"': s += '"'; break;
            case '\\': s += '\\'; break;
            case '/': s += '/'; break;
            case 'b': s += '\b'; break;
            case 'f': s += '\f'; break;
            case 'n': s += '\n'; break;
            case 'r': s += '\r'; break;
            case 't': s += '\t'; break;
            case 'u': {
                // Surrogate errors are reported at the backslash, two bytes before the position
                // after the u.
                const std::size_t nEscape = FPos - 2;
                unsigned n = 0;
                if (!ReadHex4(n)) return false;
                char32_t cp = n;
                if (n >= 0xD800 && n <= 0xDBFF) {
                    unsigned lo = 0;
                    if (FText.substr(FPos, 2) != "\\u") return FailAt(nEscape, "a lone surrogate");
                    FPos += 2;
                    if (!ReadHex4(lo)) return false;
                    if (lo < 0xDC00 || lo > 0xDFFF) return FailAt(nEscape, "a lone surrogate");
                    cp = 0x10000 + ((n - 0xD800) << 10) + (lo - 0xDC00);
                } else if (n >= 0xDC00 && n <= 0xDFFF) {
                    return FailAt(nEscape, "a lone surrogate");
                }
                s += CodePointsToUtf8(std::u32string(1, cp));
                break;
            }
            default: return FailAt(FPos - 2, std::string("unknown escape \\") + e);
            }
        }
    }

    bool ReadNumber(TJsonValue& out)
    {
        const std::size_t nStart = FPos;
        auto digits = [&] {
            const std::size_t n = FPos;
            while (FPos < FText.size() && FText[FPos] >= '0' && FText[FPos] <= '9')
                ++FPos;
            return FPos > n;
        };
        if (FText[FPos] == '-') ++FPos;
        // A leading 0 is taken alone, and a digit after it is caught by the check that follows, so
        // 01 fails.
        if (FPos < FText.size() && FText[FPos] == '0')
            ++FPos;
        else if (!digits())
            return FailAt(nStart, "not a number");
        if (FPos < FText.size() && FText[FPos] == '.') {
            ++FPos;
            if (!digits()) return FailAt(nStart, "not a number");
        }
        if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
            ++FPos;
            if (FPos < FText.size() && (FText[FPos] == '+' || FText[FPos] == '-')) ++FPos;
            if (!digits()) return FailAt(nStart, "not a number");
        }
        // A letter, digit or dot right after the number, as in 1.5.2 or 12abc, fails the whole
        // number.
        if (FPos < FText.size() && (std::isalnum(static_cast<unsigned char>(FText[FPos])) ||
                                    FText[FPos] == '.'))
            return FailAt(nStart, "not a number");
        double d = 0;
        const char* first = FText.data() + nStart;
        // The span has already passed the grammar checks. A value beyond the double range, such as
        // 1e400, is reported as out of range.
        auto r = std::from_chars(first, FText.data() + FPos, d);
        if (r.ec == std::errc::result_out_of_range)
            return FailAt(nStart, "the number is out of range");
        // The conversion must consume the whole checked span.
        if (r.ec != std::errc() || r.ptr != FText.data() + FPos) {
            return FailAt(nStart, "not a number");
        }
        out = TJsonValue(d);
        return true;
    }

    std::string_view FText;
    // Byte offset of the next unread character.
    std::size_t FPos = 0;
    // FScanPos, FScanLine and FScanColumn cache the last position Locate reached, with its line
    // and column.
    std::size_t FScanPos = 0;
    int FScanLine = 1;
    int FScanColumn = 1;
};

} // namespace

bool ReadJson(std::string_view sText, TJsonValue& out, std::string& sError)
{
    // Uses a fresh reader for each call. When false is returned, out may already be partly filled.
    TJsonReader r(sText);
    if (!r.ReadDocument(out)) {
        sError = r.Error;
        return false;
    }
    return true;
}

} // namespace ff
