#include "file/translation_file.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>
#include <limits>

#include "data/monster_table.h"
#include "data/work_model.h"
#include "file/file_stamp.h"
#include "platform/code_page.h"
#include "platform/messages.h"
#include "platform/regular_file.h"

namespace {

const char Magic[4] = {'#', 'K', 'M', 'D'};

const QString CannotOpen = QStringLiteral("Не могу открыть файл.");
const QString CannotSave = QStringLiteral("Не могу сохранить файл.");
const QString WrongFormat = QStringLiteral("Неверный формат файла.");
const QString DataError = QStringLiteral("Ошибка в файле. Некоторые данные не были прочитаны.");

bool ReadExactly(QIODevice& file, char* buffer, qint64 size) {
  return file.read(buffer, size) == size;
}

bool WriteInt16(QIODevice& file, qint16 value) {
  char bytes[2];
  qToLittleEndian(value, bytes);
  return file.write(bytes, 2) == 2;
}

QString VersionMessage(qint32 version) {
  return QStringLiteral("Этот файл имеет версию %1.%2, а требуется %3.%4.")
      .arg((version >> 8) & 0xFF)
      .arg(version & 0xFF)
      .arg((FileVersion >> 8) & 0xFF)
      .arg(FileVersion & 0xFF);
}

// Where the reader takes its bytes from. Read(to, n) takes the next n bytes
// or fails when fewer are left. ReadText(n, target) takes the next n bytes
// too, a coded string's text and its terminator (which is not looked at),
// unscrambling and converting the text in the one pass that also finds its
// end, the first byte that was the key itself; target gets the characters
// before it.

// A device read exactly as far as asked, each text into a buffer of its own.
class DeviceSource {
 public:
  explicit DeviceSource(QIODevice& file) : file_(file) {}
  bool Read(char* to, qint64 n) { return ReadExactly(file_, to, n); }
  bool ReadText(qint64 n, AnsiString& target) {
    QByteArray buffer(n, Qt::Uninitialized);
    if (!Read(buffer.data(), n)) return false;
    buffer.truncate(OemToAnsiText(buffer.constData(), buffer.data(), n - 1, ScrambleKey));
    target = std::move(buffer);
    return true;
  }

 private:
  QIODevice& file_;
};

// The bytes of the largest file the reader takes whole: the header, a note
// of CopyrightLimit characters and MonsterCount records of two descriptions
// at DescriptionLimit, the end marker.
constexpr qint64 LargestFileSize = 8 + 2 + (CopyrightLimit + 1) + qint64(MonsterCount) * (4 + 2 * (2 + DescriptionLimit + 1)) + 4;

// A file read into one block of memory as large as the file, in one system
// call, each text unscrambled and converted where it lies and copied out
// into a string of its own.
// One read of the whole file costs less than reading it 256 KiB at a time
// and converting each piece while it is in the processor's cache: the 26
// system calls cost more than the cache saves.
class BlockSource {
 public:
  // What a block is made at least, and what is read at once past it.
  static constexpr qint64 ChunkSize = 256 * 1024;

  // Every byte read goes through hasher too, when there is one.
  BlockSource(QFile& file, FileHasher* hasher) : file_(file), hasher_(hasher) {
    // One byte more than the file, so that the read that meets its end has
    // room; a file larger than the reader can take goes on in a block of its own.
    NewBlock(qBound(qint64(0), file.size(), LargestFileSize) + 1);
  }

  bool Read(char* to, qint64 n) {
    if (!Have(n)) return false;
    std::memcpy(to, base_ + begin_, size_t(n));
    begin_ += n;
    return true;
  }
  bool ReadText(qint64 n, AnsiString& target) {
    if (!Have(n)) return false;
    char* text = base_ + begin_;
    const qint64 length = OemToAnsiText(text, text, n - 1, ScrambleKey);
    begin_ += n;
    target = AnsiString(text, length);
    return true;
  }
  // Reads on to the end of the file, for the hasher. False when a read failed.
  bool Drain() {
    for (;;) {
      if (end_ == capacity_) {
        // Past what the block holds (a file grown since it was opened, or
        // larger than any the reader takes): through a buffer of its own.
        if (spare_.isEmpty()) spare_ = QByteArray(ChunkSize, Qt::Uninitialized);
        const qint64 got = file_.read(spare_.data(), ChunkSize);
        if (got <= 0) return got == 0;
        if (hasher_) hasher_->Add(spare_.constData(), got);
      } else if (const qint64 got = Fill(); got <= 0) {
        return got == 0;
      }
    }
  }

