#include "checks/number_words.h"

#include <QString>
#include <algorithm>
#include <array>
#include <bitset>
#include <string_view>
#include <vector>

namespace {

struct NumberWords {
  int value;
  const char16_t* forms;  // space-separated, lower case, е for ё
};

// The cardinal numbers from two to twenty, the tens, a hundred and a
// thousand, with the Russian case forms and the collective numerals a
// monster's description uses ("трое", "четверых").
const NumberWords Table[] = {
    {2, u"two два две двух двум двумя двое двоих двоим"},
    {3, u"three три трех трем тремя трое троих троим"},
    {4, u"four четыре четырех четырем четырьмя четверо четверых"},
    {5, u"five пять пяти пятью пятеро пятерых"},
    {6, u"six шесть шести шестью шестеро шестерых"},
    {7, u"seven семь семи семеро семерых"},
    {8, u"eight восемь восьми восемью восьмью"},
    {9, u"nine девять девяти девятью"},
    {10, u"ten десять десяти десятью"},
    {11, u"eleven одиннадцать одиннадцати одиннадцатью"},
    {12, u"twelve двенадцать двенадцати двенадцатью"},
    {13, u"thirteen тринадцать тринадцати тринадцатью"},
    {14, u"fourteen четырнадцать четырнадцати четырнадцатью"},
    {15, u"fifteen пятнадцать пятнадцати пятнадцатью"},
    {16, u"sixteen шестнадцать шестнадцати шестнадцатью"},
    {17, u"seventeen семнадцать семнадцати семнадцатью"},
    {18, u"eighteen восемнадцать восемнадцати восемнадцатью"},
    {19, u"nineteen девятнадцать девятнадцати девятнадцатью"},
    {20, u"twenty двадцать двадцати двадцатью"},
    {30, u"thirty тридцать тридцати тридцатью"},
    {40, u"forty сорок сорока"},
    {50, u"fifty пятьдесят пятидесяти пятьюдесятью"},
    {60, u"sixty шестьдесят шестидесяти шестьюдесятью"},
    {70, u"seventy семьдесят семидесяти семьюдесятью"},
    {80, u"eighty восемьдесят восьмидесяти восемьюдесятью"},
    {90, u"ninety девяносто девяноста"},
    {100, u"hundred сто ста"},
    {1000, u"thousand тысяча тысячи тысяче тысячу тысячей тысячью тысяч тысячам тысячами тысячах"},
};

// The forms of the table folded, sorted for a binary search, and for each
// length the first two letters and the last letter of the forms of that
// length: most words of a text are told to be no number word by two bits.
struct Forms {
  std::vector<std::pair<std::u16string_view, int>> sorted;
  std::array<std::bitset<64 * 64>, 15> firstTwo;  // by length; LetterBit of the first * 64 + of the second
  std::array<quint64, 15> lastLetters{};          // by length; bits of LetterBit
};

// A bit for each small Latin and Cyrillic letter; -1 for any other character.
int LetterBit(char16_t u) {
  if (u >= u'a' && u <= u'z') return u - u'a';
  if (u >= u'а' && u <= u'я') return 32 + (u - u'а');
  return -1;
}

// u in small letters, ё as е, where u is a Latin or Cyrillic letter; any
// other character as it is.
char16_t FoldedLetter(char16_t u) {
  if ((u >= u'A' && u <= u'Z') || (u >= u'А' && u <= u'Я')) return char16_t(u + 32);
  if (u == u'ё' || u == u'Ё') return u'е';
  return u;
}

const Forms& TheForms() {
  static const Forms forms = [] {
    Forms f;
    for (const NumberWords& n : Table) {
      const std::u16string_view all(n.forms);
      for (size_t at = 0; at < all.size();) {
        const size_t end = std::min(all.find(u' ', at), all.size());
        const std::u16string_view form = all.substr(at, end - at);
        f.sorted.push_back({form, n.value});
        f.firstTwo[form.size()].set(size_t(LetterBit(form[0]) * 64 + LetterBit(form[1])));
        f.lastLetters[form.size()] |= quint64(1) << LetterBit(form.back());
        at = end + 1;
      }
    }
    std::sort(f.sorted.begin(), f.sorted.end());
    return f;
  }();
  return forms;
}

int ValueOfFolded(std::u16string_view folded) {
  const Forms& f = TheForms();
  const auto it = std::lower_bound(f.sorted.begin(), f.sorted.end(), folded,
                                   [](const std::pair<std::u16string_view, int>& e, std::u16string_view w) { return e.first < w; });
  return it != f.sorted.end() && it->first == folded ? it->second : 0;
}

}  // namespace

int NumberWordValue(QStringView word) {
  // The longest form has 14 letters, the shortest 3.
  if (word.size() < 3 || word.size() > 14) return 0;
  // Called for every word of every text at each full check: most words are
  // told to be none by their first two and last letters, the others are folded
  // in place. A word with a character outside the two alphabets is lowered
  // as Unicode's case mapping has it.
  const Forms& f = TheForms();
  const int first = LetterBit(FoldedLetter(word[0].unicode())), second = LetterBit(FoldedLetter(word[1].unicode())),
            last = LetterBit(FoldedLetter(word.back().unicode()));
  if (first >= 0 && second >= 0 && !f.firstTwo[size_t(word.size())].test(size_t(first * 64 + second))) return 0;
  if (last >= 0 && !(f.lastLetters[size_t(word.size())] >> last & 1)) return 0;
  char16_t folded[14];
  for (qsizetype i = 0; i < word.size(); ++i) {
    folded[i] = FoldedLetter(word[i].unicode());
    if (LetterBit(folded[i]) < 0) {
      QString key = word.toString().toLower();
      key.replace(u'ё', u'е');
      return ValueOfFolded(std::u16string_view(QStringView(key).utf16(), size_t(key.size())));
    }
  }
  return ValueOfFolded(std::u16string_view(folded, size_t(word.size())));
}
