// Little-endian bytes: the one place where a file's bytes become values and values become bytes.
//
// Two forms:
// - get16/getU16/get32/getU32 and put16/put32 on byte pointers, for readers that walk a buffer;
// - the field types le16, leu16, le32, leu32: a value stored as its little-endian bytes with an
//   alignment of 1. Byte-packed records (file layouts that are also the live game state) are
//   built from them, so a record is still its file's byte image, yet every field reads and
//   writes as an ordinary value and no misaligned int& can be formed.
//
// A field converts to its value type implicitly and takes assignments and compound assignments
// from any arithmetic value. Where a template needs one type (std::min(rec.troops, n)), convert
// the field first: std::min<int32_t>(rec.troops, n). Passing a field to printf is refused by the
// compiler's format check; pass its value.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace le {

// On a little-endian host the bytes are the value: one unaligned load or store (the byte-wise
// form is not always merged by the compiler, and these run in every record access).
inline constexpr bool kHostLittle = std::endian::native == std::endian::little;

inline uint16_t getU16(const void* p)
{
    if constexpr (kHostLittle) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    const auto* b = static_cast<const uint8_t*>(p);
    return uint16_t(b[0] | b[1] << 8);
}
inline int16_t get16(const void* p) { return int16_t(getU16(p)); }
inline uint32_t getU32(const void* p)
{
    if constexpr (kHostLittle) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    const auto* b = static_cast<const uint8_t*>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
inline int32_t get32(const void* p) { return int32_t(getU32(p)); }

inline void put16(void* p, uint32_t v)
{
    if constexpr (kHostLittle) {
        const uint16_t w = uint16_t(v);
        std::memcpy(p, &w, 2);
        return;
    }
    auto* b = static_cast<uint8_t*>(p);
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
}
inline void put32(void* p, uint32_t v)
{
    if constexpr (kHostLittle) {
        std::memcpy(p, &v, 4);
        return;
    }
    auto* b = static_cast<uint8_t*>(p);
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
    b[2] = uint8_t(v >> 16);
    b[3] = uint8_t(v >> 24);
}

// A value of type T kept as sizeof(T) little-endian bytes, alignment 1.
template <typename T>
class Field {
    static_assert(std::is_integral_v<T> && (sizeof(T) == 2 || sizeof(T) == 4));

public:
    Field() = default;
    constexpr Field(T v) : b_{} { set(v); }

    constexpr operator T() const
    {
        using U = std::make_unsigned_t<T>;
        U u = 0;
        for (unsigned i = 0; i < sizeof(T); ++i)
            u = U(u | U(U(b_[i]) << (8 * i)));
        return T(u);
    }
    template <typename V, typename = std::enable_if_t<std::is_arithmetic_v<V>>>
    constexpr Field& operator=(V v)
    {
        set(T(v));
        return *this;
    }

    template <typename V> constexpr Field& operator+=(V v) { return *this = T(*this) + v; }
    template <typename V> constexpr Field& operator-=(V v) { return *this = T(*this) - v; }
    template <typename V> constexpr Field& operator*=(V v) { return *this = T(*this) * v; }
    template <typename V> constexpr Field& operator/=(V v) { return *this = T(*this) / v; }
    template <typename V> constexpr Field& operator%=(V v) { return *this = T(*this) % v; }
    template <typename V> constexpr Field& operator&=(V v) { return *this = T(*this) & v; }
    template <typename V> constexpr Field& operator|=(V v) { return *this = T(*this) | v; }
    template <typename V> constexpr Field& operator^=(V v) { return *this = T(*this) ^ v; }
    template <typename V> constexpr Field& operator<<=(V v) { return *this = T(*this) << v; }
    template <typename V> constexpr Field& operator>>=(V v) { return *this = T(*this) >> v; }
    constexpr Field& operator++() { return *this += 1; }
    constexpr Field& operator--() { return *this -= 1; }
    constexpr T operator++(int)
    {
        const T old = *this;
        *this += 1;
        return old;
    }
    constexpr T operator--(int)
    {
        const T old = *this;
        *this -= 1;
        return old;
    }

private:
    constexpr void set(T v)
    {
        using U = std::make_unsigned_t<T>;
        const U u = U(v);
        for (unsigned i = 0; i < sizeof(T); ++i)
            b_[i] = uint8_t(u >> (8 * i));
    }
    uint8_t b_[sizeof(T)];
};

}  // namespace le

using le16 = le::Field<int16_t>;
using leu16 = le::Field<uint16_t>;
using le32 = le::Field<int32_t>;
using leu32 = le::Field<uint32_t>;

static_assert(sizeof(le16) == 2 && alignof(le16) == 1 && std::is_trivially_copyable_v<le16>);
static_assert(sizeof(le32) == 4 && alignof(le32) == 1 && std::is_trivially_copyable_v<le32>);
static_assert(std::is_trivially_default_constructible_v<le32>);
