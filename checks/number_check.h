#pragma once

#include <QList>
#include <QStringView>

#include "checks/checks.h"

// number-agreement: a numeral in digits or in words followed by a noun in a
// form it cannot take ("5 овцы", "два волк"), the noun's forms told by the
// dictionary and the table of endings; nothing where a form is not sure or
// no dictionary is loaded.
void CheckNumberAgreement(const CheckContext& context, int monster, Page page, QStringView russian,
                          QList<Finding>& out);
