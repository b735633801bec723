#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "interchange/po_report.h"
#include "interchange/po_library.h"
#include "platform/ansi_string.h"

// The parts of the PO mapping that are this program's own and not the
// library's, open to the tests and the fuzz target (ImportPo is these run
// over what libgettextpo parsed).

// A table text as a PO text: CR LF becomes "\n", a lone CR U+240D (␍) and a
// lone LF U+240A (␊), characters code page 1251 has not, so no table text
// holds them and each comes back as the byte it stood for.
QString TableToPo(const AnsiString& text);
// An English text as a msgid: every line break (CR LF, a lone CR, a lone
// LF; the game's own texts break lines with LF) is "\n", so PO editors show
// its paragraphs. The English is never read back, only compared.
QString EnglishToPo(const AnsiString& text);
// A PO text (its edges undone) as the table's characters: "\n", "\r\n" and
// "\r" each become CR LF, ␍ a lone CR and ␊ a lone LF.
QString PoToTable(QString text);

// The edge line breaks written against the English text so that msgfmt -c
// accepts the entry (the table in po_exchange.h), and their inverse. text,
// english and the results use "\n" for a line break.
QString EdgesToPo(QString text, const QString& english);
QString EdgesFromPo(QString text, const QString& english);

// The line (1-based) of each entry's msgid keyword in a PO file's bytes, in
// file order.
QList<int> MsgidLines(const QByteArray& bytes);
// The lines of bytes that hold a NUL, raw or as an escape inside a quoted
// string ("\0", "\000", "\x00"), outside comments. libgettextpo hands
// strings over as C strings, which a NUL cuts short, so such a file cannot be
// taken as it stands.
QList<int> NulLines(const QByteArray& bytes);

// Maps entries read from a PO file (msgidLines: MsgidLines of its bytes)
// onto out against the English texts in work, adding to report what
// ImportPo documents.
void MapPoEntries(const WorkModel& work, const QList<PoEntry>& entries, const QList<int>& msgidLines, PoTexts& out, PoReport& report,
                  PoReview* review = nullptr);

// text shortened for a report: at most ReportedTextLimit characters, an
// ellipsis in place of the rest. A report line never grows with its input.
inline constexpr int ReportedTextLimit = 80;
QString Reported(const QString& text);
