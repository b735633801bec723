// Input: the two game executables in the compact form of game_input.h,
// written to a scratch folder and read with LoadGameNames. The texts read must
// equal what a plain model of the format finds at each pointer.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <utility>

#include "data/game_catalogue.h"
#include "data/work_model.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/game_input.h"
#include "platform/code_page.h"

namespace {

QTemporaryDir& Scratch() {
  // In memory where the system offers it: two 1.6 MB files per run.
  static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                               ? QStringLiteral("/dev/shm/kmd-fuzz-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/kmd-fuzz-XXXXXX"));
  return dir;
}

// One executable in the scratch folder. Rebuilding and rewriting 1.6 MB per
// run would cost far more than reading it, so the image is built into a
// buffer that is reused and only the bytes that changed are written.
class ScratchImage {
 public:
  explicit ScratchImage(const QString& name) : path_(Scratch().filePath(name)) {}

  // The image of part, now also on disk.
  const QByteArray& Update(const QByteArray& part) {
    game_input::BuildImage(part, next_);
    QFile file(path_);
    FUZZ_CHECK(file.open(QIODevice::ReadWrite));
    const qint64 common = qMin(next_.size(), current_.size());
    const char* a = next_.constData();
    const char* b = current_.constData();
    constexpr qint64 Block = 4096;
    qint64 first = 0;
    while (first + Block <= common && std::memcmp(a + first, b + first, Block) == 0) first += Block;
    while (first < common && a[first] == b[first]) ++first;
    qint64 last = common;
    while (last - Block >= first && std::memcmp(a + last - Block, b + last - Block, Block) == 0) last -= Block;
    while (last > first && a[last - 1] == b[last - 1]) --last;
    if (next_.size() > common) last = next_.size();
    FUZZ_CHECK(file.seek(first));
    FUZZ_CHECK(file.write(next_.constData() + first, last - first) == last - first);
    FUZZ_CHECK(file.resize(next_.size()));
    std::swap(current_, next_);
    return current_;
  }

 private:
  QString path_;
  QByteArray current_;
  QByteArray next_;
};

qint32 PointerAt(const QByteArray& image, qint64 position) {
  if (position + 4 > image.size()) return 0;
  return qFromLittleEndian<qint32>(image.constData() + position);
}

AnsiString StringAt(const QByteArray& image, qint64 offset) {
  if (offset < 0 || offset >= image.size()) return {};
  qint64 end = offset;
  while (end < image.size() && end - offset < 8192 && image[end] != '\0') ++end;
  AnsiString text = image.mid(offset, end - offset);
  OemToAnsiBuff(text.data(), text.size());
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzMessages().Reset();
  FUZZ_CHECK(Scratch().isValid());
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  const qint64 rest = qMax<qint64>(0, input.size() - 4);
  const qint64 split = input.size() >= 4 ? qFromLittleEndian<quint32>(input.constData()) % (rest + 1) : 0;
  static ScratchImage adomFile(QStringLiteral("ADOM.exe"));
  static ScratchImage kelvaFile(QStringLiteral("KELVA.exe"));
  const QByteArray& adom = adomFile.Update(input.mid(4, split));
  const QByteArray& kelva = kelvaFile.Update(input.mid(4 + split));

  WorkModel work;
  FUZZ_CHECK(LoadGameNames(work, Scratch().path()));
  FUZZ_CHECK(FuzzMessages().shown == 0);
  for (int i = 0; i < MonsterCount; ++i) {
    const qint64 entry = GameTableOffset + qint64(i) * GameEntrySize;
    const MonsterRecord& m = work.Record(i);
    FUZZ_CHECK(m.Name_Eng == StringAt(adom, qint64(PointerAt(adom, entry)) - 2048));
    FUZZ_CHECK(m.Text_Eng_Male == StringAt(adom, qint64(PointerAt(adom, entry + 128)) - 2048));
    FUZZ_CHECK(m.Text_Eng_Female == StringAt(adom, qint64(PointerAt(adom, entry + 132)) - 2048));
    const qint32 k = PointerAt(kelva, entry);
    FUZZ_CHECK(m.Name_Rus == StringAt(kelva, qint64(k) - (k > 0x1C0000 ? 0x32800 : 0x800)));
  }
  return 0;
}
