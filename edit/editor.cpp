/*
 * Carries out the editing commands by moving texts between the work model's records, the view's
 * panes and translation files. Accept and Cancel read the Russian panes, change the work through
 * WorkModel or CancelledText, then refill the panes from the record. New, Open and CanClose first
 * pass ConfirmDiscard, which asks only when Unsaved reports something. ReadFile and WriteFile pair
 * the translation file with its review side file. The optional hooks (fileSeen, fileUsed,
 * mayOverwrite, stateChanged) are each called only when set.
 */
#include "edit/editor.h"

#include "data/monster_table.h"
#include "data/work_model.h"
#include "edit/multiline.h"
#include "edit/review_side.h"
#include "file/translation_file.h"
#include "platform/code_page.h"
#include "platform/file_names.h"
#include "platform/messages.h"

namespace {

const QString FixedMonsterRefusal = QStringLiteral(
    "Описание этого монстра обрабатывается игрой отдельно,\nи его нельзя редактировать.");
// The limit is built into the message text once, when this file's statics are initialised.
const QString DescriptionTooLong =
    QStringLiteral("Длина описания превышает максимально допустимую.\nСократите описание как минимум до ") +
    QString::number(DescriptionLimit) + QStringLiteral(" символов.");
const QString CopyrightTooLong =
    QStringLiteral("Длина строки \"От автора\" превышает максимально допустимую.\n"
                   "Сократите строку как минимум до ") +
    QString::number(CopyrightLimit) + QStringLiteral(" символов.");
const QString ContinueQuestion = QStringLiteral("Данные были изменены. Продолжить?");
const QString ExitQuestion = QStringLiteral("Данные были изменены. Выйти?");

}  // namespace

void Editor::ShowMonster(int index) {
  // With no record, the panes and the model's current monster are left as they were.
  const MonsterRecord* m = work_.RecordAt(index);
  if (!m) return;
  view_.SetPaneText(Pane::EngMale, m->Text_Eng_Male);
  view_.SetPaneText(Pane::RusMale, m->Text_Rus_Male);
  view_.SetPaneText(Pane::EngFemale, m->Text_Eng_Female);
  view_.SetPaneText(Pane::RusFemale, m->Text_Rus_Female);
  work_.SetCurrent(index, view_.MalePageActive());
}

void Editor::Edit() {
  if (view_.CurrentMonster() == FixedMonster) {
    Messages().Show(MessageIcon::Information, FixedMonsterRefusal);
    return;
  }
  view_.SetEditMode(true);
  view_.FocusPane(view_.MalePageActive() ? Pane::RusMale : Pane::RusFemale);
}

void Editor::Accept() {
  const AnsiString male = view_.PaneText(Pane::RusMale);
  const AnsiString female = view_.PaneText(Pane::RusFemale);
  // The sizes are byte counts of the ANSI texts. On a refusal the window stays in edit mode with
  // both typed texts untouched, so they can be shortened.
  if (male.size() > DescriptionLimit || female.size() > DescriptionLimit) {
    ShowError(DescriptionTooLong);
    return;
  }
  view_.SetEditMode(false);
  const int current = view_.CurrentMonster();
  if (const MonsterRecord* m = work_.RecordAt(current)) {
    work_.Accept(current, male, female);
    // The panes are refilled from the record after the Accept, so they show what the record now
    // holds rather than what was typed.
    view_.SetPaneText(Pane::RusMale, m->Text_Rus_Male);
    view_.SetPaneText(Pane::RusFemale, m->Text_Rus_Female);
  } else {
    // With no record there is no Accept and so no model event, so the mode change is reported
    // through the stateChanged hook.
    StateChanged();  // only the mode changed
  }
  view_.RepaintGrid();
  view_.FocusGrid();
}

void Editor::Cancel() {
  // Keep reads the typed text from the panes, so it must run before the panes are refilled below.
  cancelled_.Keep(view_.CurrentMonster(), TypedTextDiffers());
  view_.SetEditMode(false);
  if (const MonsterRecord* m = work_.RecordAt(view_.CurrentMonster())) {
    view_.SetPaneText(Pane::RusMale, m->Text_Rus_Male);
    view_.SetPaneText(Pane::RusFemale, m->Text_Rus_Female);
  }
  view_.FocusGrid();
  StateChanged();  // the typed text is gone: a mode change alone
}

void Editor::Restore() {
  const MonsterRecord* m = work_.RecordAt(view_.CurrentMonster());
  // Restore does nothing without a record.
  if (!m) return;
  // As an edit of the panes, so that the pane's own undo brings the typed
  // text back.
  view_.ReplacePaneText(Pane::RusMale, m->Saved_Rus_Male);
  view_.ReplacePaneText(Pane::RusFemale, m->Saved_Rus_Female);
}

bool Editor::BringBackCancelled() { return cancelled_.BringBack(); }

bool Editor::TypedTextDiffers() const {
  const MonsterRecord* m = work_.RecordAt(view_.CurrentMonster());
  if (!view_.IsEditMode() || !m) return false;
  // Against the stored texts as a pane shows them: a stored bare LF or CR
  // is CR LF in the pane without anything having been typed.
  return view_.PaneText(Pane::RusMale) != NormalizeLineBreaks(m->Text_Rus_Male) ||
         view_.PaneText(Pane::RusFemale) != NormalizeLineBreaks(m->Text_Rus_Female);
}

unsigned Editor::Unsaved() const {
  // Review marks and notes not yet in their side file are unsaved work too.
  const bool accepted = work_.IsModified() || work_.Review().IsModified();
  // The two parts are bit flags. For example, an accepted change plus text still typed in a pane
  // gives 1 | 2 = 3.
  return (accepted ? AcceptedUnsaved : NothingUnsaved) | (TypedTextDiffers() ? TypedUnsaved : NothingUnsaved);
}

