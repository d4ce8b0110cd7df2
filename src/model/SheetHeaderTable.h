// The one description of a sheet's stored scalar fields (its header, and the list of data
// store files stored after the pages). TCharacterSheet derives from TCSSheetHeader; the file
// reader and writer, taking over a loaded document and `folioforge-cli info` read
// kSheetHeaderFields. A member without its row fails to compile.
#pragma once

#include "model/FieldValue.h"

#include <cstdint>
#include <string>
#include <variant>

namespace ff {

// In the order of the sheet record.
struct TCSSheetHeader
{
    std::string Author;
    std::string Description;
    std::int32_t Revision = 0;
    double Width = 8.5; // inches
    double Height = 11.0;
    std::int32_t SizeUnit = 0; // 0 inches, 1 millimetres
    bool GridVisible = true;
    double GridSize = 0.125;
    bool GridSnap = true;
    double MarginSize = 0.5;
    double WidthUserEntered = 8.5;
    double HeightUserEntered = 11.0;
    double GridSizeUserEntered = 0.125;
    double MarginSizeUserEntered = 0.5;
    std::string Script;
    std::string IncludedScript;
    std::string ExternalScriptFiles; // one path per line
    std::string EventOnLoad;
    std::string EventOnUpdate;
    std::string EventOnPostUpdate;
    std::string EventOnSaveData;
    std::string DataStoreFiles; // CSV paths, one per line
};

enum TSheetFieldFlag : unsigned {
    sfFinite = 1u << 0,     // a file must hold it as a finite number
    sfAfterPages = 1u << 1, // stored after the pages, not in the header
};

template <class T> using TSheetMember = T TCSSheetHeader::*;
using TSheetFieldMember = std::variant<TSheetMember<std::int32_t>, TSheetMember<bool>,
                                       TSheetMember<double>, TSheetMember<std::string>>;

struct TSheetField
{
    const char* Name;    // the member's name, also the key `info` prints
    const char* Caption; // in messages: "page width"
    TFieldType Type;
    unsigned Flags;
    TSheetFieldMember Member;
    int ReservedAfter = 0; // reserved Integers that follow it in the sheet record
};

inline constexpr TSheetField kSheetHeaderFields[] = {
    // clang-format off
    {"Author", "author", TFieldType::String, 0, &TCSSheetHeader::Author},
    {"Description", "description", TFieldType::String, 0, &TCSSheetHeader::Description},
    {"Revision", "revision", TFieldType::Integer, 0, &TCSSheetHeader::Revision},
    {"Width", "page width", TFieldType::Double, sfFinite, &TCSSheetHeader::Width},
    {"Height", "page height", TFieldType::Double, sfFinite, &TCSSheetHeader::Height},
    {"SizeUnit", "size unit", TFieldType::Integer, 0, &TCSSheetHeader::SizeUnit},
    {"GridVisible", "grid visibility", TFieldType::Boolean, 0, &TCSSheetHeader::GridVisible},
    {"GridSize", "grid size", TFieldType::Double, sfFinite, &TCSSheetHeader::GridSize},
    {"GridSnap", "grid snapping", TFieldType::Boolean, 0, &TCSSheetHeader::GridSnap},
    {"MarginSize", "margin size", TFieldType::Double, sfFinite, &TCSSheetHeader::MarginSize},
    {"WidthUserEntered", "page width as typed", TFieldType::Double, sfFinite, &TCSSheetHeader::WidthUserEntered},
    {"HeightUserEntered", "page height as typed", TFieldType::Double, sfFinite, &TCSSheetHeader::HeightUserEntered},
    {"GridSizeUserEntered", "grid size as typed", TFieldType::Double, sfFinite, &TCSSheetHeader::GridSizeUserEntered},
    {"MarginSizeUserEntered", "margin size as typed", TFieldType::Double, sfFinite, &TCSSheetHeader::MarginSizeUserEntered, 4},
    {"Script", "sheet script", TFieldType::String, 0, &TCSSheetHeader::Script},
    {"IncludedScript", "included script files", TFieldType::String, 0, &TCSSheetHeader::IncludedScript},
    {"ExternalScriptFiles", "list of script files", TFieldType::String, 0, &TCSSheetHeader::ExternalScriptFiles},
    {"EventOnLoad", "on-load event", TFieldType::String, 0, &TCSSheetHeader::EventOnLoad},
    {"EventOnUpdate", "on-update event", TFieldType::String, 0, &TCSSheetHeader::EventOnUpdate},
    {"EventOnPostUpdate", "after-update event", TFieldType::String, 0, &TCSSheetHeader::EventOnPostUpdate},
    {"EventOnSaveData", "on-save event", TFieldType::String, 0, &TCSSheetHeader::EventOnSaveData},
    {"DataStoreFiles", "list of data store files", TFieldType::String, sfAfterPages, &TCSSheetHeader::DataStoreFiles},
    // clang-format on
};

namespace detail {
consteval bool SheetFieldsConsistent()
{
    constexpr TFieldType kTypes[] = {TFieldType::Integer, TFieldType::Boolean, TFieldType::Double,
                                     TFieldType::String};
    for (std::size_t i = 0; i < std::size(kSheetHeaderFields); ++i) {
        const TSheetField& f = kSheetHeaderFields[i];
        if (kTypes[f.Member.index()] != f.Type) return false;
        for (std::size_t j = i + 1; j < std::size(kSheetHeaderFields); ++j)
            if (f.Member == kSheetHeaderFields[j].Member) return false;
    }
    return std::size(kSheetHeaderFields) == AggregateMemberCount<TCSSheetHeader>();
}
} // namespace detail

static_assert(
    detail::SheetFieldsConsistent(),
    "kSheetHeaderFields must describe every member of TCSSheetHeader once, with its type");

} // namespace ff
