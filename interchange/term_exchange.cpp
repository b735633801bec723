/*
 * Reads a glossary from TBX or CSV bytes into a TermImport, and writes one as TBX-Basic.
 * ReadTermImport opens a regular file, checks its size and picks ReadTbx or ReadTermCsv by the
 * first non-blank byte. Both readers read at most TermImportMaxBytes through ReadLimited and hand
 * each finished entry to Take, which keeps a set of the keys already seen. A refusal of the whole
 * file clears entries and warnings and sets error. TbxBytes builds the XML in memory, and WriteTbx
 * passes it to WriteFileAtomically.
 */
#include "interchange/term_exchange.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <optional>

#include "platform/atomic_file.h"
#include "platform/regular_file.h"

namespace {

QString Line(qint64 line) { return QStringLiteral("строка %1: ").arg(line); }

// "en", "en-US", "EN_gb" are English; "ru", "ru-RU" Russian.
QString LanguageOf(QStringView tag) {
  // Keeps the part before the first '-' or '_' and lower-cases it. "en-US" and "EN_gb" give "en",
  // and an empty tag gives an empty string, which matches no language.
  qsizetype cut = 0;
  while (cut < tag.size() && tag[cut] != u'-' && tag[cut] != u'_') ++cut;
  return tag.left(cut).toString().toLower();
}

// Entries that fail TermEntryFault, or repeat an earlier term, are left out
// with a warning; the rest are taken, trimmed.
void Take(TermImport& out, QSet<QString>& keys, qint64 line, const TermEntry& entry) {
  // This check comes before keys.insert, so a faulty entry claims no key, and a later good entry
  // with the same term is still taken.
  if (const QString fault = TermEntryFault(entry); !fault.isEmpty()) {
    out.warnings.append(Line(line) + fault + QStringLiteral("; термин пропущен"));
    return;
  }
  // Repeats are found by TermKey, not by the raw text: faultyEntriesWarned expects "Elves" after
  // "elf" to be refused as a repeat.
  const QString key = TermKey(entry.english);
  if (keys.contains(key)) {
    out.warnings.append(Line(line) + QStringLiteral("термин «%1» уже был; пропущен").arg(entry.english.trimmed()));
    return;
  }
  keys.insert(key);
  // English and Russian are trimmed only at their ends. The note is simplified, so runs of blanks
  // and line breaks inside it become one space.
  out.entries.append({entry.english.trimmed(), entry.russian.trimmed(), entry.note.simplified()});
}

// The bytes of device up to the limit; false with out.error set when there are more.
bool ReadLimited(QIODevice& device, QByteArray& bytes, TermImport& out) {
  // A device of known size is read at its size: read() makes room for all
  // it is asked for first.
  const qint64 want = device.isSequential() ? TermImportMaxBytes + 1
                                            : qBound<qint64>(0, device.size() - device.pos(), TermImportMaxBytes) + 1;
  // Asking for one byte more than the limit tells a file of exactly TermImportMaxBytes from a
  // larger one. A 100-byte buffer at position 0 is asked for 101 and gives 100, which is taken.
  bytes = device.read(want);
  if (bytes.size() <= TermImportMaxBytes) return true;
  out.error = QStringLiteral("файл больше 8 МиБ");
  return false;
}

}  // namespace