 private:
  void NewBlock(qint64 capacity) {
    block_ = QByteArray(capacity, Qt::Uninitialized);
    // Taken while the block is not shared yet; written through from then on
    // only where no text handed out lies.
    base_ = block_.data();
    capacity_ = capacity;
    begin_ = end_ = 0;
  }

  // Reads into the rest of the block; the bytes read, 0 at the end of the
  // file, below 0 on failure.
  qint64 Fill() {
    const qint64 got = file_.read(base_ + end_, capacity_ - end_);
    if (got > 0) {
      if (hasher_) hasher_->Add(base_ + end_, got);
      end_ += got;
    }
    return got;
  }

  // The next n bytes are in the block, read as far as needed; false when
  // the file ends or fails first.
  bool Have(qint64 n) {
    while (end_ - begin_ < n) {
      if (capacity_ - begin_ < n) {
        // The block is full: what is left of it moves to the start of a new one.
        const QByteArray old = block_;  // alive until its bytes are copied
        const char* pending = base_ + begin_;
        const qint64 left = end_ - begin_;
        NewBlock(qMax(n, ChunkSize));
        std::memcpy(base_, pending, size_t(left));
        end_ = left;
        continue;
      }
      if (Fill() <= 0) return false;
    }
    return true;
  }

  QFile& file_;
  FileHasher* hasher_;
  QByteArray block_;
  char* base_ = nullptr;
  qint64 capacity_ = 0;
  qint64 begin_ = 0;  // the next byte to hand out
  qint64 end_ = 0;    // the end of the bytes read into the block
  QByteArray spare_;
};

template <class Source>
bool ReadInt16(Source& source, qint16& value) {
  char bytes[2];
  if (!source.Read(bytes, 2)) return false;
  value = qFromLittleEndian<qint16>(bytes);
  return true;
}

template <class Source>
bool ReadCodedStringFrom(Source& source, AnsiString& target) {
  target.clear();
  qint16 n = 0;
  if (!ReadInt16(source, n) || n <= 0) return false;
  return source.ReadText(n, target);
}

ReadOutcome Unreadable(const QString& message) { return {ReadOutcome::Kind::Unreadable, message}; }
ReadOutcome Partial(const QString& message) { return {ReadOutcome::Kind::Partial, message}; }

template <class Source>
ReadOutcome LoadFrom(Source& file, TranslationTexts& out) {
  char magic[4];
  char version[4];
  if (!file.Read(magic, 4) || !file.Read(version, 4) || std::memcmp(magic, Magic, 4) != 0)
    return Unreadable(WrongFormat);
  const qint32 fileVersion = qFromLittleEndian<qint32>(version);
  if (fileVersion != FileVersion) return Unreadable(VersionMessage(fileVersion));
  AnsiString note;
  const bool noteRead = ReadCodedStringFrom(file, note);
  // Kept even when refused: the old interface leaves it as the saved note.
  out.note = note;
  if (!noteRead || note.size() > CopyrightLimit) return Unreadable(WrongFormat);

  for (int count = 0; count < MonsterCount; ++count) {
    qint16 index = 0;
    qint16 flag = 0;
    if (!ReadInt16(file, index) || !ReadInt16(file, flag)) return Partial(DataError);
    if (flag != 0) return {};
    if (index < 0 || index >= MonsterCount) return Partial(DataError);
    AnsiString male;
    AnsiString female;
    if (!ReadCodedStringFrom(file, male) || !ReadCodedStringFrom(file, female) ||
        male.size() > DescriptionLimit || female.size() > DescriptionLimit)
      return Partial(DataError);
    out.Set(index, std::move(male), std::move(female));
  }
  return {};
}

// The old interface: the outcome's message shown, what was read loaded.
int LoadShown(WorkModel& work, const ReadOutcome& outcome, const TranslationTexts& texts) {
  if (!outcome.message.isEmpty()) ShowError(outcome.message);
  if (outcome.kind == ReadOutcome::Kind::Unreadable) {
    // As the reader always did: a file refused at or after its note leaves
    // what was read of it as the saved note (the caller clears the table).
    if (texts.note) work.SetSavedNote(*texts.note);
    return 0;
  }
  work.Load(texts);
  return 1;
}

}  // namespace

