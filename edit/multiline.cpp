#include "edit/multiline.h"

#include "platform/code_page.h"

AnsiString NormalizeLineBreaks(const AnsiString& text) {
  if (!text.contains('\r') && !text.contains('\n')) return text;
  AnsiString result;
  result.reserve(text.size() + text.size() / 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      result.append("\r\n", 2);
      ++i;
    } else if (c == '\r' || c == '\n') {
      result.append("\r\n", 2);
    } else {
      result.append(c);
    }
  }
  return result;
}

QString MemoTextFromAnsi(const AnsiString& text) {
  // As NormalizeLineBreaks and then each CR LF as LF, in one pass over the
  // converted text: CR LF, a lone CR and a lone LF each become one LF.
  QString memo = AnsiToUnicode(text);
  QChar* d = memo.data();
  const qsizetype n = memo.size();
  qsizetype w = 0;
  for (qsizetype r = 0; r < n; ++r) {
    if (d[r] == u'\r') {
      d[w++] = u'\n';
      if (r + 1 < n && d[r + 1] == u'\n') ++r;
    } else {
      d[w++] = d[r];
    }
  }
  memo.truncate(w);
  return memo;
}

AnsiString AnsiFromMemoText(const QString& plain) {
  QString text = plain;
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  AnsiString ansi = TypedUnicodeToAnsi(text);
  ansi.replace("\n", "\r\n");
  return ansi;
}