TermImport ReadTbx(QIODevice& device) {
  TermImport out;
  QByteArray bytes;
  if (!ReadLimited(device, bytes, out)) return out;
  QXmlStreamReader xml(bytes);
  // Every refusal goes through this lambda: it drops what was taken so far and prefixes the line
  // the reader has reached.
  const auto fail = [&](const QString& why) {
    out.entries.clear();
    out.warnings.clear();
    out.error = Line(xml.lineNumber()) + why;
    return out;
  };
  struct Entry {
    qint64 line = 0;
    QString english, russian, note, definition;
  };
  // Set from a termEntry or conceptEntry start to its end. Elements outside any entry, such as the
  // header, are passed over while it is empty.
  std::optional<Entry> entry;
  QString language;        // of the langSet being read
  // Count of open elements; the root is depth 1.
  int depth = 0;
  int textDepth = -1;      // the depth of the term, note or definition being read, or -1
  QString* text = nullptr; // where its characters go
  QString scratch;
  bool rooted = false;
  bool anyRussian = false;
  QSet<QString> keys;
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      // A DOCTYPE that only names an external DTD has no entity declarations and passes. Any
      // internal ENTITY refuses the file at the line where the DTD closes.
      case QXmlStreamReader::DTD:
        // Entities are how a small file grows to gigabytes or reads another
        // file; no glossary needs them.
        if (!xml.entityDeclarations().isEmpty())
          return fail(QStringLiteral("объявления сущностей (ENTITY) не принимаются"));
        break;
      case QXmlStreamReader::EntityReference:
        return fail(QStringLiteral("ссылка на сущность «&%1;» не принимается").arg(xml.name()));
      case QXmlStreamReader::StartElement: {
        // The depth is counted before the root check, so the 25th nested element fails. Every end
        // tag decrements depth, whether its element was used or skipped.
        if (++depth > TbxMaxDepth) return fail(QStringLiteral("вложенность глубже %1 уровней").arg(TbxMaxDepth));
        const QStringView name = xml.name();
        if (!rooted) {
          if (name != u"martif" && name != u"tbx")
            return fail(QStringLiteral("не файл TBX: корневой элемент «%1»").arg(name));
          rooted = true;
          break;
        }
        // Inside a term, note or definition, a nested element such as <hi> is passed over while
        // text stays set. Its characters therefore join the text: "Drakalor <hi>Chain</hi>" reads
        // as "Drakalor Chain".
        if (textDepth >= 0) break;  // an inline element inside a term or note
        if (name == u"termEntry" || name == u"conceptEntry") {
          if (entry) return fail(QStringLiteral("термин внутри термина"));
          entry = Entry();
          entry->line = xml.lineNumber();
        } else if (!entry) {
          break;
        } else if (name == u"langSet" || name == u"langSec") {
          // The tag is looked up as xml:lang resolved to the XML namespace, then as the literal
          // qualified name, then as a bare lang attribute.
          QStringView tag = xml.attributes().value(QStringLiteral("http://www.w3.org/XML/1998/namespace"),
                                                   QStringLiteral("lang"));
          if (tag.isEmpty()) tag = xml.attributes().value(QStringLiteral("xml:lang"));
          if (tag.isEmpty()) tag = xml.attributes().value(QStringLiteral("lang"));
          language = LanguageOf(tag);
        } else if (name == u"term") {
          // A term in any other language, or outside any langSet, is read into scratch and thrown
          // away.
          QString* target = language == u"en" ? &entry->english : language == u"ru" ? &entry->russian : nullptr;
          // The first term of a language is its preferred one.
          scratch.clear();
          // A second Russian term, such as "Охотник" after "Зверобой", also goes to scratch,
          // because the target is already filled.
          text = target && target->isEmpty() ? target : &scratch;
          textDepth = depth;
        } else if (name == u"note") {
          // Several notes in one entry are joined with "; " in document order, wherever they stand
          // in the entry.
          if (!entry->note.isEmpty()) entry->note += QStringLiteral("; ");
          text = &entry->note;
          textDepth = depth;
        } else if (name == u"descrip" && xml.attributes().value(QStringLiteral("type")) == u"definition") {
          scratch.clear();
          text = entry->definition.isEmpty() ? &entry->definition : &scratch;
          textDepth = depth;
        }
        break;
      }
      case QXmlStreamReader::Characters:
        if (text) {
          // Each text is capped at four times TermNoteMaxLength UTF-16 units as its chunks arrive,
          // and going over refuses the whole file. Whitespace between elements arrives with text
          // null and is dropped.
          if (text->size() + xml.text().size() > 4 * TermNoteMaxLength)
            return fail(QStringLiteral("слишком длинный текст термина или примечания"));
          text->append(xml.text());
        }
        break;
      case QXmlStreamReader::EndElement: {
        const QStringView name = xml.name();
        // This ends the term, note or definition being read. End tags of inline elements inside it
        // are deeper than textDepth and only decrement depth.
        if (depth == textDepth) {
          textDepth = -1;
          text = nullptr;
        } else if (textDepth < 0 && (name == u"langSet" || name == u"langSec")) {
          language.clear();
        } else if (textDepth < 0 && entry && (name == u"termEntry" || name == u"conceptEntry")) {
          Entry e = *entry;
          entry.reset();
          // The definition stands in only when the note is blank.
          if (e.note.trimmed().isEmpty()) e.note = e.definition;
          // Russian is noted before the check below, so an entry skipped for lacking English still
          // shows that the file holds Russian.
          if (!e.russian.trimmed().isEmpty()) anyRussian = true;
          if (e.english.trimmed().isEmpty() || e.russian.trimmed().isEmpty()) {
            out.warnings.append(Line(e.line) + (e.english.trimmed().isEmpty()
                                                    ? QStringLiteral("нет английского термина; пропущен")
                                                    : QStringLiteral("нет русского термина; пропущен")));
            break;
          }
          // The cap counts entries already taken. Reaching it refuses the file rather than cutting
          // the list short.
          if (out.entries.size() >= TermsMaxEntries) return fail(QStringLiteral("больше %1 терминов").arg(TermsMaxEntries));
          Take(out, keys, e.line, {e.english, e.russian, e.note});
        }
        --depth;
        break;
      }
      default:
        break;
    }
  }
  if (xml.hasError()) return fail(QStringLiteral("ошибка XML (%1)").arg(xml.errorString()));
  if (!rooted) return fail(QStringLiteral("не файл TBX"));
  // This refusal carries no line: a file with no Russian at all is treated as the wrong file.
  if (!anyRussian) {
    out.entries.clear();
    out.warnings.clear();
    out.error = QStringLiteral("в файле нет русских терминов (xml:lang=\"ru\")");
  }
  return out;
}

