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
// or fails when fewer are left. ReadText(to, n, length) takes the next n
// bytes too (a coded string's text and its terminator, which is not looked
// at): it unscrambles and converts the text into to in one pass that also
// finds its end, the first byte that was the key itself, and sets length to
// the characters before it. Nothing of to is written from there on.

// A device read exactly as far as asked.
class DeviceSource {
 public:
  explicit DeviceSource(QIODevice& file) : file_(file) {}
  bool Read(char* to, qint64 n) { return ReadExactly(file_, to, n); }
  bool ReadText(char* to, qint64 n, qint64& length) {
    if (!Read(to, n)) return false;
    length = OemToAnsiText(to, to, n - 1, ScrambleKey);
    return true;
  }

 private:
  QIODevice& file_;
};

// A file read ahead through a buffer of BufferSize bytes: QFile's own buffer
// is smaller than two descriptions, which costs a system call or two for
// every record of a large file. Texts are decoded straight out of the buffer.
class ReadAheadSource {
 public:
  static constexpr qint64 BufferSize = 256 * 1024;

  // Every byte read goes through hasher too, when there is one.
  ReadAheadSource(QFile& file, FileHasher* hasher)
      : file_(file), hasher_(hasher), buffer_(BufferSize, Qt::Uninitialized) {}

  bool Read(char* to, qint64 n) {
    return Take(n, [&](const char* piece, qint64 size, qint64 done) { std::memcpy(to + done, piece, size_t(size)); });
  }
  bool ReadText(char* to, qint64 n, qint64& length) {
    length = -1;  // until the text's end is found
    const bool read = Take(n, [&](const char* piece, qint64 size, qint64 done) {
      const qint64 text = qMin(size, n - 1 - done);
      if (length >= 0 || text <= 0) return;
      const qint64 got = OemToAnsiText(piece, to + done, text, ScrambleKey);
      if (got < text) length = done + got;
    });
    if (length < 0) length = n - 1;
    return read;
  }
  // Reads on to the end of the file, for the hasher. False when a read failed.
  bool Drain() {
    for (;;) {
      const qint64 got = Fill();
      if (got <= 0) return got == 0;
      begin_ = end_;
    }
  }

 private:
  qint64 Fill() {
    const qint64 got = file_.read(buffer_.data(), BufferSize);
    if (got > 0) {
      if (hasher_) hasher_->Add(buffer_.constData(), got);
      begin_ = 0;
      end_ = got;
    }
    return got;
  }

  // Hands the next n bytes to use in pieces: use(piece, its size, bytes
  // handed before it). False when the file ends or fails first.
  template <class Use>
  bool Take(qint64 n, Use use) {
    for (qint64 done = 0; done < n;) {
      if (begin_ == end_ && Fill() <= 0) return false;
      const qint64 size = qMin(n - done, end_ - begin_);
      use(buffer_.constData() + begin_, size, done);
      begin_ += size;
      done += size;
    }
    return true;
  }

  QFile& file_;
  FileHasher* hasher_;
  QByteArray buffer_;
  qint64 begin_ = 0;
  qint64 end_ = 0;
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
  QByteArray buffer(n, Qt::Uninitialized);
  qint64 length = 0;
  if (!source.ReadText(buffer.data(), n, length)) return false;
  buffer.truncate(length);
  target = buffer;
  return true;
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
    out.Set(index, male, female);
  }
  return {};
}

// The old interface: the outcome's message shown, what was read loaded.
int LoadShown(const ReadOutcome& outcome, const TranslationTexts& texts) {
  if (!outcome.message.isEmpty()) ShowError(outcome.message);
  if (outcome.kind == ReadOutcome::Kind::Unreadable) {
    // As the reader always did: a file refused at or after its note leaves
    // what was read of it as the saved note (the caller clears the table).
    if (texts.note) Work().SetSavedNote(*texts.note);
    return 0;
  }
  Work().Load(texts);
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
  ReadAheadSource source(file, seen ? &hasher : nullptr);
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

int LoadTranslations(const QString& path) {
  TranslationTexts texts;
  const ReadOutcome outcome = ReadTranslations(path, texts);
  return LoadShown(outcome, texts);
}

int LoadTranslations(QIODevice& file) {
  TranslationTexts texts;
  const ReadOutcome outcome = ReadTranslations(file, texts);
  return LoadShown(outcome, texts);
}

bool WriteTranslations(QIODevice& file) {
  char version[4];
  qToLittleEndian(FileVersion, version);
  bool ok = file.write(Magic, 4) == 4 && file.write(version, 4) == 4 &&
            WriteCodedString(file, CurrentCopyright().CopyrightText());
  for (int i = 0; ok && i < MonsterCount; ++i) {
    const MonsterRecord& m = Monsters[i];
    if (m.Text_Rus_Male.isEmpty() && m.Text_Rus_Female.isEmpty()) continue;
    ok = WriteInt16(file, qint16(i)) && WriteInt16(file, 0) && WriteCodedString(file, m.Text_Rus_Male) &&
         WriteCodedString(file, m.Text_Rus_Female);
  }
  return ok && WriteInt16(file, 0) && WriteInt16(file, 1);
}

bool SaveTranslations(const QString& path) {
  QSaveFile file(path);
  return SaveTranslations(file);
}

bool SaveTranslations(QSaveFile& file) {
  const QString error = StoreTranslations(file);
  if (!error.isEmpty()) ShowError(error);
  return error.isEmpty();
}

QString StoreTranslations(const QString& path, FileStamp* written) {
  QSaveFile file(path);
  return StoreTranslations(file, written);
}

QString StoreTranslations(QSaveFile& file, FileStamp* written) {
  // Written beside the target and put in its place only when every write
  // succeeded, so a full disk or a failing device leaves the old file whole
  // and the work still marked unsaved.
  // The whole file is put together in memory first and written in one go:
  // one system call instead of one per field. Unbuffered, so that the write
  // itself meets any failure: a buffered save file holds a small file until
  // commit(), whose flush failure does not stop the rename over the target.
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  const bool built = WriteTranslations(bytes);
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
  Work().MarkSaved();
  return {};
}
