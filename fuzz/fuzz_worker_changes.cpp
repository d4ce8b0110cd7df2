// What a script worker sends back, from untrusted bytes (a worker runs a stranger's scripts):
// the program's reading of the changes never crashes, hangs or reads past the message, and a
// refused message leaves the sheet's objects where they were.
#include "model/ClassCSField.h"
#include "model/ClassCharSheet.h"
#include "scripting/worker/SheetMirror.h"
#include "scripting/worker/WireFormat.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ff::TCharacterSheet program, worker;
    for (int i = 0; i < 3; ++i) {
        auto o = std::make_unique<ff::TCSEdit>();
        o->FFieldName = "F" + std::to_string(i);
        program.Pages[0]->Objects.push_back(std::move(o));
    }
    program.FieldNamesChanged();
    // Both sides know the sheet, as after a worker's start.
    ff::TSheetMirror programSide, workerSide;
    ff::TWireWriter w;
    programSide.WriteChanges(program, w);
    ff::TWireReader first(w.Bytes());
    std::string sError;
    if (!workerSide.ReadChanges(worker, first, {}, sError)) std::abort();

    const std::vector<ff::TCSObject*> before = program.AllObjects();
    ff::TWireReader r(std::string_view(reinterpret_cast<const char*>(data), size));
    programSide.ReadChanges(program, r, {false, false}, sError);
    if (program.AllObjects() != before) std::abort();
    return 0;
}
