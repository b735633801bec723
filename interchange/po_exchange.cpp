#include "interchange/po_exchange.h"

#include <gettext-po.h>

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <csetjmp>
#include <cstdlib>
#include <memory>

#include "file/file_form.h"
#include "file/translation_file.h"
#include "platform/code_page.h"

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
const char* const PageNames[2] = {"male", "female"};

// libgettextpo reports through a handler that must not return from a fatal
// error (the library exits the process if it does); a reader meets one after
// any syntax error. The handler records every report and leaves a fatal one
// by longjmp to the call that set up the context. Only the library's C frames
// lie between, so no destructor is skipped; what they had allocated is lost.
struct LibraryCall {
  std::jmp_buf jump;
  QList<PoIssue> reports;
};
thread_local LibraryCall* Call = nullptr;

void Record(int severity, size_t line, const char* text) {
  QString words = QString::fromUtf8(text).trimmed();
  const PoIssue::Kind kind = severity == PO_SEVERITY_WARNING ? PoIssue::Kind::Warning : PoIssue::Kind::Error;
  // The closing "found N fatal errors" repeats what was already reported.
  if (severity == PO_SEVERITY_FATAL_ERROR && line == size_t(-1) && !Call->reports.isEmpty()) return;
  Call->reports.append({kind, line == size_t(-1) ? 0 : int(line), words});
}

void XError(int severity, po_message_t, const char*, size_t line, size_t, int, const char* text) {
  Record(severity, line, text);
  if (severity == PO_SEVERITY_FATAL_ERROR) std::longjmp(Call->jump, 1);
}

void XError2(int severity, po_message_t, const char*, size_t line1, size_t, int, const char* text1, po_message_t,
             const char*, size_t, size_t, int, const char*) {
  Record(severity, line1, text1);
  if (severity == PO_SEVERITY_FATAL_ERROR) std::longjmp(Call->jump, 1);
}

const po_xerror_handler Handler = {XError, XError2};

struct FileFree {
  void operator()(po_file_t f) const { po_file_free(f); }
};
using PoFile = std::unique_ptr<std::remove_pointer_t<po_file_t>, FileFree>;

// Reads name with libgettextpo; null when it reported a fatal error.
po_file_t ReadFile(const QByteArray& name, LibraryCall& call) {
  Call = &call;
  po_file_t file;
  if (setjmp(call.jump) == 0)
    file = po_file_read(name.constData(), &Handler);
  else
    file = nullptr;
  Call = nullptr;
  return file;
}

bool WriteFile(po_file_t file, const QByteArray& name, LibraryCall& call) {
  Call = &call;
  bool written;
  if (setjmp(call.jump) == 0)
    written = po_file_write(file, name.constData(), &Handler) != nullptr;
  else
    written = false;
  Call = nullptr;
  return written;
}

