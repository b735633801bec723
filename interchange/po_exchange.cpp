/*
 * Exports the work model's translations to a gettext PO file and imports them back. Export builds
 * a header entry, an author's-note entry, and one entry per non-empty description page. Line
 * breaks are mapped by TableToPo and EdgesToPo, and when marks are given, review state becomes
 * fuzzy flags and notes become translator comments; libgettextpo writes a temporary file whose
 * bytes are returned. Import bounds the size, drops a byte order mark and refuses NUL lines. It
 * then parses through a temporary file, and MapPoEntries maps entries by msgctxt into PoTexts and,
 * optionally, PoReview. ApplyPoTexts and ApplyPoReview then carry those results into the model and
 * the marks.
 */
#include "interchange/po_exchange.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <cctype>
#include <climits>
#include <cstring>

#include "file/file_form.h"
#include "file/translation_file.h"
#include "interchange/po_library.h"
#include "interchange/po_mapping.h"
#include "platform/atomic_file.h"
#include "platform/code_page.h"
#include "platform/regular_file.h"

namespace {

constexpr char NoteContext[] = "note";
constexpr char NoteMsgid[] = "Author's note";
constexpr char Header[] =
    "Project-Id-Version: KELVA monster descriptions\n"
    "Last-Translator: \n"
    "Language-Team: Russian\n"
    "Language: ru\n"
    "MIME-Version: 1.0\n"
    "Content-Type: text/plain; charset=UTF-8\n"
    "Content-Transfer-Encoding: 8bit\n"
    "Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
    "(n%100<10 || n%100>=20) ? 1 : 2);\n";
// Indexed by page (0 or 1); forms the last word of a context such as "monster 12 female".
const char* const PageNames[2] = {"male", "female"};

// A CR or LF that is not part of a CRLF pair is written as one of these visible characters. PO
// "\n" thus stands only for CRLF, and PoToTable restores the exact bytes.
constexpr char16_t LoneCr = u'\u240D';
constexpr char16_t LoneLf = u'\u240A';

// Used for the author's note and the comments, with no edge handling.
QByteArray ToPo(const AnsiString& text) { return TableToPo(text).toUtf8(); }

QString Quoted(const QString& s) { return QStringLiteral("«") + Reported(s) + QStringLiteral("»"); }

// The characters of text the translation file cannot hold, each with what
// it becomes there, by the one rule of what the file holds (file_form.h), as
// the marks on the panes show them.
QString LostCharacters(const QString& text) {
  // Skips the scan when nothing is lost.
  if (UnheldCount(text) == 0) return {};
  QStringList lost;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (FileHolds(c)) continue;
    // A surrogate pair is listed as one item, with FileFormOf called on its high half. An item
    // already listed is not repeated.
    const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    const QString item = text.mid(i, pair ? 2 : 1) + QStringLiteral(" → ") + FileFormOf(c);
    if (pair) ++i;
    if (!lost.contains(item)) lost.append(item);
  }
  return lost.join(QStringLiteral(", "));
}

// Gives "а" when the last digit is 1 and the last two are not 11, otherwise "ов". For example, 21
// gives "21 символа" and 11 gives "11 символов".
QString CharacterCount(int n) {
  const int tens = n % 100, ones = n % 10;
  const char* ending = (ones == 1 && tens != 11) ? "а" : "ов";
  return QStringLiteral("%1 символ%2").arg(n).arg(QString::fromUtf8(ending));
}

}  // namespace

QString TableToPo(const AnsiString& text) {
  const QString s = AnsiToUnicode(text);
  QString po;
  po.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') {
      po += u'\n';
      ++i;
    } else if (c == u'\r') {
      po += QChar(LoneCr);
    } else if (c == u'\n') {
      po += QChar(LoneLf);
    } else {
      po += c;
    }
  }
  return po;
}

