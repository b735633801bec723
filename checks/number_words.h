#pragma once

#include <QStringView>

// The value of a number written as a word, English or Russian, in any of
// its case forms ("nine", "девять", "девяти", "девятью"; "двое", "трёх"),
// for the numbers check: "девять голов" stands for "9 heads" as for "nine
// heads". word is compared in lower case, ё as е. 0 when it is no number
// word. "One" and "один" are left out: both are mostly no number at all
// ("no one", "один из"), as is "семью", far more often "family" than "seven".
int NumberWordValue(QStringView word);
