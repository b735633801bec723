/*
 * Prepares the stem forms of each glossary entry's Russian term once per glossary. Then, for each
 * page, it reports each glossary term found in the English whose Russian term occurs in no form in
 * the translation.
 */
#include "checks/terms_check.h"

#include <QSet>

#include "spell/glossary.h"

// A minimum of two letters lets short terms such as "ад" get forms.
TermsData::TermsData(const TermGlossary& glossary, SpellEngine* engine) : terms(glossary) {
  // Two letters are enough for a term ("ад"); the names check asks for three.
  for (const TermEntry& e : terms.Entries()) forms.append(PhraseForms(e.russian, engine, 2));
}

void CheckTerms(const CheckContext& context, int monster, Page page, QStringView english, QStringView russian,
                QList<Finding>& out) {
  const TermsData* data = context.TermData();
  if (!data) return;
  // The monster-name matches are passed in so the glossary can leave out words a monster's name
  // already covers.
  const QList<TermMatch> matches = data->terms.Matches(english, context.NameMatches(english));
  QSet<int> done;
  for (const TermMatch& m : matches) {
    // Each entry is reported at most once per page, however often the English uses it.
    if (done.contains(m.entry)) continue;
    done.insert(m.entry);
    const PhraseForms& forms = data->forms[m.entry];
    // An entry with no forms has nothing to look for and is never reported.
    if (forms.IsEmpty() || forms.AllIn(russian, context.Engine())) continue;
    // Start and length 0: no span of the Russian is marked.
    out.append({monster, page, CheckId::Terms,
                QStringLiteral("Английский текст называет %1, а в переводе нет термина «%2»")
                    .arg(QStringLiteral("«") + english.mid(m.start, m.length).toString() + QStringLiteral("»"),
                         data->terms.Entries()[m.entry].russian),
                0, 0});
  }
}
