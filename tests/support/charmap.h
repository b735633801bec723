#pragma once

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

// Byte -> Unicode of a code page, read from the system's glibc charmap,
// which this project did not write; empty when it cannot be read.
inline QMap<int, char32_t> ReadCharmap(const QString& name) {
  QProcess gzip;
  gzip.start(QStringLiteral("gzip"),
             {QStringLiteral("-dc"), QStringLiteral("/usr/share/i18n/charmaps/") + name + QStringLiteral(".gz")});
  if (!gzip.waitForFinished(10000)) return {};
  const QString text = QString::fromLatin1(gzip.readAllStandardOutput());
  static const QRegularExpression line(QStringLiteral("^<U([0-9A-Fa-f]{4,})>\\s+/x([0-9a-fA-F]{2})\\s"),
                                       QRegularExpression::MultilineOption);
  QMap<int, char32_t> map;
  for (auto it = line.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    map.insert(m.captured(2).toInt(nullptr, 16), char32_t(m.captured(1).toUInt(nullptr, 16)));
  }
  return map;
}
