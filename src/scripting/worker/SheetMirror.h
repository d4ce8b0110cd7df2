// What one side of the script worker's pipe last told the other about a sheet, so that each
// message carries only what changed since: the objects' attributes field by field, the lists,
// the data stores, the pages' print flags and the header. The program and the worker each keep
// one per sheet; the first message after a start (or any change of the pages' make-up) carries
// the whole sheet.
#pragma once

#include "model/ClassCSObject.h"
#include "model/SheetHeaderTable.h"

#include <memory>
#include <string>
#include <vector>

namespace ff {

class TCharacterSheet;
class TWireReader;
class TWireWriter;

class TSheetMirror
{
public:
    TSheetMirror();
    ~TSheetMirror();
    TSheetMirror(const TSheetMirror&) = delete;
    TSheetMirror& operator=(const TSheetMirror&) = delete;

    // Forgets everything: the next WriteChanges sends the whole sheet.
    void Reset();
    bool Known() const { return FKnown; }

    // Writes what differs between sh and the mirror (the whole sheet when the mirror knows
    // nothing or the pages' objects are not the same ones) and takes it into the mirror.
    void WriteChanges(const TCharacterSheet& sh, TWireWriter& w);

    // What a message may change. The program takes only what scripts can change (objects'
    // attributes, lists, data stores) from its worker; the worker takes everything.
    struct TAccept
    {
        bool bWholeSheet = true;
        bool bHeader = true;
    };
    // Applies a message of the other side's WriteChanges to sh and takes it into the mirror,
    // so that it is not sent back. False with the reason when the message does not read or
    // asks for more than accept allows; sh may then be partly changed and the mirror is reset.
    bool ReadChanges(TCharacterSheet& sh, TWireReader& r, const TAccept& accept, std::string& sError);

    // Objects whose attributes one message may carry at most, and the largest image.
    static constexpr std::uint32_t kMaxObjects = 1u << 20;

private:
    struct TPageState
    {
        std::string Name;
        bool Print = true;
        std::size_t Objects = 0;
    };
    struct TStoreState
    {
        std::string Name;
        std::int32_t Rows = 0, Cols = 0;
    };

    bool HeaderDiffers(const TCharacterSheet& sh) const;
    void TakeHeader(const TCharacterSheet& sh);
    void TakeLists(const TCharacterSheet& sh);
    void TakeStores(const TCharacterSheet& sh);
    void TakeWhole(const TCharacterSheet& sh, const std::vector<TCSObject*>& objs);
    void WriteWhole(const TCharacterSheet& sh, const std::vector<TCSObject*>& objs, TWireWriter& w);
    bool ReadWhole(TCharacterSheet& sh, TWireReader& r, std::string& sError);
    bool ReadPartial(TCharacterSheet& sh, TWireReader& r, const TAccept& accept,
                     std::string& sError);

    bool FKnown = false;
    TCSSheetHeader FHeader;
    bool FDesignMode = false, FDebugMode = false;
    std::vector<std::string> FListNames, FListItems;
    std::vector<TPageState> FPages;
    std::vector<TStoreState> FStores;
    // The objects in AllObjects order as this side has them, and a copy of what the other
    // side knows of each.
    std::vector<const TCSObject*> FObjects;
    std::vector<std::unique_ptr<TCSObject>> FShadows;
};

} // namespace ff