namespace {

// One CSV record: its fields and the line it starts on.
struct CsvRow {
  // The line where the record starts, counting line breaks inside quoted fields.
  qint64 line;
  QStringList fields;
};

// RFC 4180 records, the separator given; false with error set on a quote
// left open.
bool ParseCsv(QStringView text, QChar separator, QList<CsvRow>& rows, QString& error) {
  qint64 line = 1;
  CsvRow row{1, {}};
  QString field;
  bool quoted = false, wasQuoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      // Inside quotes, a doubled quote is one literal quote and a single quote ends the quoting.
      // Characters after the closing quote still join the field.
      if (c == u'"') {
        if (i + 1 < text.size() && text[i + 1] == u'"') {
          field += u'"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        if (c == u'\n') ++line;
        field += c;
      }
      continue;
    }
    // A quote opens quoting only at the start of a field, so in a"b it is a plain character.
    // wasQuoted keeps an empty quoted field "" from reopening on a third quote.
    if (c == u'"' && field.isEmpty() && !wasQuoted) {
      quoted = wasQuoted = true;
    } else if (c == separator) {
      row.fields.append(field);
      field.clear();
      wasQuoted = false;
    } else if (c == u'\n' || c == u'\r') {
      // CR LF, a lone CR and a lone LF each end one record. The LF of a CR LF is skipped so that
      // it does not make an empty record.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      row.fields.append(field);
      // A line whose only field is blank is no record. A line of blank fields parted by separators
      // is kept.
      if (!(row.fields.size() == 1 && row.fields[0].trimmed().isEmpty())) rows.append(row);
      field.clear();
      wasQuoted = false;
      row = {++line, {}};
    } else {
      field += c;
    }
  }
  if (quoted) {
    error = Line(row.line) + QStringLiteral("кавычка не закрыта");
    return false;
  }
  // The last record may lack a final line break. When it has one, both field and row are empty
  // here and nothing is added.
  if (!field.isEmpty() || !row.fields.isEmpty()) {
    row.fields.append(field);
    if (!(row.fields.size() == 1 && row.fields[0].trimmed().isEmpty())) rows.append(row);
  }
  return true;
}