// A table text with its line breaks as "\n": CR LF, and a lone CR or LF, are
// each one line break.
QString WithPoBreaks(const AnsiString& text) {
  QString s = AnsiToUnicode(text);
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QByteArray ToPo(const AnsiString& text) { return WithPoBreaks(text).toUtf8(); }

// A PO text with its line breaks as the table has them (CR LF), CR LF, CR and
// LF each counting as one.
QString WithTableBreaks(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

// msgfmt -c refuses an entry whose msgid and msgstr do not both begin, and
// both end, with "\n". A translation's first and last line break are
// therefore written relative to the English text (see the header); the end
// is settled first, then the start of what remains, and reading undoes them
// in the same order. text and the result use "\n" for a line break.
QString EdgesToPo(QString text, const QString& english) {
  if (text.isEmpty() || english.isEmpty()) return text;
  const QChar lf(u'\n');
  QString prefix, suffix;
  const bool englishEnds = english.endsWith(lf), englishStarts = english.startsWith(lf);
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

// The inverse of EdgesToPo for a msgstr read from a PO, where a translator
// may also have typed plain "\n"s; returns the text with "\n" line breaks
// (a CR inside the text is one too).
QString EdgesFromPo(QString text, const QString& english) {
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
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

void AddMessage(po_message_iterator_t at, const char* context, const QByteArray& msgid, const QByteArray& msgstr,
                const QByteArray& comment) {
  po_message_t m = po_message_create();
  if (context) po_message_set_msgctxt(m, context);
  po_message_set_msgid(m, msgid.constData());
  po_message_set_msgstr(m, msgstr.constData());
  if (!comment.isEmpty()) po_message_set_extracted_comments(m, comment.constData());
  po_message_insert(at, m);
}

// The line of each entry's msgid keyword, in file order: the public API gives
// no entry's position in the PO, so it is found by scanning for the keyword
// at the start of a line (obsolete entries: after "#~"). libgettextpo yields
// the entries in the same order; the caller checks the counts agree.
QList<int> MsgidLines(const QByteArray& bytes) {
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
    if (end - p > 5 && bytes.mid(p, 5) == "msgid" && (bytes[p + 5] == ' ' || bytes[p + 5] == '\t' || bytes[p + 5] == '"'))
      lines.append(line);
    at = end + 1;
  }
  return lines;
}

QString Quoted(const QString& s) { return QStringLiteral("«") + s + QStringLiteral("»"); }

// Characters of text that the translation file cannot keep (code page 1251
// lacks them, or OEM 866 does), each with what it becomes; empty when all
// survive.
// The characters of text the translation file cannot hold, each with what
// it becomes there, by the one rule of what the file holds (file_form.h), as
// the marks on the panes show them.
QString LostCharacters(const QString& text) {
  if (UnheldCount(text) == 0) return {};
  QStringList lost;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (FileHolds(c)) continue;
    const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    const QString item = text.mid(i, pair ? 2 : 1) + QStringLiteral(" → ") + FileFormOf(c);
    if (pair) ++i;
    if (!lost.contains(item)) lost.append(item);
  }
  return lost.join(QStringLiteral(", "));
}

QString CharacterCount(int n) {
  const int tens = n % 100, ones = n % 10;
  const char* ending = (ones == 1 && tens != 11) ? "а" : "ов";
  return QStringLiteral("%1 символ%2").arg(n).arg(QString::fromUtf8(ending));
}

}  // namespace

bool PoReport::HasErrors() const {
  for (const PoIssue& i : issues)
    if (i.kind == PoIssue::Kind::Error) return true;
  return false;
}

bool PoReport::HasWarnings() const {
  for (const PoIssue& i : issues)
    if (i.kind == PoIssue::Kind::Warning) return true;
  return false;
}

QString PoReport::Lines(const QString& path) const {
  QString out;
  for (const PoIssue& i : issues) {
    out += path;
    if (i.line > 0) out += QLatin1Char(':') + QString::number(i.line);
    out += QStringLiteral(": ") + i.text + QLatin1Char('\n');
  }
  return out;
}

QByteArray ExportPoBytes(QString* error) {
  PoFile file(po_file_create());
  po_message_iterator_t at = po_message_iterator(file.get(), nullptr);
  AddMessage(at, nullptr, QByteArray(""), QByteArray(Header), {});
  AddMessage(at, NoteContext, NoteMsgid, ToPo(CurrentCopyright().CopyrightText()), "От автора");
  for (int i = 0; i < MonsterCount; ++i) {
    const MonsterRecord& m = Monsters[i];
    const AnsiString* eng[2] = {&m.Text_Eng_Male, &m.Text_Eng_Female};
    const AnsiString* rus[2] = {&m.Text_Rus_Male, &m.Text_Rus_Female};
    for (int page = 0; page < 2; ++page) {
      if (eng[page]->isEmpty() && rus[page]->isEmpty()) continue;
      const QByteArray context = QByteArray("monster ") + QByteArray::number(i) + ' ' + PageNames[page];
      const QString english = WithPoBreaks(*eng[page]);
      AddMessage(at, context.constData(), english.toUtf8(), EdgesToPo(WithPoBreaks(*rus[page]), english).toUtf8(),
                 ToPo(m.Name_Eng) + " / " + ToPo(m.Name_Rus));
    }
  }
  po_message_iterator_free(at);

  // libgettextpo writes only to a named file; it goes to a temporary one and
  // the caller's write of the bytes is the one that counts.
  QTemporaryFile temporary;
  if (!temporary.open()) {
    if (error) *error = QStringLiteral("не могу создать временный файл: %1").arg(temporary.errorString());
    return {};
  }
  temporary.close();
  LibraryCall call;
  if (!WriteFile(file.get(), QFile::encodeName(temporary.fileName()), call)) {
    if (error)
      *error = call.reports.isEmpty() ? QStringLiteral("libgettextpo не смог записать файл")
                                      : call.reports.first().text;
    return {};
  }
  QFile written(temporary.fileName());
  if (!written.open(QIODevice::ReadOnly)) {
    if (error) *error = written.errorString();
    return {};
  }
  return written.readAll();
}

QString ExportPo(const QString& path) {
  QString error;
  const QByteArray bytes = ExportPoBytes(&error);
  if (bytes.isEmpty()) return error;
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
    return out.errorString();
  return {};
}

PoReport ImportPo(const QString& path, PoTexts& out) {
  PoReport report;
  auto warn = [&](int line, const QString& text) { report.issues.append({PoIssue::Kind::Warning, line, text}); };
  auto fail = [&](int line, const QString& text) { report.issues.append({PoIssue::Kind::Error, line, text}); };
  out = PoTexts();

  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) {
    fail(0, QStringLiteral("не могу прочитать файл: %1").arg(in.errorString()));
    return report;
  }
  QByteArray bytes = in.readAll();
  in.close();
  // libgettextpo takes a byte order mark for a syntax error; Windows editors
  // write one. Dropping it moves no line.
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);

  QTemporaryFile temporary;
  if (!temporary.open() || temporary.write(bytes) != bytes.size() || !temporary.flush()) {
    fail(0, QStringLiteral("не могу создать временный файл: %1").arg(temporary.errorString()));
    return report;
  }
  temporary.close();
  LibraryCall call;
  PoFile file(ReadFile(QFile::encodeName(temporary.fileName()), call));
  for (PoIssue issue : call.reports) {
    if (issue.kind == PoIssue::Kind::Error) issue.text = QStringLiteral("синтаксическая ошибка: ") + issue.text;
    report.issues.append(issue);
  }
  if (!file || report.HasErrors()) {
    if (!report.HasErrors()) fail(0, QStringLiteral("libgettextpo не смог прочитать файл"));
    return report;
  }

  const QList<int> msgidLines = MsgidLines(bytes);
  static const QRegularExpression contextPattern(QStringLiteral("^monster (0|[1-9][0-9]{0,2}) (male|female)$"));
  po_message_iterator_t it = po_message_iterator(file.get(), nullptr);
  QList<po_message_t> messages;
  while (po_message_t m = po_next_message(it)) messages.append(m);
  po_message_iterator_free(it);
  const bool linesKnown = msgidLines.size() == messages.size();
  // gettext tells entries apart by msgctxt and msgid together; here the
  // context alone names the text.
  QSet<QString> contextsSeen;

  for (qsizetype n = 0; n < messages.size(); ++n) {
    po_message_t m = messages[n];
    const int line = linesKnown ? msgidLines[n] : 0;
    const char* rawContext = po_message_msgctxt(m);
    const QString context = rawContext ? QString::fromUtf8(rawContext) : QString();
    const QByteArray msgid = po_message_msgid(m);

    if (po_message_is_obsolete(m)) {
      warn(line, QStringLiteral("устаревшая запись (#~) не учитывается"));
      continue;
    }
    if (!rawContext && msgid.isEmpty()) {  // the header
      const QByteArray header = po_message_msgstr(m);
      char* contentType = po_header_field(header.constData(), "Content-Type");
      QString charset = QStringLiteral("UTF-8");
      if (contentType) {
        static const QRegularExpression charsetPattern(QStringLiteral("charset=([^;\\s]+)"));
        const auto match = charsetPattern.match(QString::fromUtf8(contentType));
        if (match.hasMatch()) charset = match.captured(1);
        std::free(contentType);
      }
      const QString c = charset.toUpper();
      if (c != QLatin1String("UTF-8") && c != QLatin1String("UTF8") && c != QLatin1String("ASCII") &&
          c != QLatin1String("US-ASCII") && c != QLatin1String("CHARSET")) {
        fail(line, QStringLiteral("кодировка %1 не поддерживается: сохраните файл в UTF-8").arg(Quoted(charset)));
        return report;
      }
      continue;
    }
    if (po_message_msgid_plural(m)) {
      warn(line, QStringLiteral("запись с формами множественного числа не учитывается"));
      continue;
    }

    std::optional<AnsiString>* target = nullptr;
    const AnsiString* english = nullptr;
    int limit = DescriptionLimit;
    QString what;
    if (context == QLatin1String(NoteContext)) {
      target = &out.note;
      limit = CopyrightLimit;
      what = QStringLiteral("строка «От автора»");
    } else if (const auto match = contextPattern.match(context); match.hasMatch() && match.captured(1).toInt() < MonsterCount) {
      const int index = match.captured(1).toInt();
      const int page = match.captured(2) == QLatin1String("male") ? 0 : 1;
      target = &out.texts[index][page];
      english = page == 0 ? &Monsters[index].Text_Eng_Male : &Monsters[index].Text_Eng_Female;
      what = QStringLiteral("описание");
    } else {
      warn(line, rawContext ? QStringLiteral("msgctxt %1 не называет ни одного монстра; запись пропущена").arg(Quoted(context))
                            : QStringLiteral("запись без msgctxt не относится ни к одному описанию; запись пропущена"));
      continue;
    }

    if (contextsSeen.contains(context)) {
      warn(line, QStringLiteral("%1 встречается ещё раз; эта запись пропущена").arg(context));
      continue;
    }
    contextsSeen.insert(context);

    const QByteArray msgstr = po_message_msgstr(m);
    if (msgstr.isEmpty()) continue;
    if (po_message_is_fuzzy(m)) {
      warn(line, QStringLiteral("%1: перевод помечен как неточный (fuzzy) и пропущен").arg(context));
      continue;
    }
    if (english && msgid != ToPo(*english))
      warn(line, QStringLiteral("%1: английский текст не совпадает с текстом игры (изменился после экспорта?); "
                                "перевод взят").arg(context));

    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = WithTableBreaks(EdgesFromPo(decoder(msgstr), QString::fromUtf8(msgid)));
    if (decoder.hasError()) {
      fail(line, QStringLiteral("%1: перевод не в UTF-8").arg(context));
      continue;
    }
    const AnsiString ansi = UnicodeToAnsi(text);
    if (ansi.size() > limit) {
      fail(line, QStringLiteral("%1: %2 длиннее %3 (%4)").arg(context, what, CharacterCount(limit)).arg(ansi.size()));
      continue;
    }
    const QString lost = LostCharacters(text);
    if (!lost.isEmpty())
      warn(line, QStringLiteral("%1: этих символов нет в файле перевода, они будут заменены: %2").arg(context, lost));
    *target = ansi;
  }
  return report;
}

void ApplyPoTexts(const PoTexts& texts) { Work().ApplyTexts(texts); }
