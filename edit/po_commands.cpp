/*
 * Runs the PO export and import commands over the editor's document. Each command asks the view
 * for a file, does the file work inside RunBusy, and reports through a notice or a message box.
 * The import applies texts and review marks only when the reader reported no errors, and groups
 * them into one history step when any text changes. It then refreshes the panes and the grid.
 */
#include "edit/po_commands.h"

#include <QFileInfo>

#include "data/monster_table.h"
#include "data/review_book.h"
#include "data/work_model.h"
#include "interchange/po_exchange.h"
#include "platform/file_names.h"

namespace {

// A box holds this many of the report's lines; the rest are counted.
constexpr int ReportLines = 20;

// Builds the box text from the report's non-empty lines, which name the file without its folder.
// The lines are cut to ReportLines with a count of the rest, so 23 lines give the first 20 plus a
// line saying 3 more. The heading tells a failed import from a partial one.
QString ReportText(const PoReport& report, const QString& fileName) {
  QStringList lines = report.Lines(QFileInfo(fileName).fileName()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  const qsizetype all = lines.size();
  if (all > ReportLines) {
    lines = lines.mid(0, ReportLines);
    lines.append(QStringLiteral("… и ещё замечаний: %1").arg(all - ReportLines));
  }
  const QString head = report.HasErrors() ? QStringLiteral("Файл PO не импортирован:")
                                          : QStringLiteral("Файл PO импортирован, но не всё:");
  return head + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
}

// "описание" in the form that goes with the number n.
QString Descriptions(int n) {
  // Russian number agreement. Numbers ending in 11 to 14 take the plural whatever their last
  // digit, so 111 gives описаний. Otherwise a last digit of 1 takes the singular (21 gives
  // описание), 2 to 4 the paucal form, and any other digit, 0 included, the plural.
  const int lastTwo = n % 100, last = n % 10;
  if (lastTwo >= 11 && lastTwo <= 14) return QStringLiteral("описаний");
  if (last == 1) return QStringLiteral("описание");
  if (last >= 2 && last <= 4) return QStringLiteral("описания");
  return QStringLiteral("описаний");
}

}  // namespace

QString PoCommands::ExportedNotice(int descriptions, const QString& fileName) {
  return QStringLiteral("Экспортировано %1 %2 в «%3».")
      .arg(descriptions)
      .arg(Descriptions(descriptions), QFileInfo(fileName).fileName());
}

const QString PoCommands::TypedTextQuestion =
    QStringLiteral("Введённый, но не принятый текст будет потерян. Продолжить?");

void PoCommands::ExportPo() {
  QString fileName;
  const bool confirmed = view_.RunFileDialog(FileDialogKind::PoExport, fileName);
  // The directory is handed back before the answer is checked, so it is remembered even when the
  // dialog was cancelled.
  view_.SetDialogDirectory(FileDialogKind::PoExport, DirectoryPart(fileName));
  if (!confirmed) return;
  QString error;
  int descriptions = 0;
  const ReviewMarks marks = editor_.Document().Review().Marks();
  // The lambda captures by reference, so error and descriptions are filled in for the checks that
  // follow; an empty error means the write succeeded.
  view_.RunBusy([&] { error = ::ExportPo(editor_.Document(), fileName, &descriptions, &marks); });
  if (!error.isEmpty()) {
    ShowError(QStringLiteral("Не могу записать файл PO %1: %2").arg(fileName, error));
    return;
  }
  view_.ShowNotice(ExportedNotice(descriptions, fileName));
}

void PoCommands::ImportPo() {
  // The question comes only when the editor flags typed text that was not accepted. A No returns
  // before any dialog opens and leaves everything untouched.
  if ((editor_.Unsaved() & Editor::TypedUnsaved) && !Messages().AskYesNo(MessageIcon::Warning, TypedTextQuestion)) return;
  QString fileName;
  const bool confirmed = view_.RunFileDialog(FileDialogKind::PoImport, fileName);
  view_.SetDialogDirectory(FileDialogKind::PoImport, DirectoryPart(fileName));
  if (!confirmed) return;

  PoTexts texts;
  PoReport report;
  PoReview marked;
  WorkModel& work = editor_.Document();
  view_.RunBusy([&] { report = ::ImportPo(work, fileName, texts, &marked); });
  if (!report.HasErrors()) {
    // Texts and marks are one step of the history when both change; the
    // marks are taken after the texts, whose change they follow.
    bool textsChange = texts.note && *texts.note != work.Note();
    // count covers every text the file supplies, changed or not; it is used only to name the
    // history step.
    int count = 0;
    for (int i = 0; i < MonsterCount; ++i) {
      const MonsterRecord& m = work.Record(i);
      const AnsiString* now[2] = {&m.Text_Rus_Male, &m.Text_Rus_Female};
      for (int page = 0; page < 2; ++page)
        if (const auto& text = texts.texts[size_t(i)][size_t(page)]) {
          ++count;
          textsChange = textsChange || *text != *now[page];
        }
    }
    // With no text change no macro is opened, so the review change below stands without an
    // enclosing step.
    if (textsChange) work.History().beginMacro(PoImportStepName(count));
    ApplyPoTexts(work, texts);
    ReviewMarks marks = work.Review().Marks();
    ApplyPoReview(marked, marks);
    work.Review().Apply(marks, QStringLiteral("Импорт из PO: пометки проверки и заметки"));
    if (textsChange) work.History().endMacro();
    // Cancel leaves edit mode and drops the typed text the question warned about, so the panes
    // show the imported texts. In view mode the current monster is shown again to refresh them.
    if (view_.IsEditMode())
      editor_.Cancel();
    else
      editor_.ShowMonster(view_.CurrentMonster());
    view_.RepaintGrid();
  }
  // Issues are shown even when nothing was applied: errors get the error icon, and a partial
  // import gets a warning.
  if (!report.issues.isEmpty())
    Messages().Show(report.HasErrors() ? MessageIcon::Error : MessageIcon::Warning, ReportText(report, fileName));
}
