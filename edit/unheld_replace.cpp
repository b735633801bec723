/*
 * Collects the replacement of every unheld character across the Russian descriptions and the note
 * into one TranslationTexts. The whole replacement is refused if any result passes its limit.
 * After a Yes it is applied as one history step, which LastReplacement records for undo.
 */
#include "edit/unheld_replace.h"

#include <utility>

#include "data/monster_table.h"
#include "data/work_model.h"
#include "edit/replacement_undo.h"
#include "file/file_form.h"
#include "file/translation_file.h"
#include "platform/code_page.h"
#include "platform/messages.h"

namespace {

const QString NothingUnheld = QStringLiteral("Знаков не для файла в описаниях и строке «От автора» нет");
const QString UnheldQuestion = QStringLiteral("Знаков не для файла: %1, текстов: %2.\nЗаменить все?");
// The history's name of the replacement.
const QString UnheldStepName = QStringLiteral("Заменить непередаваемые знаки во всех описаниях");
const QString NoteWouldGrow = QStringLiteral(
    "Замена не выполнена: строка \"От автора\" стала бы длиннее %1 символов.");

// The characters of text the file cannot hold, and text with them replaced.
qsizetype Replaced(const AnsiString& text, AnsiString& out) {
  const QString shown = AnsiToUnicode(text);
  const qsizetype count = UnheldCount(shown);
  // With no unheld character the text is returned as it was, so no conversion touches it.
  out = count ? TypedUnicodeToAnsi(WithReplacements(shown)) : text;
  return count;
}

template <typename Visit>
void ForEachText(const WorkModel& work, Visit visit) {
  for (int i = 0; i < MonsterCount; ++i) {
    // FixedMonster is never visited, so its texts are neither counted nor replaced.
    if (i == FixedMonster) continue;
    visit(i, 0, work.Record(i).Text_Rus_Male);
    visit(i, 1, work.Record(i).Text_Rus_Female);
  }
}

}  // namespace

qsizetype UnheldReplace::ReplaceAll() {
  if (view_.IsEditMode()) return 0;
  WorkModel& work = editor_.Document();
  auto replacedTexts = std::make_unique<TranslationTexts>();
  TranslationTexts& replaced = *replacedTexts;
  qsizetype characters = 0;
  int texts = 0;
  QString refusal;
  ForEachText(work, [&](int index, int page, const AnsiString& text) {
    AnsiString out;
    const qsizetype n = Replaced(text, out);
    if (n == 0) return;
    // Only the first over-long text is named, but counting goes on over all texts.
    if (out.size() > DescriptionLimit && refusal.isEmpty())
      refusal = ReplacementTooLong.arg(AnsiToUnicode(work.Record(index).Name_Eng)).arg(DescriptionLimit);
    characters += n;
    ++texts;
    // Both texts of a changed record go in, as an Accept gives both.
    const MonsterRecord& m = work.Record(index);
    // The first changed page of a record copies both current texts in, and the changed page is
    // then overwritten, so an untouched page keeps its text.
    if (!replaced.texts[size_t(index)][0]) replaced.Set(index, m.Text_Rus_Male, m.Text_Rus_Female);
    replaced.texts[size_t(index)][size_t(page)] = out;
  });
  const AnsiString note = work.Note();
  AnsiString newNote;
  if (const qsizetype n = Replaced(note, newNote)) {
    if (newNote.size() > CopyrightLimit && refusal.isEmpty()) refusal = NoteWouldGrow.arg(CopyrightLimit);
    characters += n;
    ++texts;
    replaced.note = newNote;
  }
  // Nothing to replace is reported before any refusal, and a refusal comes before the question, so
  // no question is asked for a change that would be refused.
  if (characters == 0) {
    navigation_.ShowNotice(NothingUnheld);
    return 0;
  }
  if (!refusal.isEmpty()) {
    ShowError(refusal);
    return 0;
  }
  if (!Messages().AskYesNo(MessageIcon::None, UnheldQuestion.arg(characters).arg(texts))) return 0;
  work.ApplyTexts(replaced, UnheldStepName);
  // Recorded right after ApplyTexts, so the step it keeps is this replacement's.
  editor_.LastReplacement().Record();
  editor_.ShowMonster(view_.CurrentMonster());
  view_.RepaintGrid();
  return characters;
}