bool WriteCodedString(QIODevice& file, const AnsiString& text) {
  // N is an int16: a longer text cannot be stored, and writing a wrapped N
  // would leave a file that reads back as garbage.
  if (text.size() >= std::numeric_limits<qint16>::max()) return false;
  const qint16 n = qint16(text.size() + 1);
  QByteArray buffer(n, Qt::Uninitialized);
  char* bytes = buffer.data();
  AnsiToOemCopy(text.constData(), bytes, n - 1, ScrambleKey);
  bytes[n - 1] = '\0';
  return WriteInt16(file, n) && file.write(buffer) == buffer.size();
}

bool ReadCodedString(QIODevice& file, AnsiString& target) {
  DeviceSource source(file);
  return ReadCodedStringFrom(source, target);
}

ReadOutcome ReadTranslations(const QString& path, TranslationTexts& out, FileStamp* seen) {
  out = {};
  // The times before the bytes: a change while reading shows as a change.
  const FileStamp before = seen ? StatStamp(path) : FileStamp();
  if (seen) *seen = {};
  QFile file;
  if (!OpenRegularFileForReading(file, path, QIODevice::Unbuffered)) return Unreadable(CannotOpen);
  FileHasher hasher;
  BlockSource source(file, seen ? &hasher : nullptr);
  const ReadOutcome outcome = LoadFrom(source, out);
  // The rest of the file past the end marker, usually already in the buffer.
  if (seen && source.Drain()) *seen = FinishStamp(before, hasher);
  return outcome;
}

ReadOutcome ReadTranslations(QIODevice& file, TranslationTexts& out) {
  out = {};
  DeviceSource source(file);
  return LoadFrom(source, out);
}

int LoadTranslations(WorkModel& work, const QString& path) {
  TranslationTexts texts;
  const ReadOutcome outcome = ReadTranslations(path, texts);
  return LoadShown(work, outcome, texts);
}

int LoadTranslations(WorkModel& work, QIODevice& file) {
  TranslationTexts texts;
  const ReadOutcome outcome = ReadTranslations(file, texts);
  return LoadShown(work, outcome, texts);
}

bool WriteTranslations(const WorkModel& work, QIODevice& file) {
  char version[4];
  qToLittleEndian(FileVersion, version);
  bool ok = file.write(Magic, 4) == 4 && file.write(version, 4) == 4 &&
            WriteCodedString(file, work.Note());
  for (int i = 0; ok && i < MonsterCount; ++i) {
    const MonsterRecord& m = work.Monsters[size_t(i)];
    if (m.Text_Rus_Male.isEmpty() && m.Text_Rus_Female.isEmpty()) continue;
    ok = WriteInt16(file, qint16(i)) && WriteInt16(file, 0) && WriteCodedString(file, m.Text_Rus_Male) &&
         WriteCodedString(file, m.Text_Rus_Female);
  }
  return ok && WriteInt16(file, 0) && WriteInt16(file, 1);
}

bool SaveTranslations(const WorkModel& work, const QString& path) {
  QSaveFile file(path);
  return SaveTranslations(work, file);
}

bool SaveTranslations(const WorkModel& work, QSaveFile& file) {
  const QString error = StoreTranslations(work, file);
  if (!error.isEmpty()) ShowError(error);
  return error.isEmpty();
}

QString StoreTranslations(const WorkModel& work, const QString& path, FileStamp* written) {
  QSaveFile file(path);
  return StoreTranslations(work, file, written);
}

QString StoreTranslations(const WorkModel& work, QSaveFile& file, FileStamp* written) {
  // Written beside the target and put in its place only when every write
  // succeeded, so a full disk or a failing device leaves the old file whole
  // and the work still marked unsaved.
  // The whole file is put together in memory first and written in one go:
  // one system call instead of one per field. Unbuffered, so that the write
  // itself meets any failure: a buffered save file holds a small file until
  // commit(), whose flush failure does not stop the rename over the target.
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  const bool built = WriteTranslations(work, bytes);
  const QByteArray& data = bytes.data();
  // Never put an ordinary file in the place of a FIFO or a device node.
  // Where the folder may not be written but the file may (a shared folder),
  // no temporary file can be made beside it: the file is then written in
  // place, as a plain overwrite would; atomically everywhere else.
  file.setDirectWriteFallback(true);
  if (!built || !IsRegularFileOrAbsent(file.fileName()) || !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
      file.write(data) != data.size() || !file.commit()) {
    file.cancelWriting();
    return CannotSave;
  }
  if (written) {
    FileHasher hasher;
    hasher.Add(data.constData(), data.size());
    *written = FinishStamp(StatStamp(file.fileName()), hasher);
  }
  return {};
}
