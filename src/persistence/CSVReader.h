// Parses a CSV file into column names and rows of cells, the way sheet authors' spreadsheets
// have always been read: quotes group commas, CR LF ends a line, ';' starts a comment line.
// A file without any CR outside quotes ends its lines at LF. A file that is valid UTF-8 (with
// or without a byte-order mark) is read as UTF-8, any other as Windows-1252; cells are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ff {

class TCSVReader
{
public:
    std::vector<std::string> ColNames;
    std::vector<std::vector<std::string>> cells;
    std::int32_t Cols = 0; // the largest field count of any data row
    std::int32_t Rows = 0;

    // Parses the file when it can be read; false otherwise (nothing changes then).
    bool Load(const std::string& sFile);
    // The same over bytes already in memory.
    void LoadFromBytes(std::string_view bytes);
    // One logical line, as the header or as a new data row.
    void ParseLine(std::string_view s, bool bFieldNames);
};

} // namespace ff
