#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>
#include <utility>

#include "checks/checks.h"
#include "russian/numerals.h"

struct CheckContext::NounVerdicts {
  // NounAfterNumeral's answer by noun (small letters) and numeral class.
  QHash<std::pair<QString, int>, std::optional<NumeralMismatch>> byNoun;
};

// number-agreement: a numeral in digits or in words followed by a noun in a
// form it cannot take ("5 овцы", "два волк"), the noun's forms told by the
// dictionary and the table of endings; nothing where a form is not sure or
// no dictionary is loaded.
void CheckNumberAgreement(const CheckContext& context, int monster, Page page, QStringView russian,
                          QList<Finding>& out);