// Unlike TableToPo, every CRLF, CR and LF becomes "\n", so "a\rb" and "a\r\nb" both give "a\nb".
// The msgid only has to read as the English.
QString EnglishToPo(const AnsiString& text) {
  QString po = AnsiToUnicode(text);
  po.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return po.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString PoToTable(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  text.replace(QChar(LoneCr), QLatin1Char('\r'));
  return text.replace(QChar(LoneLf), QLatin1Char('\n'));
}

// msgfmt -c refuses an entry whose msgid and msgstr do not both begin, and
// both end, with "\n". A translation's first and last line break are
// therefore written relative to the English text (see po_exchange.h); the
// end is settled first, then the start of what remains, and reading undoes
// them in the same order.
QString EdgesToPo(QString text, const QString& english) {
  // An empty text, or an empty English, is returned unchanged.
  if (text.isEmpty() || english.isEmpty()) return text;
  const QChar lf(u'\n');
  QString prefix, suffix;
  const bool englishEnds = english.endsWith(lf), englishStarts = english.startsWith(lf);
  // With English "x\n", text "abc\n" gives "abc\r\n" and text "abc" gives "abc\n". With English
  // "x", text "abc\n" gives "abc\r". The msgstr thus ends in "\n" exactly when the English does.
  if (text.endsWith(lf)) {
    text.chop(1);
    suffix = englishEnds ? QStringLiteral("\r\n") : QStringLiteral("\r");
  } else if (englishEnds) {
    suffix = lf;
  }
  if (text.startsWith(lf)) {
    text.remove(0, 1);
    prefix = englishStarts ? QStringLiteral("\n\r") : QStringLiteral("\r");
  } else if (englishStarts) {
    prefix = lf;
  }
  return prefix + text + suffix;
}

// A msgstr read from a PO may also hold plain "\n"s a translator typed;
// a CR inside the text is a line break too.
QString EdgesFromPo(QString text, const QString& english) {
  // This reverses EdgesToPo. With English "x\n", "abc\r\n" gives "abc\n" and "abc\n" gives "abc";
  // with English "x", "abc\r" gives "abc\n".
  if (!english.isEmpty()) {
    const QChar lf(u'\n'), cr(u'\r');
    QString prefix, suffix;
    if (english.endsWith(lf)) {
      if (text.endsWith(QLatin1String("\r\n"))) {
        text.chop(2);
        suffix = lf;
      } else if (text.endsWith(lf)) {
        text.chop(1);
      }
    } else if (text.endsWith(cr)) {
      text.chop(1);
      suffix = lf;
    }
    if (english.startsWith(lf)) {
      if (text.startsWith(QLatin1String("\n\r"))) {
        text.remove(0, 2);
        prefix = lf;
      } else if (text.startsWith(lf)) {
        text.remove(0, 1);
      }
    } else if (text.startsWith(cr)) {
      text.remove(0, 1);
      prefix = lf;
    }
    text = prefix + text + suffix;
  }
  // Whatever the English, every remaining CRLF or CR becomes LF.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The public API gives no entry's position in the PO, so it is found by
// scanning for the keyword at the start of a line (obsolete entries: after
// "#~"). libgettextpo yields the entries in the same order; the caller checks
// the counts agree.
QList<int> MsgidLines(const QByteArray& bytes) {
  // Lines are counted from 1 and split at each '\n'.
  QList<int> lines;
  int line = 0;
  qsizetype at = 0;
  while (at < bytes.size()) {
    ++line;
    qsizetype end = bytes.indexOf('\n', at);
    if (end < 0) end = bytes.size();
    qsizetype p = at;
    auto skipBlanks = [&] {
      while (p < end && (bytes[p] == ' ' || bytes[p] == '\t')) ++p;
    };
    skipBlanks();
    if (p + 1 < end && bytes[p] == '#' && bytes[p + 1] == '~') {
      p += 2;
      skipBlanks();
    }
    // The character after "msgid" must be a blank or a quote, so "msgid_plural" is not counted;
    // end - p > 5 keeps p + 5 inside the line.
    if (end - p > 5 && bytes.mid(p, 5) == "msgid" && (bytes[p + 5] == ' ' || bytes[p + 5] == '\t' || bytes[p + 5] == '"'))
      lines.append(line);
    at = end + 1;
  }
  return lines;
}

// Reports each line with a raw NUL byte, or, outside a # comment, a quoted octal or hex escape
// whose digits are all zero.
QList<int> NulLines(const QByteArray& bytes) {
  QList<int> lines;
  int line = 0;
  for (qsizetype at = 0; at < bytes.size();) {
    ++line;
    qsizetype end = bytes.indexOf('\n', at);
    if (end < 0) end = bytes.size();
    bool nul = std::memchr(bytes.constData() + at, '\0', size_t(end - at)) != nullptr;
    qsizetype p = at;
    while (p < end && (bytes[p] == ' ' || bytes[p] == '\t')) ++p;
    const bool comment = p < end && bytes[p] == '#';
    // The loop stops once a NUL is found. After a backslash the next character is consumed, so an
    // escaped quote does not toggle quoted.
    for (bool quoted = false; !nul && !comment && p < end; ++p) {
      if (bytes[p] == '"') {
        quoted = !quoted;
      } else if (quoted && bytes[p] == '\\' && p + 1 < end) {
        ++p;
        // Reads at most `most` digits and is true only if there is at least one and all are '0'.
        // So "\x00" and "\0" count, while "\101" and a bare "\x" do not.
        auto zeroDigits = [&](auto isDigit, int most) {
          int digits = 0;
          bool zero = true;
          for (; p < end && digits < most && isDigit(bytes[p]); ++p, ++digits) zero = zero && bytes[p] == '0';
          --p;  // the loop steps past the escape's last character
          return digits > 0 && zero;
        };
        if (bytes[p] >= '0' && bytes[p] <= '7') {
          nul = zeroDigits([](char c) { return c >= '0' && c <= '7'; }, 3);
        } else if (bytes[p] == 'x') {
          ++p;
          nul = zeroDigits([](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }, INT_MAX);
        }
      }
    }
    if (nul) lines.append(line);
    at = end + 1;
  }
  return lines;
}

QString Reported(const QString& text) {
  // A longer text is cut to ReportedTextLimit - 1 characters plus "…", so the result is exactly
  // ReportedTextLimit characters long.
  if (text.size() <= ReportedTextLimit) return text;
  return text.left(ReportedTextLimit - 1) + QStringLiteral("…");
}

QByteArray ExportPoBytes(const WorkModel& work, QString* error, int* descriptions, const ReviewMarks* marks) {
  QList<PoEntry> entries;
  auto add = [&](std::optional<QByteArray> context, QByteArray msgid, QByteArray msgstr, QByteArray comment) {
    PoEntry e;
    e.msgctxt = std::move(context);
    e.msgid = std::move(msgid);
    e.msgstr = std::move(msgstr);
    e.comment = std::move(comment);
    entries.append(std::move(e));
  };
  // No context and an empty msgid is how MapPoEntries recognises the header.
  add(std::nullopt, QByteArray(""), QByteArray(Header), {});
  // The note entry is written even when the note is empty.
  add(QByteArray(NoteContext), NoteMsgid, ToPo(work.Note()), "От автора");
  for (int i = 0; i < MonsterCount; ++i) {
    bool noteWritten = false;
    // The game keeps this monster's description to itself; Edit refuses it,
    // so it is not offered for translation either.
    if (i == FixedMonster) continue;
    const MonsterRecord& m = work.Record(i);
    const AnsiString* eng[2] = {&m.Text_Eng_Male, &m.Text_Eng_Female};
    const AnsiString* rus[2] = {&m.Text_Rus_Male, &m.Text_Rus_Female};
    for (int page = 0; page < 2; ++page) {
      // A page is left out only when both its English and its translation are empty.
      if (eng[page]->isEmpty() && rus[page]->isEmpty()) continue;
      const QByteArray context = QByteArray("monster ") + QByteArray::number(i) + ' ' + PageNames[page];
      const QString english = EnglishToPo(*eng[page]);
      add(context, english.toUtf8(), EdgesToPo(TableToPo(*rus[page]), english).toUtf8(),
          ToPo(m.Name_Eng) + " / " + ToPo(m.Name_Rus) + "\n" + ListRowComment + QByteArray::number(i + 1));
      if (!marks) continue;
      // With marks, fuzzy means the effective state is NeedsReview. The monster's note goes only
      // on its first written page, so a monster with no written page loses its note.
      entries.last().fuzzy = EffectiveState(marks->State(i, page == 1), *rus[page]) == ReviewState::NeedsReview;
      if (!noteWritten) entries.last().translatorComment = marks->notes[size_t(i)].toUtf8();
      noteWritten = true;
    }
  }
  // Counts every entry but the header and the note.
  if (descriptions) *descriptions = int(entries.size()) - 2;

  // libgettextpo writes only to a named file; it goes to a temporary one and
  // the caller's write of the bytes is the one that counts.
  QTemporaryFile temporary;
  if (!temporary.open()) {
    if (error) *error = QStringLiteral("не могу создать временный файл: %1").arg(temporary.errorString());
    return {};
  }
  // Closed so that libgettextpo can write the file by name; the QTemporaryFile still removes it
  // when it goes out of scope.
  temporary.close();
  QString why;
  if (!WritePoFile(entries, QFile::encodeName(temporary.fileName()), why)) {
    if (error) *error = why;
    return {};
  }
  QFile written(temporary.fileName());
  if (!written.open(QIODevice::ReadOnly)) {
    if (error) *error = written.errorString();
    return {};
  }
  return written.readAll();
}

QString ExportPo(const WorkModel& work, const QString& path, int* descriptions, const ReviewMarks* marks) {
  QString error;
  const QByteArray bytes = ExportPoBytes(work, &error, descriptions, marks);
  // Empty bytes mean the export failed and error says why; otherwise the result is whatever
  // WriteFileAtomically returns.
  if (bytes.isEmpty()) return error;
  return WriteFileAtomically(path, bytes);
}

PoReport ImportPo(const WorkModel& work, const QString& path, PoTexts& out, PoReview* review) {
  PoReport report;
  auto fail = [&](int line, const QString& text) { report.issues.append({PoIssue::Kind::Error, line, text}); };
  // Outputs are cleared first, so a refused file leaves them empty.
  out = PoTexts();
  if (review) *review = PoReview();

  QFile in;
  if (!OpenRegularFileForReading(in, path)) {
    fail(0, QStringLiteral("не могу прочитать файл: %1").arg(OpenFailure(path)));
    return report;
  }
  // The size is checked first, and no more than the limit is ever read (a
  // file that grows meanwhile included): a file of gigabytes would otherwise
  // be read whole into memory.
  const auto tooLarge = [&] {
    fail(0, QStringLiteral("файл больше %1 МиБ: выгрузка перевода не бывает такой большой").arg(PoFileLimit >> 20));
    return report;
  };
  if (in.size() > PoFileLimit) return tooLarge();
  // Reading one byte past the limit reveals a file that grew after the size check.
  QByteArray bytes = in.read(PoFileLimit + 1);
  in.close();
  if (bytes.size() > PoFileLimit) return tooLarge();
  // libgettextpo takes a byte order mark for a syntax error; Windows editors
  // write one. Dropping it moves no line.
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  // A NUL would cut the text that holds it short without a word from the
  // library; kmd build refuses one too.
  for (const int line : NulLines(bytes))
    fail(line, QStringLiteral("в тексте знак NUL (\\0), которого файл перевода не допускает"));
  // NUL lines end the import before any parsing.
  if (report.HasErrors()) return report;

  QTemporaryFile temporary;
  if (!temporary.open() || temporary.write(bytes) != bytes.size() || !temporary.flush()) {
    fail(0, QStringLiteral("не могу создать временный файл: %1").arg(temporary.errorString()));
    return report;
  }
  temporary.close();
  QList<PoEntry> entries;
  QList<PoIssue> reports;
  // The library reads only a named file, so the checked bytes were copied to a temporary one.
  const bool read = ReadPoFile(QFile::encodeName(temporary.fileName()), entries, reports);
  for (PoIssue issue : reports) {
    issue.text = Reported(issue.text);
    // Each message is shortened, and errors get a syntax-error prefix.
    if (issue.kind == PoIssue::Kind::Error) issue.text = QStringLiteral("синтаксическая ошибка: ") + issue.text;
    report.issues.append(issue);
  }
  if (!read || report.HasErrors()) {
    // A failed read that reported no error still gets one.
    if (!report.HasErrors()) fail(0, QStringLiteral("libgettextpo не смог прочитать файл"));
    return report;
  }
  // Line numbers come from the same bytes the library read.
  MapPoEntries(work, entries, MsgidLines(bytes), out, report, review);
  return report;
}

void MapPoEntries(const WorkModel& work, const QList<PoEntry>& entries, const QList<int>& msgidLines, PoTexts& out, PoReport& report,
                  PoReview* review) {
  auto warn = [&](int line, const QString& text) { report.issues.append({PoIssue::Kind::Warning, line, text}); };
  auto fail = [&](int line, const QString& text) { report.issues.append({PoIssue::Kind::Error, line, text}); };
  // An index is matched only without leading zeros and with at most three digits, and is then
  // checked against MonsterCount. "monster 07 male" is warned about and skipped.
  static const QRegularExpression contextPattern(QStringLiteral("^monster (0|[1-9][0-9]{0,2}) (male|female)$"));
  const bool linesKnown = msgidLines.size() == entries.size();
  // gettext tells entries apart by msgctxt and msgid together; here the
  // context alone names the text.
  QSet<QString> contextsSeen;

  for (qsizetype n = 0; n < entries.size(); ++n) {
    const PoEntry& m = entries[n];
    const int line = linesKnown ? msgidLines[n] : 0;
    const QString context = m.msgctxt ? QString::fromUtf8(*m.msgctxt) : QString();
    const QByteArray& msgid = m.msgid;

    if (m.obsolete) {
      warn(line, QStringLiteral("устаревшая запись (#~) не учитывается"));
      continue;
    }
    if (!m.msgctxt && msgid.isEmpty()) {  // the header
      QString charset = QStringLiteral("UTF-8");
      if (const auto contentType = PoHeaderField(m.msgstr, "Content-Type")) {
        static const QRegularExpression charsetPattern(QStringLiteral("charset=([^;\\s]+)"));
        const auto match = charsetPattern.match(QString::fromUtf8(*contentType));
        if (match.hasMatch()) charset = match.captured(1);
      }
      const QString c = charset.toUpper();
      // The literal "CHARSET" is accepted as well. Any other charset ends the mapping, leaving
      // texts already mapped in out.
      if (c != QLatin1String("UTF-8") && c != QLatin1String("UTF8") && c != QLatin1String("ASCII") &&
          c != QLatin1String("US-ASCII") && c != QLatin1String("CHARSET")) {
        fail(line, QStringLiteral("кодировка %1 не поддерживается: сохраните файл в UTF-8").arg(Quoted(charset)));
        return;
      }
      continue;
    }
    if (m.hasPlural) {
      warn(line, QStringLiteral("запись с формами множественного числа не учитывается"));
      continue;
    }

    std::optional<AnsiString>* target = nullptr;
    const AnsiString* english = nullptr;
    int limit = DescriptionLimit;
    int index = -1;
    int page = 0;
    QString what;
    if (context == QLatin1String(NoteContext)) {
      target = &out.note;
      limit = CopyrightLimit;
      what = QStringLiteral("строка «От автора»");
    } else if (const auto match = contextPattern.match(context); match.hasMatch() && match.captured(1).toInt() < MonsterCount) {
      index = match.captured(1).toInt();
      page = match.captured(2) == QLatin1String("male") ? 0 : 1;
      target = &out.texts[index][page];
      english = page == 0 ? &work.Record(index).Text_Eng_Male : &work.Record(index).Text_Eng_Female;
      what = QStringLiteral("описание");
    } else {
      warn(line, m.msgctxt ? QStringLiteral("msgctxt %1 не называет ни одного монстра; запись пропущена").arg(Quoted(context))
                           : QStringLiteral("запись без msgctxt не относится ни к одному описанию; запись пропущена"));
      continue;
    }

    // For a repeated context the first entry wins.
    if (contextsSeen.contains(context)) {
      warn(line, QStringLiteral("%1 встречается ещё раз; эта запись пропущена").arg(context));
      continue;
    }
    contextsSeen.insert(context);

    // The note is taken even when the msgstr is empty. Notes from both pages of one monster are
    // joined with a line break, and one that is not UTF-8 or is too long is refused.
    if (review && index >= 0 && index != FixedMonster && !m.translatorComment.isEmpty()) {
      QStringDecoder decoder(QStringDecoder::Utf8);
      QString note = decoder(m.translatorComment);
      if (note.endsWith(QLatin1Char('\n'))) note.chop(1);
      std::optional<QString>& target = review->notes[size_t(index)];
      if (target) note = *target + QLatin1Char('\n') + note;
      if (decoder.hasError())
        fail(line, QStringLiteral("%1: комментарий переводчика не в UTF-8").arg(context));
      else if (note.size() > ReviewNoteLimit)
        fail(line, QStringLiteral("%1: заметка длиннее %2").arg(context, CharacterCount(ReviewNoteLimit)));
      else
        target = note;
    }

    const QByteArray& msgstr = m.msgstr;
    // An empty msgstr means untranslated, and nothing is stored.
    if (msgstr.isEmpty()) continue;
    // Without review a fuzzy entry is skipped; with review it is taken and its flag kept.
    if (m.fuzzy && !review) {
      warn(line, QStringLiteral("%1: перевод помечен как неточный (fuzzy) и пропущен").arg(context));
      continue;
    }
    if (index == FixedMonster) {
      warn(line, QStringLiteral("%1: описание этого монстра обрабатывается игрой отдельно и не редактируется; "
                                "запись пропущена").arg(context));
      continue;
    }
    // A file exported before the English took "\n" for its LFs wrote them
    // as the stand-in; it is the same English text.
    if (english && msgid != EnglishToPo(*english).toUtf8() && msgid != ToPo(*english))
      warn(line, QStringLiteral("%1: английский текст не совпадает с текстом игры (изменился после экспорта?); "
                                "перевод взят").arg(context));

    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder is checked only after use, since it reports errors only once it has decoded.
    const QString text = PoToTable(EdgesFromPo(decoder(msgstr), QString::fromUtf8(msgid)));
    if (decoder.hasError()) {
      fail(line, QStringLiteral("%1: перевод не в UTF-8").arg(context));
      continue;
    }
    const AnsiString ansi = UnicodeToAnsi(text);
    // The limit is measured in ANSI bytes after conversion.
    if (ansi.size() > limit) {
      fail(line, QStringLiteral("%1: %2 длиннее %3 (%4)").arg(context, what, CharacterCount(limit)).arg(ansi.size()));
      continue;
    }
    const QString lost = LostCharacters(text);
    if (!lost.isEmpty())
      warn(line, QStringLiteral("%1: этих символов нет в файле перевода, они будут заменены: %2").arg(context, Reported(lost)));
    *target = ansi;
    // The flag is recorded only for monster texts that were stored.
    if (review && index >= 0) review->fuzzy[size_t(index)][size_t(page)] = m.fuzzy;
  }
}

void ApplyPoReview(const PoReview& review, ReviewMarks& marks) {
  for (int i = 0; i < MonsterCount; ++i) {
    for (int page = 0; page < 2; ++page) {
      const std::optional<bool> fuzzy = review.fuzzy[size_t(i)][size_t(page)];
      if (!fuzzy) continue;
      // true sets NeedsReview; false turns NeedsReview back into Draft but leaves Reviewed alone;
      // an unset flag changes nothing. A note read from the PO replaces the old one.
      if (*fuzzy)
        marks.SetState(i, page == 1, ReviewState::NeedsReview);
      else if (marks.State(i, page == 1) == ReviewState::NeedsReview)
        marks.SetState(i, page == 1, ReviewState::Draft);
    }
    if (review.notes[size_t(i)]) marks.notes[size_t(i)] = *review.notes[size_t(i)];
  }
}

QString PoImportStepName(int count) {
  const int tens = count % 100, units = count % 10;
  // 1 gives "описание", 3 gives "описания", 12 gives "описаний" and 21 gives "описание".
  const char* word = tens >= 11 && tens <= 14 ? "описаний" : units == 1 ? "описание" : units >= 2 && units <= 4 ? "описания" : "описаний";
  return QStringLiteral("Импорт из PO: %1 %2").arg(count).arg(QString::fromUtf8(word));
}

int ApplyPoTexts(WorkModel& work, const PoTexts& texts) {
  // Counts only description pages that have a value, not the note, and returns what ApplyTexts
  // returns.
  int count = 0;
  for (const auto& pages : texts.texts)
    for (const auto& text : pages) count += text.has_value();
  return work.ApplyTexts(texts, PoImportStepName(count));
}
