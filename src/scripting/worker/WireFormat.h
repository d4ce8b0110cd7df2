// The byte form of the messages between the program and its script worker: little-endian
// numbers and length-prefixed byte strings, read back with every length checked against what is
// left, so that a damaged or hostile message fails to read instead of reading past its end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ff {

class TWireWriter
{
public:
    void U8(std::uint8_t v) { FBytes.push_back(static_cast<char>(v)); }
    void Bool(bool b) { U8(b ? 1 : 0); }
    void U32(std::uint32_t v);
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void U64(std::uint64_t v);
    void F64(double d);
    void Str(std::string_view s);

    const std::string& Bytes() const { return FBytes; }
    std::string& Bytes() { return FBytes; }

private:
    std::string FBytes;
};

class TWireReader
{
public:
    explicit TWireReader(std::string_view bytes) : FBytes(bytes) {}

    std::uint8_t U8();
    bool Bool() { return U8() != 0; }
    std::uint32_t U32();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::uint64_t U64();
    double F64();
    std::string Str();
    // A count of items of at least nMinBytes each: fails when fewer bytes than that are left.
    bool Count(std::uint32_t& n, std::size_t nMinBytes);

    bool Failed() const { return FFailed; }
    void Fail() { FFailed = true; }
    bool AtEnd() const { return FPos == FBytes.size(); }
    std::size_t Remaining() const { return FBytes.size() - FPos; }

private:
    bool Take(void* p, std::size_t n);

    std::string_view FBytes;
    std::size_t FPos = 0;
    bool FFailed = false;
};

} // namespace ff
