/*
 * Scans a report's issues for an error or a warning, and formats each issue as one text line.
 */
#include "interchange/po_report.h"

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
    // A line of 0 means none applies, so the issue reads "path: text".
    if (i.line > 0) out += QLatin1Char(':') + QString::number(i.line);
    out += QStringLiteral(": ") + i.text + QLatin1Char('\n');
  }
  return out;
}
