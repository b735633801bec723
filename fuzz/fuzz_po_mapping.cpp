// Input: a PO file's bytes, which also stand for what libgettextpo made of
// them. The library's own parser is not ours and is not fuzzed here; what
// is ours is: the line scanners (msgid keywords, NULs) run on the bytes as
// they are, and the mapping of entries onto the table runs on entries cut
// from the bytes (see Entries). Properties: the scanners' lines rise and lie
// inside the file; every text the mapping takes keeps its limit and holds no
// NUL; no report line grows with the input; and for a table text and an
// English text taken from the input, the PO form of the text reads back as
// the same bytes.
#include <QByteArray>
#include <QList>

#include "data/work_model.h"
#include "file/translation_file.h"
#include "fuzz/fuzz_support.h"
#include "interchange/po_mapping.h"
#include "platform/code_page.h"

namespace {

// Entries cut from the input: fields split at 0xFE, taken four at a time:
// flags (bit 0 msgctxt present, 1 plural, 2 fuzzy, 3 obsolete), msgctxt,
// msgid, msgstr. The library never hands over a NUL, so none is kept.
QList<PoEntry> Entries(const QByteArray& bytes) {
  QByteArray clean = bytes;
  clean.replace('\0', "");
  const QList<QByteArray> fields = clean.split('\xFE');
  QList<PoEntry> entries;
  for (qsizetype i = 0; i + 3 < fields.size(); i += 4) {
    const quint8 flags = fields[i].isEmpty() ? 0 : quint8(fields[i][0]);
    PoEntry e;
    if (flags & 1) e.msgctxt = fields[i + 1];
    e.msgid = fields[i + 2];
    e.msgstr = fields[i + 3];
    e.hasPlural = flags & 2;
    e.fuzzy = flags & 4;
    e.obsolete = flags & 8;
    entries.append(e);
  }
  return entries;
}

// A few English texts to map against, with line breaks at their edges.
const WorkModel& GameTexts() {
  static WorkModel* const work = [] {
    auto* w = new WorkModel;
    w->SetGameTexts(0, {}, {}, "\r\nA rat.\r\n", "A rat.");
    w->SetGameTexts(1, {}, {}, "\r\nTwo", {});
    w->SetGameTexts(2, {}, {}, {}, "Three\r\n");
    return w;
  }();
  return *work;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const qsizetype lineCount = bytes.count('\n') + 1;

  const QList<int> msgidLines = MsgidLines(bytes);
  const QList<int> nulLines = NulLines(bytes);
  for (const QList<int>* lines : {&msgidLines, &nulLines})
    for (qsizetype i = 0; i < lines->size(); ++i) {
      FUZZ_CHECK((*lines)[i] >= 1 && (*lines)[i] <= lineCount);
      FUZZ_CHECK(i == 0 || (*lines)[i] > (*lines)[i - 1]);
    }
  if (bytes.contains('\0')) FUZZ_CHECK(!nulLines.isEmpty());

  const QList<PoEntry> entries = Entries(bytes);
  PoTexts texts;
  PoReport report;
  MapPoEntries(GameTexts(), entries, msgidLines, texts, report);
  for (const PoIssue& issue : report.issues) FUZZ_CHECK(issue.text.size() <= 400);
  if (texts.note) FUZZ_CHECK(texts.note->size() <= CopyrightLimit && !texts.note->contains('\0'));
  for (int i = 0; i < MonsterCount; ++i)
    for (const auto& text : texts.texts[i]) {
      if (!text) continue;
      FUZZ_CHECK(i != FixedMonster);
      FUZZ_CHECK(text->size() <= DescriptionLimit && !text->contains('\0'));
    }

  // Export then import of one text against one English text, both from the
  // input (split at the first 0xFE), for every text the table can hold.
  const qsizetype cut = bytes.indexOf('\xFE');
  AnsiString table = cut < 0 ? bytes : bytes.left(cut);
  AnsiString english = cut < 0 ? AnsiString() : bytes.mid(cut + 1);
  table.replace('\0', "");
  english.replace('\0', "");
  if (UnicodeToAnsi(AnsiToUnicode(table)) == table && UnicodeToAnsi(AnsiToUnicode(english)) == english) {
    const QString poEnglish = EnglishToPo(english);
    const QString po = EdgesToPo(TableToPo(table), poEnglish);
    if (!table.isEmpty() && !english.isEmpty()) {
      // What msgfmt -c demands: msgid and msgstr agree at both ends.
      FUZZ_CHECK(po.startsWith(u'\n') == poEnglish.startsWith(u'\n'));
      FUZZ_CHECK(po.endsWith(u'\n') == poEnglish.endsWith(u'\n'));
    }
    FUZZ_CHECK(UnicodeToAnsi(PoToTable(EdgesFromPo(po, poEnglish))) == table);
  }
  return 0;
}
