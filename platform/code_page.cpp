#include "platform/code_page.h"
#include "platform/ansi_case.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

using Table = std::array<std::uint8_t, 256>;

// Unicode of the upper halves of both code pages (0x00-0x7F is ASCII in
// both), from the published charts. Undefined marks the one byte code page
// 1251 leaves undefined (0x98).
constexpr char16_t Undefined = 0xFFFF;

constexpr char16_t AnsiUpper[128] = {
    // 0x80
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    // 0x90
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    Undefined, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    // 0xA0
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    // 0xB0
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0-0xFF: А..я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

constexpr char16_t OemUpper[128] = {
    // 0x80-0x9F: А..Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // 0xA0-0xAF: а..п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    // 0xB0-0xDF: shades, box drawing, blocks
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0-0xEF: р..я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    // 0xF0
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// Stand-ins for characters the other code page lacks, looked up by Unicode.
// Each is a character of similar look that both pages have (ASCII or a
// Cyrillic letter), or a page-specific byte given explicitly below.
struct StandIn {
  char16_t unicode;
  char16_t replacement;
};

constexpr StandIn StandIns[] = {
    // Missing from code page 1251 (found in 866).
    {0x2591, u'#'}, {0x2592, u'#'}, {0x2593, u'#'}, {0x2588, u'#'},
    {0x2584, u'#'}, {0x258C, u'#'}, {0x2590, u'#'}, {0x2580, u'#'},
    {0x2502, u'|'}, {0x2551, u'|'}, {0x2500, u'-'}, {0x2550, u'-'},
    {0x2219, 0x00B7}, {0x221A, u'v'}, {0x25A0, 0x2022},
    // Missing from code page 866 (found in 1251).
    {0x0402, 0x0422}, {0x0403, 0x0413}, {0x0453, 0x0433}, {0x0409, 0x041B},
    {0x040A, 0x041D}, {0x040C, 0x041A}, {0x040B, 0x0422}, {0x040F, 0x0426},
    {0x0452, u'h'},   {0x0459, 0x043B}, {0x045A, 0x043D}, {0x045C, 0x043A},
    {0x045B, u'h'},   {0x045F, 0x0446}, {0x0408, u'J'},   {0x0458, u'j'},
    {0x0490, 0x0413}, {0x0491, 0x0433}, {0x0406, u'I'},   {0x0456, u'i'},
    {0x0405, u'S'},   {0x0455, u's'},
    {0x201A, u','},   {0x201E, u'"'},   {0x2026, u'.'},   {0x2020, u'+'},
    {0x2021, u'+'},   {0x20AC, u'E'},   {0x2030, u'%'},   {0x2039, u'<'},
    {0x203A, u'>'},   {0x2018, u'\''},  {0x2019, u'\''},  {0x201C, u'"'},
    {0x201D, u'"'},   {0x2022, 0x25A0}, {0x2013, u'-'},   {0x2014, u'-'},
    {0x2122, u'T'},   {0x00A6, u'|'},   {0x00A7, u'S'},   {0x00A9, u'c'},
    {0x00AB, u'<'},   {0x00BB, u'>'},   {0x00AC, u'-'},   {0x00AD, u'-'},
    {0x00AE, u'R'},   {0x00B1, u'+'},   {0x00B5, u'u'},   {0x00B6, u'P'},
};

char16_t UnicodeOf(const char16_t (&upper)[128], int byte) {
  return byte < 0x80 ? char16_t(byte) : upper[byte - 0x80];
}

// Byte of page `upper` for Unicode u, or -1.
int ByteOf(const char16_t (&upper)[128], char16_t u) {
  if (u < 0x80) return u;
  for (int i = 0; i < 128; ++i)
    if (upper[i] == u) return 0x80 + i;
  return -1;
}

// Builds the byte-to-byte table from page `from` to page `to`.
Table BuildConversion(const char16_t (&from)[128], const char16_t (&to)[128]) {
  Table table{};
  for (int b = 0; b < 256; ++b) {
    const char16_t u = UnicodeOf(from, b);
    int mapped = u != Undefined ? ByteOf(to, u) : -1;
    if (mapped < 0) {
      for (const StandIn& s : StandIns)
        if (s.unicode == u) mapped = ByteOf(to, s.replacement);
    }
    if (mapped < 0) {
      // Box-drawing corners and junctions, and whatever else is left.
      mapped = std::uint8_t((u >= 0x2500 && u <= 0x257F) ? '+' : '?');
    }
    table[b] = std::uint8_t(mapped);
  }
  return table;
}

const Table& OemToAnsiTable() {
  static const Table table = BuildConversion(OemUpper, AnsiUpper);
  return table;
}

const Table& AnsiToOemTable() {
  static const Table table = BuildConversion(AnsiUpper, OemUpper);
  return table;
}

Table BuildCaseTable(bool upper);

const Table& AnsiLowerTable() {
  static const Table table = BuildCaseTable(false);
  return table;
}

// The byte the same letter has in the other case by Unicode's rule, where
// the page has it.
Table BuildCaseTable(bool upper) {
  Table t{};
  for (int b = 0; b < 256; ++b) {
    t[b] = std::uint8_t(b);
    const char16_t u = UnicodeOf(AnsiUpper, b);
    if (u == Undefined) continue;
    const char16_t other = upper ? QChar(u).toUpper().unicode() : QChar(u).toLower().unicode();
    const int mapped = ByteOf(AnsiUpper, other);
    if (mapped >= 0) t[b] = std::uint8_t(mapped);
  }
  return t;
}

const Table& AnsiUpperTable() {
  static const Table table = BuildCaseTable(true);
  return table;
}

void Convert(const Table& table, char* buf, qsizetype n) {
  for (qsizetype i = 0; i < n; ++i) buf[i] = char(table[std::uint8_t(buf[i])]);
}

// Two runs of bytes above 7F that a table moves by one offset each, the
// longest it has (the Cyrillic letters, in either direction): bytes
// start[i] .. start[i] + size[i] - 1 become b + shift[i] (mod 256).
struct Runs {
  std::uint8_t start[2]{}, size[2]{}, shift[2]{};
};

Runs LongestRuns(const Table& t) {
  Runs r;
  for (int b = 0x80; b < 256;) {
    const std::uint8_t shift = std::uint8_t(t[b] - b);
    int e = b + 1;
    while (e < 256 && std::uint8_t(t[e] - e) == shift) ++e;
    const int i = e - b > r.size[0] ? 0 : e - b > r.size[1] ? 1 : -1;
    if (i == 0) r.start[1] = r.start[0], r.size[1] = r.size[0], r.shift[1] = r.shift[0];
    if (i >= 0) r.start[i] = std::uint8_t(b), r.size[i] = std::uint8_t(e - b), r.shift[i] = shift;
    b = e;
  }
  return r;
}

// The conversions of whole texts, 64 bytes at a time. Bytes 00-7F are
// ASCII in every page and stay as they are; the table's two longest runs
// are moved by their offsets. A block of those only (English, Russian
// prose) is converted by that arithmetic, in a loop of fixed length with no
// exit that the compiler may turn into vector instructions; any other block
// byte by byte through the table, which no vector instruction of every
// processor can do. (The arithmetic takes an Open of the largest file less
// than half the time the table does.) With StopAtZero the conversion ends
// at the first byte that unscrambles to zero and returns its position.
constexpr qsizetype Block = 64;

template <bool StopAtZero>
qsizetype ConvertText(const Table& table, const Runs& runs, const char* from, char* to, qsizetype n,
                      std::uint8_t inMask, std::uint8_t outMask) {
  const std::uint8_t start0 = runs.start[0], size0 = runs.size[0], shift0 = runs.shift[0];
  const std::uint8_t start1 = runs.start[1], size1 = runs.size[1], shift1 = runs.shift[1];
  qsizetype i = 0;
  for (; i + Block <= n; i += Block) {
    std::uint8_t out[Block];
    std::uint8_t zero = 0, odd = 0;
    for (qsizetype k = 0; k < Block; ++k) {
      const std::uint8_t b = std::uint8_t(from[i + k]) ^ inMask;
      const std::uint8_t in0 = std::uint8_t(b - start0) < size0 ? 0xFF : 0;
      const std::uint8_t in1 = std::uint8_t(b - start1) < size1 ? 0xFF : 0;
      out[k] = std::uint8_t(std::uint8_t(b + (in0 & shift0) + (in1 & shift1)) ^ outMask);
      zero |= b == 0 ? 1 : 0;
      odd |= std::uint8_t((b >> 7) & ~(in0 | in1) & 1);
    }
    if (StopAtZero && zero) break;
    if (!odd) {
      std::memcpy(to + i, out, Block);
    } else {
      for (qsizetype k = 0; k < Block; ++k) to[i + k] = char(table[std::uint8_t(from[i + k]) ^ inMask] ^ outMask);
    }
  }
  for (; i < n; ++i) {
    const std::uint8_t b = std::uint8_t(from[i]) ^ inMask;
    if (StopAtZero && b == 0) return i;
    to[i] = char(table[b] ^ outMask);
  }
  return n;
}

const Runs& OemToAnsiRuns() {
  static const Runs runs = LongestRuns(OemToAnsiTable());
  return runs;
}

const Runs& AnsiToOemRuns() {
  static const Runs runs = LongestRuns(AnsiToOemTable());
  return runs;
}

}  // namespace

qsizetype OemToAnsiText(const char* from, char* to, qsizetype n, std::uint8_t mask) {
  return ConvertText<true>(OemToAnsiTable(), OemToAnsiRuns(), from, to, n, mask, 0);
}

void OemToAnsiCopy(const char* from, char* to, qsizetype n, std::uint8_t mask) {
  ConvertText<false>(OemToAnsiTable(), OemToAnsiRuns(), from, to, n, mask, 0);
}

void OemToAnsiBuff(char* buf, qsizetype n) { OemToAnsiCopy(buf, buf, n, 0); }

void AnsiToOemCopy(const char* from, char* to, qsizetype n, std::uint8_t mask) {
  ConvertText<false>(AnsiToOemTable(), AnsiToOemRuns(), from, to, n, 0, mask);
}

void AnsiToOemBuff(char* buf, qsizetype n) { AnsiToOemCopy(buf, buf, n, 0); }
char OemToAnsiChar(char c) { return char(OemToAnsiTable()[std::uint8_t(c)]); }
char AnsiToOemChar(char c) { return char(AnsiToOemTable()[std::uint8_t(c)]); }
QChar OemCharToUnicode(char c) { return QChar(UnicodeOf(OemUpper, std::uint8_t(c))); }

QString AnsiToUnicode(const AnsiString& text) {
  QString result(text.size(), Qt::Uninitialized);
  QChar* out = result.data();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = UnicodeOf(AnsiUpper, std::uint8_t(text[i]));
    out[i] = QChar(u != Undefined ? u : u'?');
  }
  return result;
}

