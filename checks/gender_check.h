#pragma once

#include <QList>
#include <QStringView>

#include "checks/checks.h"

// gender: in a description whose English speaks of the monster as she/her
// (and never he/him/his), a masculine third-person pronoun, and a masculine
// past-tense verb or adjective whose subject is "она"; the mirror in a
// description of he/him/his. A sentence whose English says "it" is let be
// (a Russian masculine or feminine thing is "он" or "она" too), as is
// quoted speech; words agreeing with another noun are no finding. Each
// finding names the word and the form wanted.
void CheckGender(const CheckContext& context, int monster, Page page, QStringView english, QStringView russian,
                 QList<Finding>& out);
