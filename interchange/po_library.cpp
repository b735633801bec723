#include "interchange/po_library.h"

#include <gettext-po.h>

#include <QLibrary>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// libgettextpo is opened on first use rather than linked: only the PO
// commands need it, and a linked library (with libunistring under it) is
// loaded, relocated and initialised at every start, about a quarter of a
// mebibyte of pages before the window shows. The header still gives the
// types; the names are the ones the header's macros choose
// (po_file_read_v3, ...).
#define KMD_PO_FUNCTIONS(X)                                                                                 \
  X(po_file_create) X(po_file_read) X(po_file_write) X(po_file_free) X(po_header_field) X(po_message_iterator) \
  X(po_message_iterator_free) X(po_next_message) X(po_message_insert) X(po_message_create)                   \
  X(po_message_msgctxt) X(po_message_set_msgctxt) X(po_message_msgid) X(po_message_set_msgid)               \
  X(po_message_msgid_plural) X(po_message_msgstr) X(po_message_set_msgstr)                                  \
  X(po_message_set_extracted_comments) X(po_message_is_obsolete) X(po_message_is_fuzzy)                      \
  X(po_message_comments) X(po_message_set_comments) X(po_message_set_fuzzy)
#define KMD_PO_NAME(f) #f
#define KMD_PO_MEMBER(f) decltype(&::f) f = nullptr;
#define KMD_PO_RESOLVE(f) \
  if (!(api.f = reinterpret_cast<decltype(api.f)>(library.resolve(KMD_PO_NAME(f))))) return nullptr;

struct PoApi {
  KMD_PO_FUNCTIONS(KMD_PO_MEMBER)
};

// The library's functions, or null when it cannot be opened (or lacks one of
// them); opened once, never closed.
const PoApi* Po() {
  static const PoApi* const loaded = [] () -> const PoApi* {
    static PoApi api;
#ifdef Q_OS_WIN
    QLibrary library(QStringLiteral("libgettextpo-0"));
#else
    QLibrary library(QStringLiteral("gettextpo"), 0);
#endif
    if (!library.load()) return nullptr;
    KMD_PO_FUNCTIONS(KMD_PO_RESOLVE)
    return &api;
  }();
  return loaded;
}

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
  void operator()(po_file_t f) const { Po()->po_file_free(f); }
};
using PoFile = std::unique_ptr<std::remove_pointer_t<po_file_t>, FileFree>;

po_file_t ReadWithHandler(const QByteArray& name, LibraryCall& call) {
  Call = &call;
  po_file_t file;
  if (setjmp(call.jump) == 0)
    file = Po()->po_file_read(name.constData(), &Handler);
  else
    file = nullptr;
  Call = nullptr;
  return file;
}

bool WriteWithHandler(po_file_t file, const QByteArray& name, LibraryCall& call) {
  Call = &call;
  bool written;
  if (setjmp(call.jump) == 0)
    written = Po()->po_file_write(file, name.constData(), &Handler) != nullptr;
  else
    written = false;
  Call = nullptr;
  return written;
}

QByteArray Text(const char* s) { return s ? QByteArray(s) : QByteArray(); }

}  // namespace

QString PoLibraryMissing() {
  if (Po()) return {};
  return QStringLiteral("нет библиотеки libgettextpo (пакет libgettextpo0), без которой файлы PO не читаются и не пишутся");
}

bool ReadPoFile(const QByteArray& fileName, QList<PoEntry>& entries, QList<PoIssue>& reports) {
  entries.clear();
  if (!Po()) {
    reports = {{PoIssue::Kind::Error, 0, PoLibraryMissing()}};
    return false;
  }
  LibraryCall call;
  PoFile file(ReadWithHandler(fileName, call));
  reports = call.reports;
  if (!file) return false;
  po_message_iterator_t it = Po()->po_message_iterator(file.get(), nullptr);
  while (po_message_t m = Po()->po_next_message(it)) {
    PoEntry e;
    if (const char* context = Po()->po_message_msgctxt(m)) e.msgctxt = QByteArray(context);
    e.msgid = Text(Po()->po_message_msgid(m));
    e.msgstr = Text(Po()->po_message_msgstr(m));
    e.hasPlural = Po()->po_message_msgid_plural(m) != nullptr;
    e.fuzzy = Po()->po_message_is_fuzzy(m);
    e.translatorComment = Text(Po()->po_message_comments(m));
    e.obsolete = Po()->po_message_is_obsolete(m);
    entries.append(std::move(e));
  }
  Po()->po_message_iterator_free(it);
  return true;
}

bool WritePoFile(const QList<PoEntry>& entries, const QByteArray& fileName, QString& error) {
  if (!Po()) {
    error = PoLibraryMissing();
    return false;
  }
  PoFile file(Po()->po_file_create());
  po_message_iterator_t at = Po()->po_message_iterator(file.get(), nullptr);
  for (const PoEntry& e : entries) {
    po_message_t m = Po()->po_message_create();
    if (e.msgctxt) Po()->po_message_set_msgctxt(m, e.msgctxt->constData());
    Po()->po_message_set_msgid(m, e.msgid.constData());
    Po()->po_message_set_msgstr(m, e.msgstr.constData());
    if (!e.comment.isEmpty()) Po()->po_message_set_extracted_comments(m, e.comment.constData());
    if (!e.translatorComment.isEmpty()) Po()->po_message_set_comments(m, e.translatorComment.constData());
    if (e.fuzzy) Po()->po_message_set_fuzzy(m, 1);
    Po()->po_message_insert(at, m);
  }
  Po()->po_message_iterator_free(at);
  LibraryCall call;
  if (WriteWithHandler(file.get(), fileName, call)) return true;
  error = call.reports.isEmpty() ? QStringLiteral("libgettextpo не смог записать файл") : call.reports.first().text;
  return false;
}

std::optional<QByteArray> PoHeaderField(const QByteArray& header, const char* field) {
  if (!Po()) return std::nullopt;
  char* value = Po()->po_header_field(header.constData(), field);
  if (!value) return std::nullopt;
  QByteArray result(value);
  std::free(value);
  return result;
}
