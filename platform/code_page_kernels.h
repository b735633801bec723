#pragma once

// The vector kernels of the OEM <-> ANSI conversion, included by
// platform/code_page.cpp alone: everything here has internal linkage.
//
// Why they exist: opening a translation file unscrambles and converts every
// byte of it (up to 6.5 MiB), and the byte-by-byte table walk was most of
// the reader's time. Each kernel gives exactly what the table gives (the
// tests hold every one of them to it, byte for byte); the table stays the
// one definition, and the only path on processors without these units.
//
// Both directions exploit that the texts are mostly ASCII and Russian
// letters, which both pages hold in the same order, so a block of such
// bytes converts by arithmetic. A block holding any other byte goes through
// the table: a 16-way nibble lookup on AVX2, byte by byte otherwise.
//
// The OEM -> ANSI kernels optionally stop at the first byte that
// unscrambles to zero (the end of a stored text), so that the reader finds
// a text's end in the same pass that converts it.

#include <QtGlobal>
#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define KMD_HAVE_AVX2_KERNEL 1
#endif

namespace {

using Table = std::array<std::uint8_t, 256>;

// The reference: byte by byte through the table. With StopAtZero it stops
// at the first byte that unscrambles to zero and returns its position.
template <bool StopAtZero>
qsizetype OemToAnsiByTable(const Table& table, const char* from, char* to, qsizetype n, std::uint8_t mask) {
  for (qsizetype i = 0; i < n; ++i) {
    const std::uint8_t b = std::uint8_t(from[i]) ^ mask;
    if (StopAtZero && b == 0) return i;
    to[i] = char(table[b]);
  }
  return n;
}

void AnsiToOemByTable(const Table& table, const char* from, char* to, qsizetype n, std::uint8_t mask) {
  for (qsizetype i = 0; i < n; ++i) to[i] = char(table[std::uint8_t(from[i])] ^ mask);
}

#if defined(__SSE2__)
// OEM 00-7F stay, 80-AF (А-Я, а-п) move up by 0x40, E0-EF (р-я) up by 0x10.
// `shifted`: the table says so (checked once by the caller); without it
// every block goes through the table.
template <bool StopAtZero>
qsizetype OemToAnsiSse2(const Table& table, bool shifted, const char* from, char* to, qsizetype n,
                        std::uint8_t mask) {
  const __m128i key = _mm_set1_epi8(char(mask));
  const __m128i bias = _mm_set1_epi8(char(0x80));
  const __m128i zero = _mm_setzero_si128();
  qsizetype i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)), key);
    if (StopAtZero && _mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)) != 0)
      return i + OemToAnsiByTable<true>(table, from + i, to + i, 16, mask);
    // Biased by 0x80 the bytes compare as signed: ASCII below 0, 80-AF at
    // 00-2F, E0-EF at 60-6F.
    const __m128i s = _mm_xor_si128(v, bias);
    const __m128i ascii = _mm_cmplt_epi8(s, zero);
    const __m128i low = _mm_andnot_si128(ascii, _mm_cmplt_epi8(s, _mm_set1_epi8(0x30)));
    const __m128i high = _mm_and_si128(_mm_cmpgt_epi8(s, _mm_set1_epi8(0x5F)), _mm_cmplt_epi8(s, _mm_set1_epi8(0x70)));
    if (!shifted || _mm_movemask_epi8(_mm_or_si128(ascii, _mm_or_si128(low, high))) != 0xFFFF) {
      OemToAnsiByTable<false>(table, from + i, to + i, 16, mask);
      continue;
    }
    const __m128i add = _mm_or_si128(_mm_and_si128(low, _mm_set1_epi8(0x40)), _mm_and_si128(high, _mm_set1_epi8(0x10)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_add_epi8(v, add));
  }
  return i + OemToAnsiByTable<StopAtZero>(table, from + i, to + i, n - i, mask);
}

