// Names bound once instead of looked up on every evaluation: an engine's owner (the sheet) binds
// each name of a compiled sequence to what it reads, and says through a generation number when
// those bindings may no longer hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ff {

class TToken;

// What one name of a compiled sequence reads.
struct TNameBinding
{
    // Fills tVal (a fresh variable token) with the name's value exactly as the owner's variable
    // lookup would, and returns true; false fails the evaluation as an unknown name does.
    using TReadFn = bool (*)(const void* pSource, int nSelector, TToken& tVal);
    TReadFn Read = nullptr;
    const void* Source = nullptr;
    int Selector = 0;
    // When set, a text of 1 to 9 decimal digits here is the name's value as that number, so the
    // common case of a field holding a whole number needs no call.
    const std::string* DigitsText = nullptr;
};

class TNameBinder
{
public:
    virtual ~TNameBinder() = default;

    // Binds sName into b and returns true, or returns false to leave the name to the variable
    // lookup on every evaluation.
    virtual bool BindName(std::string_view sName, TNameBinding& b) = 0;

    // Changes whenever a binding handed out before may no longer hold. The numbers come from
    // one sequence for the whole process, so that no two binders ever show the same one.
    std::uint64_t BindingGeneration() const { return FGeneration; }
    void InvalidateBindings() const { FGeneration = NextBindingGeneration(); }

private:
    static std::uint64_t NextBindingGeneration();
    mutable std::uint64_t FGeneration = NextBindingGeneration();
};

} // namespace ff