namespace {

AnsiString ToAnsi(const QString& text, char nul) {
  // Byte of code page 1251 for each UTF-16 unit; 0 where it has none
  // (U+0000 itself is handled apart; U+FFFF is no character of the page).
  static const auto* const reverse = [] {
    auto* t = new std::array<std::uint8_t, 65536>{};
    for (int b = 1; b < 256; ++b)
      if (const char16_t u = UnicodeOf(AnsiUpper, b); u != Undefined) (*t)[u] = std::uint8_t(b);
    return t;
  }();
  AnsiString result(text.size(), Qt::Uninitialized);
  qsizetype n = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    const std::uint8_t b = (*reverse)[u];
    result[n++] = u == 0 ? nul : b ? char(b) : '?';
  }
  result.truncate(n);
  return result;
}

}  // namespace

AnsiString UnicodeToAnsi(const QString& text) { return ToAnsi(text, '\0'); }
AnsiString TypedUnicodeToAnsi(const QString& text) { return ToAnsi(text, '?'); }

const std::uint8_t* AnsiLowerBytes() { return AnsiLowerTable().data(); }

const std::uint8_t* AnsiUpperBytes() { return AnsiUpperTable().data(); }

const std::uint8_t* AnsiFoldBytes(bool matchCase, bool yoIsE) {
  static const std::array<Table, 4> tables = [] {
    std::array<Table, 4> all{};
    const std::uint8_t yo = std::uint8_t(ByteOf(AnsiUpper, u'ё'));
    const std::uint8_t capitalYo = std::uint8_t(ByteOf(AnsiUpper, u'Ё'));
    const std::uint8_t e = std::uint8_t(ByteOf(AnsiUpper, u'е'));
    const std::uint8_t capitalE = std::uint8_t(ByteOf(AnsiUpper, u'Е'));
    for (int i = 0; i < 4; ++i) {
      const bool byCase = i & 1;
      const bool yoAsE = i & 2;
      Table& t = all[size_t(i)];
      for (int b = 0; b < 256; ++b) t[b] = byCase ? std::uint8_t(b) : AnsiLowerTable()[b];
      if (yoAsE) {
        for (std::uint8_t& to : t) {
          if (to == yo) to = e;
          if (to == capitalYo) to = capitalE;
        }
      }
    }
    return all;
  }();
  return tables[size_t((matchCase ? 1 : 0) | (yoIsE ? 2 : 0))].data();
}

bool IsAnsiWordByte(std::uint8_t byte) {
  static const std::array<bool, 256> words = [] {
    std::array<bool, 256> t{};
    for (int b = 0; b < 256; ++b) {
      const char16_t u = UnicodeOf(AnsiUpper, b);
      const bool latin = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
      const bool cyrillic = u >= 0x0400 && u <= 0x04FF && QChar(u).isLetter();
      t[size_t(b)] = latin || cyrillic || (u >= u'0' && u <= u'9');
    }
    return t;
  }();
  return words[byte];
}

AnsiString AnsiUpperCase(const AnsiString& text) {
  AnsiString result = text;
  Convert(AnsiUpperTable(), result.data(), result.size());
  return result;
}

AnsiString AnsiLowerCase(const AnsiString& text) {
  AnsiString result = text;
  Convert(AnsiLowerTable(), result.data(), result.size());
  return result;
}
