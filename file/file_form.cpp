#include "file/file_form.h"

#include <array>

#include "platform/code_page.h"

namespace {

// The round trip decides, through the very tables the file is written and
// read with; one entry per UTF-16 unit, made once. Every unit goes through
// the one conversion at once (a surrogate, never a character alone, stands
// in as U+FFFF, which the code page lacks as well), and each of the 256
// bytes through the way back once: a conversion per unit cost the first
// mark of a session about 5 ms.
const std::array<char16_t, 65536>& FileForms() {
  static const auto* const forms = [] {
    QString units(65536, Qt::Uninitialized);
    for (int u = 0; u < 65536; ++u) units[u] = QChar(QChar::isSurrogate(char32_t(u)) ? char16_t(0xFFFF) : char16_t(u));
    // One byte per unit, as no surrogate pair is left in the text.
    const AnsiString ansi = UnicodeToAnsi(units);
    std::array<char16_t, 256> back{};
    for (int b = 0; b < 256; ++b) back[size_t(b)] = OemCharToUnicode(AnsiToOemChar(char(b))).unicode();
    auto* t = new std::array<char16_t, 65536>{};
    for (int u = 0; u < 65536; ++u)
      (*t)[size_t(u)] = QChar::isSurrogate(char32_t(u)) ? u'?' : back[std::uint8_t(ansi.at(u))];
    return t;
  }();
  return *forms;
}

struct Replacement {
  char16_t from;
  const char16_t* to;
};

// Written for reading: each replacement is what a Russian typesetter would
// put in a plain typewriter text.
constexpr Replacement Replacements[] = {
    // Quotes of every kind become straight ones.
    {0x00AB, u"\""}, {0x00BB, u"\""}, {0x201E, u"\""}, {0x201C, u"\""}, {0x201D, u"\""},
    {0x201F, u"\""}, {0x2033, u"\""}, {0x2039, u"'"},  {0x203A, u"'"},  {0x2018, u"'"},
    {0x2019, u"'"},  {0x201A, u"'"},  {0x201B, u"'"},  {0x2032, u"'"},  {0x02BC, u"'"},
    // Dashes and hyphens.
    {0x2010, u"-"}, {0x2011, u"-"}, {0x2012, u"-"}, {0x2013, u"-"}, {0x2014, u"-"}, {0x2015, u"-"},
    {0x2212, u"-"},
    // The soft hyphen only marks where a word may break.
    {0x00AD, u""},
    {0x2026, u"..."},
    // Spaces of other widths.
    {0x2002, u" "}, {0x2003, u" "}, {0x2004, u" "}, {0x2005, u" "}, {0x2006, u" "}, {0x2007, u" "},
    {0x2008, u" "}, {0x2009, u" "}, {0x200A, u" "}, {0x202F, u" "}, {0x205F, u" "},
    // Signs.
    {0x00A9, u"(c)"}, {0x00AE, u"(R)"}, {0x2122, u"(TM)"}, {0x00B1, u"+-"},
    {0x00D7, u"x"}, {0x00F7, u":"},   {0x2030, u"%o"},  {0x20AC, u"EUR"}, {0x2020, u"+"},
    {0x2021, u"++"}, {0x2264, u"<="}, {0x2265, u">="}, {0x2260, u"!="},  {0x2248, u"~"},
    {0x2192, u"->"}, {0x2190, u"<-"}, {0x2194, u"<->"}, {0x00BC, u"1/4"}, {0x00BD, u"1/2"},
    {0x00BE, u"3/4"}, {0x00B9, u"1"}, {0x00B2, u"2"},   {0x00B3, u"3"},   {0x00B5, u"мк"},
    {0x00B6, u""},   {0x00A6, u"|"},  {0x00AC, u"-"},
    {0x2022, u"*"},
};

}  // namespace

QChar FileFormOf(QChar c) { return QChar(FileForms()[c.unicode()]); }

QString ReplacementOf(QChar c) {
  if (FileHolds(c)) return QString(c);
  for (const Replacement& r : Replacements)
    if (r.from == c.unicode()) return QString::fromUtf16(r.to);
  const QChar form = FileFormOf(c);
  return QString(FileHolds(form) ? form : QChar(u'?'));
}

QString WithReplacements(const QString& text) {
  QString result;
  result.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    result += ReplacementOf(c);
  }
  return result;
}

qsizetype UnheldCount(const QString& text) {
  qsizetype n = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    if (!FileHolds(c)) ++n;
  }
  return n;
}
