/*
 * Times the editor's PO export and import of the bench table against libgettextpo doing the same
 * file work with no mapping. The export's floor first reads the editor's own export back and
 * rewrites it with libgettextpo, and the bytes must match, so both sides write the same file. The
 * import's floor only reads the entries of the same file. Any fatal libgettextpo error or failed
 * check ends the program through Stop, so no figure is printed from a broken run.
 */
#include "bench/po_figures.h"
#include "bench/bench_work.h"

#include <gettext-po.h>

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_support.h"
#include "data/monster_table.h"
#include "interchange/po_exchange.h"

namespace bench {
namespace {

// Prints the reason to stderr and ends the whole bench with status 1.
[[noreturn]] void Stop(const char* what) {
  std::fprintf(stderr, "kmd_bench: %s\n", what);
  std::exit(1);
}

// Error handlers for libgettextpo: warnings and plain errors pass silently, and only a fatal error
// stops the run with libgettextpo's own text.
void Quiet(int severity, po_message_t, const char*, size_t, size_t, int, const char* text) {
  if (severity == PO_SEVERITY_FATAL_ERROR) Stop(text);
}
// The same rule for errors that concern two messages.
void Quiet2(int severity, po_message_t, const char*, size_t, size_t, int, const char* text, po_message_t,
            const char*, size_t, size_t, int, const char*) {
  if (severity == PO_SEVERITY_FATAL_ERROR) Stop(text);
}
// Passed to every read and write below.
const po_xerror_handler Handler = {Quiet, Quiet2};

// A null context means the entry has none, which WriteEntries keeps apart from an empty one.
struct Entry {
  QByteArray context, msgid, msgstr, comment;
};

// The entries of path as libgettextpo reads them, every string touched.
std::vector<Entry> ReadEntries(const QString& path) {
  po_file_t file = po_file_read(QFile::encodeName(path).constData(), &Handler);
  if (!file) Stop("libgettextpo cannot read the export");
  std::vector<Entry> entries;
  po_message_iterator_t it = po_message_iterator(file, nullptr);
  // A null message ends the loop at the file's end.
  while (po_message_t m = po_next_message(it)) {
    const char* context = po_message_msgctxt(m);
    // The strings are copied into QByteArray, so they stay valid after po_file_free below.
    entries.push_back({context ? QByteArray(context) : QByteArray(), po_message_msgid(m), po_message_msgstr(m),
                       po_message_extracted_comments(m)});
  }
  po_message_iterator_free(it);
  po_file_free(file);
  return entries;
}

void WriteEntries(const std::vector<Entry>& entries, const QString& path) {
  po_file_t file = po_file_create();
  po_message_iterator_t it = po_message_iterator(file, nullptr);
  for (const Entry& e : entries) {
    po_message_t m = po_message_create();
    // Only a null context is left out, so an empty but present context is written back as it was
    // read.
    if (!e.context.isNull()) po_message_set_msgctxt(m, e.context.constData());
    po_message_set_msgid(m, e.msgid.constData());
    po_message_set_msgstr(m, e.msgstr.constData());
    if (!e.comment.isEmpty()) po_message_set_extracted_comments(m, e.comment.constData());
    // Messages go in the order of entries, which the byte comparison in PoExport needs.
    po_message_insert(it, m);
  }
  po_message_iterator_free(it);
  if (!po_file_write(file, QFile::encodeName(path).constData(), &Handler)) Stop("libgettextpo cannot write");
  po_file_free(file);
}

// Reads a whole file, for comparing outputs byte by byte.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) Stop("cannot read a file it wrote");
  return f.readAll();
}

}  // namespace

void PoExport(const QString& dir, bool quick) {
  const QString measured = QDir(dir).filePath(QStringLiteral("export.po"));
  const QString floor = QDir(dir).filePath(QStringLiteral("floor.po"));
  if (!ExportPo(BenchWork(), measured).isEmpty()) Stop("export failed");
  const std::vector<Entry> entries = ReadEntries(measured);
  // Every description but the fixed monster's two, the header and the note.
  if (entries.size() != 2 * MonsterCount) Stop("the export lacks entries");
  WriteEntries(entries, floor);
  // Proves that the floor writes the same file as the export, so the ratio compares equal outputs.
  if (Bytes(floor) != Bytes(measured)) Stop("the floor writes other bytes than the export");
  // m is the export's time and f the floor's, over 15 runs, or 1 when quick; both rewrite their
  // file each run.
  const auto [m, f] = MeasurePair(
      quick ? 1 : 15, [&] { if (!ExportPo(BenchWork(), measured).isEmpty()) Stop("export failed"); },
      [&] { WriteEntries(entries, floor); });
  PrintTimeRatio("po export", m, f);
}

void PoImport(const QString& dir, bool quick) {
  const QString path = QDir(dir).filePath(QStringLiteral("import.po"));
  if (!ExportPo(BenchWork(), path).isEmpty()) Stop("export failed");
  PoTexts texts;
  // Before timing, the import must report no issues and give back the last monster's female text
  // as the table holds it, a check that the file is read to its end.
  if (!ImportPo(BenchWork(), path, texts).issues.isEmpty() || texts.texts[MonsterCount - 1][1] != BenchWork().Monsters[MonsterCount - 1].Text_Rus_Female)
    Stop("import does not give back the table");
  // Sums the entries the floor reads, so its work has a result that is checked below.
  size_t touched = 0;
  const auto [m, f] = MeasurePair(
      quick ? 1 : 15,
      [&] {
        PoTexts t;
        if (!ImportPo(BenchWork(), path, t).issues.isEmpty()) Stop("import failed");
      },
      [&] { touched += ReadEntries(path).size(); });
  if (touched == 0) Stop("the floor read nothing");
  PrintTimeRatio("po import", m, f);
}

}  // namespace bench
