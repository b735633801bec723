#include "checks/number_words.h"

#include <QHash>
#include <QString>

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

const QHash<QString, int>& Values() {
  static const QHash<QString, int> values = [] {
    QHash<QString, int> v;
    for (const NumberWords& n : Table)
      for (const QString& form : QString::fromUtf16(n.forms).split(QLatin1Char(' ')))
        v.insert(form, n.value);
    return v;
  }();
  return values;
}

}  // namespace

int NumberWordValue(QStringView word) {
  // The longest form has 14 letters, the shortest 3.
  if (word.size() < 3 || word.size() > 14) return 0;
  QString key = word.toString().toLower();
  key.replace(u'ё', u'е');
  return Values().value(key, 0);
}
