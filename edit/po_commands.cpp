#include "edit/po_commands.h"

#include <QFileInfo>

#include "data/monster_table.h"
#include "interchange/po_exchange.h"
#include "platform/file_names.h"

namespace {

// A box holds this many of the report's lines; the rest are counted.
constexpr int ReportLines = 20;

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
  view_.SetDialogDirectory(FileDialogKind::PoExport, DirectoryPart(fileName));
  if (!confirmed) return;
  QString error;
  int descriptions = 0;
  view_.RunBusy([&] { error = ::ExportPo(editor_.Document(), fileName, &descriptions); });
  if (!error.isEmpty()) {
    ShowError(QStringLiteral("Не могу записать файл PO %1: %2").arg(fileName, error));
    return;
  }
  view_.ShowNotice(ExportedNotice(descriptions, fileName));
}

void PoCommands::ImportPo() {
  if ((editor_.Unsaved() & Editor::TypedUnsaved) && !Messages().AskYesNo(MessageIcon::Warning, TypedTextQuestion)) return;
  QString fileName;
  const bool confirmed = view_.RunFileDialog(FileDialogKind::PoImport, fileName);
  view_.SetDialogDirectory(FileDialogKind::PoImport, DirectoryPart(fileName));
  if (!confirmed) return;

  PoTexts texts;
  PoReport report;
  view_.RunBusy([&] { report = ::ImportPo(editor_.Document(), fileName, texts); });
  if (!report.HasErrors()) {
    ApplyPoTexts(editor_.Document(), texts);
    if (view_.IsEditMode())
      editor_.Cancel();
    else
      editor_.ShowMonster(view_.CurrentMonster());
    view_.RepaintGrid();
  }
  if (!report.issues.isEmpty())
    Messages().Show(report.HasErrors() ? MessageIcon::Error : MessageIcon::Warning, ReportText(report, fileName));
}
