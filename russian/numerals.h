#pragma once

#include <QString>
#include <QStringView>
#include <optional>

class SpellEngine;

// The form a Russian noun takes after a numeral: after 1, 21, 31 ... the
// singular; after 2-4, 22-24 ... the genitive singular; after 0, 5-20,
// 25-30 ... the genitive plural (in the nominative and accusative; after a
// numeral in another case the noun takes that case in the plural).

enum class NumeralClass { None, One, Few, Many };

// The class of a number written in digits ("21", "10 000"); None for a
// fraction ("1,5") or anything that is not a whole number.
NumeralClass ClassOfDigits(QStringView number);
// The class of a numeral word in the nominative, folded ("две", "пять");
// None for other words.
NumeralClass ClassOfNumeralWord(QStringView folded);

struct NumeralMismatch {
  QString expected;  // the form wanted, or empty where the dictionary knows none
  QString wanted;    // the form in words: "родительный падеж единственного числа"
};

// Whether noun (small letters) after a numeral of class is in a form that
// cannot follow it: none unless the dictionary gives its dictionary form,
// the ending table declines that as a noun, and every form noun can be is
// wrong there. A case of the singular other than the nominative, genitive
// and accusative after 2 and more is let be ("в 1995 году").
std::optional<NumeralMismatch> NounAfterNumeral(SpellEngine& engine, const QString& noun, NumeralClass numeral);
