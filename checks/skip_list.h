#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include "checks/checks.h"

class QIODevice;

// The findings the user chose to skip ("Пропустить"), for one game folder.
// A finding is skipped by its monster, page, check and the hash of its
// Russian text, so that it comes back once the text changes.
//
// The file is UTF-8 text of our own, one line per skipped finding, each line
// ended by LF, after a first line naming the format:
//
//   kmd-skip 1
//   12	male	double-space	<40 hex digits: SHA-1 of the text as UTF-8>
//   -1	note	edge-space	<...>
//
// fields parted by one tab: the monster (0..MonsterCount - 1, -1 with the
// page "note" and only there), the page (PageName), the check (CheckName),
// the hash in lower-case hex. No line twice; at most SkipListMaxBytes bytes.
// Anything else is a damaged list, refused whole.

inline constexpr qint64 SkipListMaxBytes = 4 << 20;

struct SkipKey {
  int monster = -1;
  Page page = Page::Male;
  CheckId check = CheckId::MixedScript;
  QByteArray textHash;  // TextHash of the page's Russian text
  friend bool operator==(const SkipKey&, const SkipKey&) = default;
};
size_t qHash(const SkipKey& key, size_t seed = 0);

// The hash a key keeps of a Russian text: SHA-1 of its UTF-8, in lower-case hex.
QByteArray TextHash(QStringView russian);

class SkipList {
 public:
  // finding, about the Russian text russian, is skipped.
  bool Skips(const Finding& finding, QStringView russian) const;
  bool Contains(const SkipKey& key) const { return keys_.contains(key); }
  // Adds finding's key (about russian); false when it was there already.
  bool Add(const Finding& finding, QStringView russian);
  bool Add(const SkipKey& key);
  bool Remove(const SkipKey& key) { return keys_.remove(key); }
  qsizetype Size() const { return keys_.size(); }
  bool IsEmpty() const { return keys_.isEmpty(); }
  // The keys in a fixed order (monster, page, check, hash), as the file has them.
  QList<SkipKey> Keys() const;
  friend bool operator==(const SkipList&, const SkipList&) = default;

 private:
  QSet<SkipKey> keys_;
};

SkipKey KeyOf(const Finding& finding, QStringView russian);

// Where the list for gameFolder lives in dataFolder (the user's application
// data folder in the editor): a name made from the game folder's canonical
// path, as the recovery journal's is.
QString SkipListPath(const QString& dataFolder, const QString& gameFolder);

// The file's bytes.
QByteArray SkipListBytes(const SkipList& list);
// Reads a list from device. On success true with list filled; otherwise
// false, error set to why (in Russian) and list empty.
bool ReadSkipList(QIODevice& device, SkipList& list, QString& error);
// The same from path; a missing file is an empty list.
bool ReadSkipList(const QString& path, SkipList& list, QString& error);
// Writes list to path atomically, creating its folder. False with error set
// when that fails; the old file then stays as it was.
bool WriteSkipList(const QString& path, const SkipList& list, QString& error);