bool HasCyrillic(const QString& s) {
  return std::any_of(s.begin(), s.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

}  // namespace

TermImport ReadTermCsv(QIODevice& device) {
  TermImport out;
  QByteArray bytes;
  if (!ReadLimited(device, bytes, out)) return out;
  // A UTF-8 byte order mark is dropped before decoding.
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);  // as spreadsheets write it
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(bytes);
  if (decoder.hasError()) {
    out.error = QStringLiteral("не текст UTF-8");
    return out;
  }
  // The separator is the one that parts the first row into two or three.
  QList<CsvRow> rows;
  bool parted = false;
  QString parseError;
  // The candidates are tried as tab, then semicolon, then comma. "elf;эльф\n…" gives one field by
  // tab and two by semicolon, so semicolon is chosen; a comma inside a quoted note does not count.
  for (QChar candidate : {u'\t', u';', u','}) {
    rows.clear();
    QString error;
    if (!ParseCsv(text, candidate, rows, error)) {
      // Only the last failing candidate's error is kept, and it is shown only when no candidate
      // parts the first row.
      parseError = error;
      continue;
    }
    if (!rows.isEmpty() && rows[0].fields.size() >= 2 && rows[0].fields.size() <= 3) {
      parted = true;
      break;
    }
  }
  if (!parted) {
    out.error = !parseError.isEmpty()
                    ? parseError
                    : Line(1) + QStringLiteral("нужно два или три столбца: английский термин, русский, примечание");
    return out;
  }
  QSet<QString> keys;
  bool anyRussian = false;
  for (qsizetype r = 0; r < rows.size(); ++r) {
    const CsvRow& row = rows[r];
    if (row.fields.size() < 2 || row.fields.size() > 3) {
      out = TermImport();
      out.error = Line(row.line) + QStringLiteral("нужно два или три столбца, а их %1").arg(row.fields.size());
      return out;
    }
    // Only the first record can be a header, and only when its second field has no Cyrillic.
    // "English,Russian,Note" is skipped, while "elf,эльф" is taken.
    if (r == 0 && !HasCyrillic(row.fields[1])) continue;  // a header
    if (out.entries.size() >= TermsMaxEntries) {
      out = TermImport();
      out.error = Line(row.line) + QStringLiteral("больше %1 терминов").arg(TermsMaxEntries);
      return out;
    }
    anyRussian = anyRussian || HasCyrillic(row.fields[1]);
    // A missing third column gives an empty note through value(2).
    Take(out, keys, row.line, {row.fields[0], row.fields[1], row.fields.value(2)});
  }
  if (!anyRussian) {
    out = TermImport();
    out.error = QStringLiteral("в файле нет русских терминов");
  }
  return out;
}

TermImport ReadTermImport(const QString& path) {
  TermImport out;
  QFile file;
  // The cause is told apart only after the open fails: no such path, a file that will not open, or
  // something else, such as a directory.
  if (!OpenRegularFileForReading(file, path)) {
    out.error = !QFileInfo::exists(path) ? QStringLiteral("файл не найден")
                : QFileInfo(path).isFile() ? QStringLiteral("файл не открывается")
                                           : QStringLiteral("это не обычный файл");
    return out;
  }
  if (file.size() > TermImportMaxBytes) {
    out.error = QStringLiteral("файл больше 8 МиБ");
    return out;
  }
  // peek leaves the position at the start, so the chosen reader sees the whole file. Only this
  // copy of the head loses the byte order mark.
  QByteArray head = file.peek(256);
  if (head.startsWith("\xEF\xBB\xBF")) head.remove(0, 3);
  // A leading '<' after trimming means TBX. Anything else, even an empty file, goes to the CSV
  // reader.
  return head.trimmed().startsWith('<') ? ReadTbx(file) : ReadTermCsv(file);
}

QByteArray TbxBytes(const QList<TermEntry>& entries) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.setAutoFormatting(true);
  xml.setAutoFormattingIndent(1);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("martif"));
  xml.writeAttribute(QStringLiteral("type"), QStringLiteral("TBX-Basic"));
  // The attribute is written under its literal name; writtenReadByPython checks that another
  // parser reads it as the XML namespace's lang.
  xml.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("en"));
  xml.writeStartElement(QStringLiteral("martifHeader"));
  xml.writeStartElement(QStringLiteral("fileDesc"));
  xml.writeStartElement(QStringLiteral("sourceDesc"));
  xml.writeTextElement(QStringLiteral("p"), QStringLiteral("Глоссарий переводчика описаний монстров"));
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("text"));
  xml.writeStartElement(QStringLiteral("body"));
  int id = 0;
  for (const TermEntry& e : entries) {
    xml.writeStartElement(QStringLiteral("termEntry"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("t%1").arg(++id));
    // An empty note writes no <note>, and ReadTbx reads that back as an empty note.
    if (!e.note.isEmpty()) xml.writeTextElement(QStringLiteral("note"), e.note);
    // English always comes before Russian, each in its own langSet/tig/term.
    for (const auto& [language, term] : {std::pair{QStringLiteral("en"), e.english}, {QStringLiteral("ru"), e.russian}}) {
      xml.writeStartElement(QStringLiteral("langSet"));
      xml.writeAttribute(QStringLiteral("xml:lang"), language);
      xml.writeStartElement(QStringLiteral("tig"));
      xml.writeTextElement(QStringLiteral("term"), term);
      xml.writeEndElement();
      xml.writeEndElement();
    }
    xml.writeEndElement();
  }
  // writeEndDocument closes the still-open body, text and martif elements.
  xml.writeEndDocument();
  return bytes;
}

QString WriteTbx(const QString& path, const QList<TermEntry>& entries) {
  return WriteFileAtomically(path, TbxBytes(entries));
}