bool Editor::ConfirmDiscard(const QString& question, MessageIcon icon) {
  // Text typed but not yet accepted counts as a change here too, so that it
  // is never lost without a question.
  if (Unsaved() == NothingUnsaved) return true;
  return Messages().AskYesNo(icon, question);
}

void Editor::New() {
  if (!ConfirmDiscard(ContinueQuestion, MessageIcon::None)) return;
  work_.Clear();
  // With no current file, SaveToSameFile falls back to Save and its dialog.
  currentFile_.clear();
  view_.RepaintGrid();
  ShowMonster(view_.CurrentMonster());
}

void Editor::Open() {
  if (!ConfirmDiscard(ContinueQuestion, MessageIcon::Warning)) return;
  QString fileName;
  const bool confirmed = view_.RunFileDialog(FileDialogKind::Open, fileName);
  view_.SetDialogDirectory(FileDialogKind::Open, DirectoryPart(fileName));
  if (!confirmed) return;
  ReadFile(fileName);
}

void Editor::Open(const QString& fileName) {
  if (!ConfirmDiscard(ContinueQuestion, MessageIcon::Warning)) return;
  view_.SetDialogDirectory(FileDialogKind::Open, DirectoryPart(fileName));
  ReadFile(fileName);
}

void Editor::ReadFile(const QString& fileName) {
  TranslationTexts texts;
  FileStamp stamp;
  // A stamp is collected only when fileSeen would receive it.
  const ReadOutcome outcome = ReadTranslations(fileName, texts, fileSeen ? &stamp : nullptr);
  if (!outcome.message.isEmpty()) ShowError(outcome.message);
  // The file is heard of before the model's events, so that a journal
  // written on them names it.
  if (outcome.kind != ReadOutcome::Kind::Unreadable && fileSeen) fileSeen(fileName, stamp);
  // The work is cleared even when the file is unreadable, so a failed open leaves an empty work
  // with no current file.
  work_.Clear();
  ReviewLoad review;
  if (outcome.kind != ReadOutcome::Kind::Unreadable) {
    work_.Load(texts);
    review = LoadReviewBeside(fileName, work_);
    if (!review.error.isEmpty()) ShowError(review.error);
  }
  view_.RepaintGrid();
  ShowMonster(view_.CurrentMonster());
  if (outcome.kind != ReadOutcome::Kind::Unreadable && fileUsed) fileUsed(fileName);
  // Only a file read whole becomes the current file. After a partial read, a later save has to ask
  // for a name.
  currentFile_ = outcome.kind == ReadOutcome::Kind::Whole ? fileName : QString();
  if (!review.notice.isEmpty()) view_.ShowNotice(review.notice);
}

void Editor::Save() {
  // The note's length is checked before the dialog opens, so a note that is too long never reaches
  // the file dialog.
  if (work_.Note().size() > CopyrightLimit) {
    ShowError(CopyrightTooLong);
    return;
  }
  QString fileName;
  const bool confirmed = view_.RunFileDialog(FileDialogKind::Save, fileName);
  view_.SetDialogDirectory(FileDialogKind::Save, DirectoryPart(fileName));
  // A false answer from mayOverwrite returns before anything is written or marked saved.
  if (!confirmed || (mayOverwrite && !mayOverwrite(fileName))) return;
  WriteFile(fileName);
}

void Editor::SaveToSameFile() {
  if (currentFile_.isEmpty()) {
    Save();
    return;
  }
  if (work_.Note().size() > CopyrightLimit) {
    ShowError(CopyrightTooLong);
    return;
  }
  const QString fileName = currentFile_;
  if (mayOverwrite && !mayOverwrite(fileName)) return;
  WriteFile(fileName);
}

void Editor::WriteFile(const QString& fileName) {
  FileStamp stamp;
  const QString error = StoreTranslations(work_, fileName, fileSeen ? &stamp : nullptr);
  if (!error.isEmpty()) ShowError(error);
  // Only a successful write makes the current texts the saved ones. After a failure the work stays
  // modified, and the close guard keeps asking.
  if (error.isEmpty()) work_.MarkSaved();
  if (error.isEmpty() && fileSeen) fileSeen(fileName, stamp);
  // The side file under the same change check, once the file it belongs to is written.
  if (error.isEmpty()) {
    // A review error is reported, but the translation file still counts as saved and becomes the
    // current file.
    const QString reviewError = SaveReviewBeside(fileName, work_);
    if (!reviewError.isEmpty()) ShowError(reviewError);
  }
  if (error.isEmpty() && fileUsed) fileUsed(fileName);
  if (error.isEmpty()) currentFile_ = fileName;
  view_.RepaintGrid();
  // A save that changed nothing still leaves the journal behind it.
  if (error.isEmpty()) StateChanged();
}

bool Editor::CanClose() { return ConfirmDiscard(ExitQuestion, MessageIcon::Warning); }

void Editor::Search(const QString& text) {
  // The key and each English name are lower-cased the same way in ANSI, so the prefix match
  // ignores case.
  const AnsiString key = AnsiLowerCase(TypedUnicodeToAnsi(text));
  if (key.isEmpty()) {
    // An empty search text jumps back to the first monster.
    view_.MakeMonsterCurrent(0);
    return;
  }
  for (int i = 0; i < MonsterCount; ++i) {
    // The first name in index order that starts with the key wins, and with no match the current
    // monster stays. For example, the key "dr" picks the lowest index whose English name begins
    // with "dr".
    if (AnsiLowerCase(work_.Record(i).Name_Eng).startsWith(key)) {
      view_.MakeMonsterCurrent(i);
      return;
    }
  }
}