// ANSI 00-7F stay, C0-EF (А-Я, а-п) move down by 0x40, F0-FF (р-я) down by
// 0x10; the result is XORed with mask.
void AnsiToOemSse2(const Table& table, bool shifted, const char* from, char* to, qsizetype n, std::uint8_t mask) {
  const __m128i key = _mm_set1_epi8(char(mask));
  const __m128i bias = _mm_set1_epi8(char(0x80));
  qsizetype i = 0;
  for (; shifted && i + 16 <= n; i += 16) {
    // Biased by 0x80: ASCII below 0, C0-EF at 40-6F, F0-FF at 70-7F.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i s = _mm_xor_si128(v, bias);
    const __m128i ascii = _mm_cmplt_epi8(s, _mm_setzero_si128());
    const __m128i letter = _mm_cmpgt_epi8(s, _mm_set1_epi8(0x3F));
    if (_mm_movemask_epi8(_mm_or_si128(ascii, letter)) != 0xFFFF) {
      AnsiToOemByTable(table, from + i, to + i, 16, mask);
      continue;
    }
    const __m128i late = _mm_cmpgt_epi8(s, _mm_set1_epi8(0x6F));
    const __m128i sub = _mm_or_si128(_mm_and_si128(_mm_andnot_si128(late, letter), _mm_set1_epi8(0x40)),
                                     _mm_and_si128(late, _mm_set1_epi8(0x10)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_xor_si128(_mm_sub_epi8(v, sub), key));
  }
  AnsiToOemByTable(table, from + i, to + i, n - i, mask);
}
#endif

#if defined(KMD_HAVE_AVX2_KERNEL)
// The whole table as a lookup on 32 bytes at once: row r (high nibble r)
// answers only for the bytes whose index, XORed with r << 4 and raised by
// 0x70 with saturation, stays below 0x80; every other byte's index has its
// top bit set, for which the shuffle gives zero.
// Kept out of line: inlined, it crowds the registers of the arithmetic path.
__attribute__((target("avx2"), noinline)) __m256i LookUp32(const Table& table, __m256i v) {
  __m256i result = _mm256_setzero_si256();
  const __m256i raise = _mm256_set1_epi8(0x70);
  for (int row = 0; row < 16; ++row) {
    const __m256i entries =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data() + 16 * row)));
    const __m256i index = _mm256_adds_epu8(_mm256_xor_si256(v, _mm256_set1_epi8(char(row << 4))), raise);
    result = _mm256_or_si256(result, _mm256_shuffle_epi8(entries, index));
  }
  return result;
}

// The byte that each high nibble's 16 bytes are moved by, where the table
// moves them all alike by an amount below 0x80; 0x80 marks a nibble whose
// bytes the table does not (the kernel looks those up).
using NibbleShifts = std::array<std::uint8_t, 16>;

NibbleShifts ShiftsOf(const Table& table) {
  NibbleShifts shifts{};
  for (int high = 0; high < 16; ++high) {
    const std::uint8_t shift = std::uint8_t(table[high << 4] - (high << 4));
    bool alike = shift < 0x80;
    for (int low = 0; low < 16 && alike; ++low) {
      const int b = high << 4 | low;
      alike = table[b] == std::uint8_t(b + shift);
    }
    shifts[high] = alike ? shift : 0x80;
  }
  return shifts;
}

// 32 bytes at a time: each byte's shift comes from its high nibble in one
// shuffle, so a block of ASCII and Russian letters costs a dozen
// instructions; a block with any other byte is looked up whole.
template <bool StopAtZero>
__attribute__((target("avx2"))) qsizetype OemToAnsiAvx2(const Table& table, const NibbleShifts& shifts, bool shifted,
                                                        const char* from, char* to, qsizetype n, std::uint8_t mask) {
  const __m256i key = _mm256_set1_epi8(char(mask));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i byNibble =
      _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(shifts.data())));
  qsizetype i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i v = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i)), key);
    if (StopAtZero && _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, zero)) != 0)
      return i + OemToAnsiByTable<true>(table, from + i, to + i, 32, mask);
    const __m256i shift = _mm256_shuffle_epi8(byNibble, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
    const __m256i out = _mm256_movemask_epi8(shift) == 0 ? _mm256_add_epi8(v, shift) : LookUp32(table, v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), out);
  }
  return i + OemToAnsiSse2<StopAtZero>(table, shifted, from + i, to + i, n - i, mask);
}

bool HaveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}

