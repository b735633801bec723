#pragma once

#include <QList>
#include <QStringView>

#include "checks/checks.h"
#include "checks/word_forms.h"
#include "spell/terms.h"

// The check "terms": a term of the translator's glossary that the English
// text uses, whose Russian term the translation holds in no form (by stem,
// as the names check finds names). Where a monster's name covers the same
// words, the names check speaks and this one is silent.

// The glossary as the check uses it, made once per glossary.
struct TermsData {
  TermsData(const TermGlossary& terms, SpellEngine* engine);
  TermGlossary terms;
  QList<PhraseForms> forms;  // per entry, of its Russian term
};

// Appends the findings of one page to out (none without a glossary in context).
void CheckTerms(const CheckContext& context, int monster, Page page, QStringView english, QStringView russian,
                QList<Finding>& out);
