#include "interchange/po_library.h"

#include <gettext-po.h>

#include <QMutex>
#include <QMutexLocker>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// libgettextpo keeps its parser's and writer's state in globals: two threads
// in it at once (a memory read in the background while the window imports or
// exports) crash. Every call into it holds this lock.
QMutex LibraryLock;

// libgettextpo reports through a handler that must not return from a fatal
// error (the library exits the process if it does); a reader meets one after
// any syntax error. The handler records every report and leaves a fatal one
// by longjmp to the call that set up the context. Only the library's C frames
// lie between, so no destructor is skipped; what they had allocated is lost.
struct LibraryCall {
  std::jmp_buf jump;
  QList<PoIssue> reports;
};
LibraryCall* Call = nullptr;  // under LibraryLock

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

po_file_t ReadWithHandler(const QByteArray& name, LibraryCall& call) {
  Call = &call;
  po_file_t file;
  if (setjmp(call.jump) == 0)
    file = po_file_read(name.constData(), &Handler);
  else
    file = nullptr;
  Call = nullptr;
  return file;
}

bool WriteWithHandler(po_file_t file, const QByteArray& name, LibraryCall& call) {
  Call = &call;
  bool written;
  if (setjmp(call.jump) == 0)
    written = po_file_write(file, name.constData(), &Handler) != nullptr;
  else
    written = false;
  Call = nullptr;
  return written;
}

QByteArray Text(const char* s) { return s ? QByteArray(s) : QByteArray(); }

}  // namespace

bool ReadPoFile(const QByteArray& fileName, QList<PoEntry>& entries, QList<PoIssue>& reports) {
  entries.clear();
  const QMutexLocker locked(&LibraryLock);
  LibraryCall call;
  PoFile file(ReadWithHandler(fileName, call));
  reports = call.reports;
  if (!file) return false;
  po_message_iterator_t it = po_message_iterator(file.get(), nullptr);
  while (po_message_t m = po_next_message(it)) {
    PoEntry e;
    if (const char* context = po_message_msgctxt(m)) e.msgctxt = QByteArray(context);
    e.msgid = Text(po_message_msgid(m));
    e.msgstr = Text(po_message_msgstr(m));
    e.hasPlural = po_message_msgid_plural(m) != nullptr;
    e.fuzzy = po_message_is_fuzzy(m);
    e.translatorComment = Text(po_message_comments(m));
    e.obsolete = po_message_is_obsolete(m);
    entries.append(std::move(e));
  }
  po_message_iterator_free(it);
  return true;
}

bool WritePoFile(const QList<PoEntry>& entries, const QByteArray& fileName, QString& error) {
  const QMutexLocker locked(&LibraryLock);
  PoFile file(po_file_create());
  po_message_iterator_t at = po_message_iterator(file.get(), nullptr);
  for (const PoEntry& e : entries) {
    po_message_t m = po_message_create();
    if (e.msgctxt) po_message_set_msgctxt(m, e.msgctxt->constData());
    po_message_set_msgid(m, e.msgid.constData());
    po_message_set_msgstr(m, e.msgstr.constData());
    if (!e.comment.isEmpty()) po_message_set_extracted_comments(m, e.comment.constData());
    if (!e.translatorComment.isEmpty()) po_message_set_comments(m, e.translatorComment.constData());
    if (e.fuzzy) po_message_set_fuzzy(m, 1);
    po_message_insert(at, m);
  }
  po_message_iterator_free(at);
  LibraryCall call;
  if (WriteWithHandler(file.get(), fileName, call)) return true;
  error = call.reports.isEmpty() ? QStringLiteral("libgettextpo не смог записать файл") : call.reports.first().text;
  return false;
}

std::optional<QByteArray> PoHeaderField(const QByteArray& header, const char* field) {
  const QMutexLocker locked(&LibraryLock);
  char* value = po_header_field(header.constData(), field);
  if (!value) return std::nullopt;
  QByteArray result(value);
  std::free(value);
  return result;
}
