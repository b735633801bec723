/*
 * Proposes and applies a gender version of the active page's Russian text. ProposeGenderVersion
 * fills problem when not in edit mode, on the wrong page or with a blank source. TakeGenderVersion
 * rechecks mode and page, then writes the source with the taken changes through TakeText.
 */
#include "edit/gender_version.h"

#include "edit/take_text.h"
#include "platform/code_page.h"

GenderVersion ProposeGenderVersion(const EditorView& view, bool toFemale, SpellEngine* engine) {
  GenderVersion v;
  v.target = toFemale ? Pane::RusFemale : Pane::RusMale;
  if (!view.IsEditMode()) {
    v.problem = u"Сначала начните правку"_qs;
    return v;
  }
  // The command must run on its own page: toFemale needs the female page active, so
  // MalePageActive() equal to toFemale is refused.
  if (view.MalePageActive() == toFemale) {
    v.problem = toFemale ? u"Женский вариант делается на странице «Женский»"_qs
                         : u"Мужской вариант делается на странице «Мужской»"_qs;
    return v;
  }
  v.source = AnsiToUnicode(view.PaneText(toFemale ? Pane::RusMale : Pane::RusFemale));
  if (v.source.trimmed().isEmpty()) {
    v.problem = toFemale ? u"Мужской текст пуст"_qs : u"Женский текст пуст"_qs;
    return v;
  }
  const QString englishMale = AnsiToUnicode(view.PaneText(Pane::EngMale));
  const QString englishFemale = AnsiToUnicode(view.PaneText(Pane::EngFemale));
  v.changes = toFemale ? ProposeGenderChanges(englishMale, englishFemale, v.source, Sex::Male, engine)
                       : ProposeGenderChanges(englishFemale, englishMale, v.source, Sex::Female, engine);
  return v;
}

bool TakeGenderVersion(EditorView& view, const GenderVersion& version, const QList<GenderChange>& taken) {
  if (!view.IsEditMode() || !version.problem.isEmpty()) return false;
  // The active page may have changed since the proposal was made.
  if (view.MalePageActive() != (version.target == Pane::RusMale)) return false;
  return TakeText(view, UnicodeToAnsi(WithChanges(version.source, taken)));
}
