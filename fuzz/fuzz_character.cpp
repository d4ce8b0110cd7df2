// Character files from untrusted bytes: loading never crashes, hangs or allocates without bound,
// a refused file leaves the open sheet untouched, and whatever loads saves, reloads and saves
// again to the same bytes.
#include "model/ClassCharSheet.h"
#include "support/MessageSink.h"
#include "support/streams/ByteStream.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class TSilentSink : public ff::TMessageSink
{
public:
    void ShowMessage(const std::string&) override {}
};

// A viewer sheet whose definition folder holds nothing, so only the embedded copy is read.
void Prepare(ff::TCharacterSheet& sheet)
{
    sheet.DesignMode = false;
    sheet.DefinitionRootDirectory = "/nonexistent-folioforge-fuzz";
}

std::string Save(ff::TCharacterSheet& sheet)
{
    ff::TMemoryStream ms;
    if (!sheet.SaveDataToStream(ms)) std::abort();
    return ms.Bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static TSilentSink sink;
    ff::SetMessageSink(&sink);
    ff::TCharacterSheet sheet;
    Prepare(sheet);
    sheet.Author = "untouched";
    ff::TMemoryStream in(std::string(reinterpret_cast<const char*>(data), size));
    if (!sheet.LoadDataFromStream(in, false)) {
        // A refused file leaves the open document as it was.
        if (sheet.Author != "untouched" || sheet.Pages.size() != 1 ||
            !sheet.Pages[0]->Objects.empty())
            std::abort();
        return 0;
    }
    std::string first = Save(sheet);
    ff::TCharacterSheet again;
    Prepare(again);
    ff::TMemoryStream ms(first);
    if (!again.LoadDataFromStream(ms, false)) std::abort();
    if (Save(again) != first) std::abort();
    return 0;
}
