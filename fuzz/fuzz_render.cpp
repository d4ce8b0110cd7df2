// Sheet definitions from untrusted bytes, drawn: whatever loads draws every page, in the
// designer (selected, with handles) and as a filled-in sheet on screen and in print, through
// the recording device, without undefined behaviour, however large or odd its numbers.
#include "model/ClassCharSheet.h"
#include "rendering/RecordingDevice.h"
#include "support/MessageSink.h"
#include "support/streams/ByteStream.h"

#include <cstdint>
#include <string>

namespace {

class TSilentSink : public ff::TMessageSink
{
public:
    void ShowMessage(const std::string&) override {}
};

void DrawEveryPage(ff::TCharacterSheet& sheet, double dDpi)
{
    for (size_t i = 0; i < sheet.Pages.size(); ++i) {
        sheet.CurrentPage = static_cast<std::int32_t>(i);
        ff::test::TRecordingDevice dev;
        dev.Dpi = dDpi;
        sheet.Draw(dev);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static TSilentSink sink;
    ff::SetMessageSink(&sink);
    ff::TCharacterSheet sheet;
    sheet.DesignMode = true;
    ff::TMemoryStream in(std::string(reinterpret_cast<const char*>(data), size));
    if (!sheet.LoadFromStream(in)) return 0;

    sheet.SelectAllGlobal(true);
    DrawEveryPage(sheet, 96);
    sheet.SelectAllGlobal(false);
    sheet.DesignMode = false;
    sheet.ShowFields = true;
    DrawEveryPage(sheet, 96);
    sheet.PrintMode = true;
    DrawEveryPage(sheet, 600);
    return 0;
}