// 64 bytes at a time through the whole table: a byte permute over two
// registers looks up the index's low seven bits in one half of the table.
// Where the table keeps 00-7F as they are (`lowerStays`, checked once by the
// caller), only the bytes with the top bit set are looked up, in the upper
// half, the others kept by the permute's mask: one permute a block. Else two
// permutes, one per half, the top bit picking. No block takes another path;
// the last, short block is loaded and stored under a mask.
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline __m512i LookUp64(
    bool lowerStays, __m512i v, __m512i quarter0, __m512i quarter1, __m512i quarter2, __m512i quarter3) {
  const __mmask64 top = _mm512_movepi8_mask(v);
  if (lowerStays) return _mm512_mask2_permutex2var_epi8(quarter2, v, top, quarter3);
  const __m512i lower = _mm512_permutex2var_epi8(quarter0, v, quarter1);
  const __m512i upper = _mm512_permutex2var_epi8(quarter2, v, quarter3);
  return _mm512_mask_blend_epi8(top, lower, upper);
}

// The bytes of `part` (a mask of the block's bytes) from `from` to `to`, the
// block's first byte at i. Returns the text's end when it lies in the block
// (a byte that unscrambles to zero, with StopAtZero), else -1.
template <bool StopAtZero>
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline qsizetype OemToAnsiPart64(
    bool lowerStays, const char* from, char* to, qsizetype i, __mmask64 part, __m512i key, __m512i quarter0,
    __m512i quarter1, __m512i quarter2, __m512i quarter3) {
  const __m512i v = _mm512_xor_si512(_mm512_maskz_loadu_epi8(part, from + i), key);
  const __m512i out = LookUp64(lowerStays, v, quarter0, quarter1, quarter2, quarter3);
  if (StopAtZero) {
    if (const __mmask64 zero = _mm512_mask_testn_epi8_mask(part, v, v)) {
      const int end = __builtin_ctzll(zero);
      _mm512_mask_storeu_epi8(to + i, (__mmask64(1) << end) - 1, out);
      return i + end;
    }
  }
  _mm512_mask_storeu_epi8(to + i, part, out);
  return -1;
}

// The bytes before the first 64-byte boundary of the target and the last,
// short block go through a mask, so that every full block is stored
// aligned: a store across two cache lines costs twice, and the reader
// converts its texts in place at any offset.
template <bool StopAtZero>
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) qsizetype OemToAnsiAvx512(const Table& table, bool lowerStays,
                                                                             const char* from, char* to, qsizetype n,
                                                                             std::uint8_t mask) {
  const __m512i key = _mm512_set1_epi8(char(mask));
  const __m512i quarter0 = _mm512_loadu_si512(table.data());
  const __m512i quarter1 = _mm512_loadu_si512(table.data() + 64);
  const __m512i quarter2 = _mm512_loadu_si512(table.data() + 128);
  const __m512i quarter3 = _mm512_loadu_si512(table.data() + 192);
  qsizetype i = qMin(n, qsizetype(-reinterpret_cast<std::uintptr_t>(to) & 63));
  if (i > 0) {
    const qsizetype end = OemToAnsiPart64<StopAtZero>(lowerStays, from, to, 0, (__mmask64(1) << i) - 1, key,
                                                      quarter0, quarter1, quarter2, quarter3);
    if (end >= 0) return end;
  }
  for (; i + 64 <= n; i += 64) {
    const __m512i v = _mm512_xor_si512(_mm512_loadu_si512(from + i), key);
    const __m512i out = LookUp64(lowerStays, v, quarter0, quarter1, quarter2, quarter3);
    if (StopAtZero) {
      if (const __mmask64 zero = _mm512_testn_epi8_mask(v, v)) {
        const int end = __builtin_ctzll(zero);
        _mm512_mask_storeu_epi8(to + i, (__mmask64(1) << end) - 1, out);
        return i + end;
      }
    }
    _mm512_store_si512(to + i, out);
  }
  if (i < n) {
    const qsizetype end = OemToAnsiPart64<StopAtZero>(lowerStays, from, to, i, (__mmask64(1) << (n - i)) - 1, key,
                                                      quarter0, quarter1, quarter2, quarter3);
    if (end >= 0) return end;
  }
  return n;
}

bool HaveAvx512Vbmi() {
  static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                           __builtin_cpu_supports("avx512vbmi");
  return have;
}
#endif

}  // namespace
