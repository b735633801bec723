// Input: a word list file. Properties: a list that is accepted holds only
// listable words, none twice, and writing it gives bytes that read back as the
// same list (what the editor writes it always reads again); a refused one
// gives no words and says why.
#include <QBuffer>
#include <QSet>

#include "fuzz/fuzz_support.h"
#include "spell/word_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QBuffer device(&bytes);
  device.open(QIODevice::ReadOnly);
  QStringList words;
  QString error;
  if (!ReadWordList(device, words, error)) {
    FUZZ_CHECK(words.isEmpty() && !error.isEmpty());
    return 0;
  }
  QSet<QString> seen;
  QByteArray written;
  for (const QString& w : words) {
    FUZZ_CHECK(IsListableWord(w));
    FUZZ_CHECK(!seen.contains(w));
    seen.insert(w);
    written += w.toUtf8() + '\n';
  }
  FUZZ_CHECK(written.size() <= WordListMaxBytes);
  QBuffer again(&written);
  again.open(QIODevice::ReadOnly);
  QStringList back;
  FUZZ_CHECK(ReadWordList(again, back, error) && back == words);
  return 0;
}
