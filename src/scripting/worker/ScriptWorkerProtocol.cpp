/*
 * Encodes and decodes the protocol's messages over TWireWriter and TWireReader, and frames them.
 * Each Write function and its Read partner must list the same fields in the same order, since
 * nothing on the wire names a field. CurrentWorkerSettings gathers the program's globals, and
 * ApplyWorkerSettings sets them in the worker.
 */
#include "scripting/worker/ScriptWorkerProtocol.h"

#include "expression/Dice.h"
#include "model/ClassCSObject.h"
#include "scripting/host/KELDScripterBase.h"
#include "scripting/host/ScriptLimits.h"
#include "scripting/worker/WireFormat.h"
#include "support/Numbers.h"

namespace ff {

TWorkerSettings CurrentWorkerSettings()
{
    TWorkerSettings s;
    s.TimeLimitMs = ScriptTimeLimitMs;
    s.BudgetMs = ScriptOperationBudgetMs;
    s.RandSeed = RandSeed;
    s.Dpi = CS_DPI;
    s.SelectedHandleColor = static_cast<std::uint32_t>(CSSelectedHandleColor);
    s.LockedHandleColor = static_cast<std::uint32_t>(CSLockedHandleColor);
    s.DecimalSeparator = static_cast<std::uint8_t>(DecimalSeparator);
    return s;
}

void ApplyWorkerSettings(const TWorkerSettings& s)
{
    // Limits of 0 or less become 1 ms, a DPI of 0 or less becomes 96 and a zero separator becomes
    // '.', so zero or damaged settings still leave usable values.
    ScriptTimeLimitMs = s.TimeLimitMs > 0 ? s.TimeLimitMs : 1;
    ScriptOperationBudgetMs = s.BudgetMs > 0 ? s.BudgetMs : 1;
    RandSeed = s.RandSeed;
    CS_DPI = s.Dpi > 0 ? s.Dpi : 96;
    CSSelectedHandleColor = static_cast<TColor>(s.SelectedHandleColor);
    CSLockedHandleColor = static_cast<TColor>(s.LockedHandleColor);
    DecimalSeparator = s.DecimalSeparator ? static_cast<char>(s.DecimalSeparator) : '.';
}

void WriteWorkerSettings(TWireWriter& w, const TWorkerSettings& s)
{
    w.I32(s.TimeLimitMs);
    w.I32(s.BudgetMs);
    w.U32(s.RandSeed);
    w.I32(s.Dpi);
    w.U32(s.SelectedHandleColor);
    w.U32(s.LockedHandleColor);
    w.U8(s.DecimalSeparator);
}

void ReadWorkerSettings(TWireReader& r, TWorkerSettings& s)
{
    s.TimeLimitMs = r.I32();
    s.BudgetMs = r.I32();
    s.RandSeed = r.U32();
    s.Dpi = r.I32();
    s.SelectedHandleColor = r.U32();
    s.LockedHandleColor = r.U32();
    s.DecimalSeparator = r.U8();
}

void WriteScriptOperation(TWireWriter& w, const TScriptOperation& op)
{
    w.I32(static_cast<std::int32_t>(op.Kind));
    w.Str(op.Code);
    w.Str(op.Context);
    w.I32(op.Object);
}

void ReadScriptOperation(TWireReader& r, TScriptOperation& op)
{
    const std::int32_t k = r.I32();
    // A kind outside UpdateFields..ButtonClick marks the reader failed. The value is still cast
    // and the other fields are read, and the caller checks Failed().
    if (k < static_cast<std::int32_t>(TScriptOperationKind::UpdateFields) ||
        k > static_cast<std::int32_t>(TScriptOperationKind::ButtonClick))
        r.Fail();
    op.Kind = static_cast<TScriptOperationKind>(k);
    op.Code = r.Str();
    op.Context = r.Str();
    op.Object = r.I32();
}

void WriteSyntaxResult(TWireWriter& w, const TSyntaxCheckResult& res)
{
    w.Bool(res.bOk);
    w.Str(res.Message);
    w.I32(res.Line);
    w.Str(res.LineText);
}

void ReadSyntaxResult(TWireReader& r, TSyntaxCheckResult& res)
{
    res.bOk = r.Bool();
    res.Message = r.Str();
    res.Line = r.I32();
    res.LineText = r.Str();
}

std::string MakeFrame(TWorkerFrame type, std::string_view payload)
{
    TWireWriter w;
    // The length counts the type byte plus the payload, so an empty payload gives length 1 and a
    // 5-byte frame, and a length of 0 is never valid.
    w.U32(static_cast<std::uint32_t>(payload.size() + 1));
    w.U8(static_cast<std::uint8_t>(type));
    w.Bytes().append(payload);
    return std::move(w.Bytes());
}

bool TFrameReader::Next(TWorkerFrame& type, std::string& payload)
{
    if (FDamaged) return false;
    // Fewer than 4 bytes: not even the length has arrived.
    if (FBuffer.size() - FPos < 4) return false;
    TWireReader r(std::string_view(FBuffer).substr(FPos, 4));
    const std::uint32_t n = r.U32();
    // A zero or oversized length marks the stream damaged for good; every later call returns false
    // at once.
    if (n == 0 || n > FMaxFrame) {
        FDamaged = true;
        return false;
    }
    // The rest of the frame has not arrived; nothing is consumed until it does.
    if (FBuffer.size() - FPos - 4 < n) return false;
    type = static_cast<TWorkerFrame>(static_cast<std::uint8_t>(FBuffer[FPos + 4]));
    payload.assign(FBuffer, FPos + 5, n - 1);
    FPos += 4 + n;
    // Drop what was read once it is a good part of the buffer.
    if (FPos > 65536 && FPos * 2 > FBuffer.size()) {
        FBuffer.erase(0, FPos);
        FPos = 0;
    }
    return true;
}

} // namespace ff
