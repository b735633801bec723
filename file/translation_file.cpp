#include "file/translation_file.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>
#include <limits>

#include "data/monster_table.h"
#include "platform/code_page.h"
#include "platform/messages.h"

namespace {

const char Magic[4] = {'#', 'K', 'M', 'D'};

const QString CannotOpen = QStringLiteral("Не могу открыть файл.");
const QString CannotSave = QStringLiteral("Не могу сохранить файл.");
const QString WrongFormat = QStringLiteral("Неверный формат файла.");
const QString DataError = QStringLiteral("Ошибка в файле. Некоторые данные не были прочитаны.");

bool ReadExactly(QIODevice& file, char* buffer, qint64 size) {
  return file.read(buffer, size) == size;
}

bool ReadInt16(QIODevice& file, qint16& value) {
  char bytes[2];
  if (!ReadExactly(file, bytes, 2)) return false;
  value = qFromLittleEndian<qint16>(bytes);
  return true;
}

bool WriteInt16(QIODevice& file, qint16 value) {
  char bytes[2];
  qToLittleEndian(value, bytes);
  return file.write(bytes, 2) == 2;
}

// Reads a file through a buffer of ReadAheadSize bytes. QFile's own buffer
// is smaller than two descriptions, which costs a system call or two for
// every record of a large file.
class ReadAhead final : public QIODevice {
 public:
  static constexpr qint64 ReadAheadSize = 64 * 1024;

  explicit ReadAhead(QFile& file) : file_(file), buffer_(ReadAheadSize, Qt::Uninitialized) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    qint64 done = 0;
    while (done < maxSize) {
      if (begin_ == end_) {
        if (maxSize - done >= ReadAheadSize) {
          const qint64 got = file_.read(data + done, maxSize - done);
          if (got <= 0) return done > 0 ? done : got;
          done += got;
          continue;
        }
        const qint64 got = file_.read(buffer_.data(), ReadAheadSize);
        if (got <= 0) return done > 0 ? done : got;
        begin_ = 0;
        end_ = got;
      }
      const qint64 take = qMin(maxSize - done, end_ - begin_);
      std::memcpy(data + done, buffer_.constData() + begin_, size_t(take));
      begin_ += take;
      done += take;
    }
    return done;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QFile& file_;
  QByteArray buffer_;
  qint64 begin_ = 0;
  qint64 end_ = 0;
};

QString VersionMessage(qint32 version) {
  return QStringLiteral("Этот файл имеет версию %1.%2, а требуется %3.%4.")
      .arg((version >> 8) & 0xFF)
      .arg(version & 0xFF)
      .arg((FileVersion >> 8) & 0xFF)
      .arg(FileVersion & 0xFF);
}

}  // namespace

bool WriteCodedString(QIODevice& file, const AnsiString& text) {
  // N is an int16: a longer text cannot be stored, and writing a wrapped N
  // would leave a file that reads back as garbage.
  if (text.size() >= std::numeric_limits<qint16>::max()) return false;
  const qint16 n = qint16(text.size() + 1);
  QByteArray buffer = text;
  AnsiToOemBuff(buffer.data(), buffer.size());
  for (char& c : buffer) c = char(c ^ char(ScrambleKey));
  buffer.append('\0');
  return WriteInt16(file, n) && file.write(buffer) == buffer.size();
}

bool ReadCodedString(QIODevice& file, AnsiString& target) {
  target.clear();
  qint16 n = 0;
  if (!ReadInt16(file, n) || n <= 0) return false;
  QByteArray buffer(n, Qt::Uninitialized);
  if (!ReadExactly(file, buffer.data(), n)) return false;
  char* bytes = buffer.data();
  bytes[n - 1] = '\0';
  for (qsizetype i = 0; i < n - 1; ++i) bytes[i] = char(bytes[i] ^ char(ScrambleKey));
  OemToAnsiBuff(bytes, n - 1);
  // The text ends at its first zero byte (a byte that was the key itself).
  buffer.truncate(qstrnlen(bytes, size_t(n)));
  target = buffer;
  return true;
}

int LoadTranslations(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    ShowError(CannotOpen);
    return 0;
  }
  ReadAhead device(file);
  return LoadTranslations(device);
}

int LoadTranslations(QIODevice& file) {
  char magic[4];
  char version[4];
  if (!ReadExactly(file, magic, 4) || !ReadExactly(file, version, 4) ||
      std::memcmp(magic, Magic, 4) != 0) {
    ShowError(WrongFormat);
    return 0;
  }
  const qint32 fileVersion = qFromLittleEndian<qint32>(version);
  if (fileVersion != FileVersion) {
    ShowError(VersionMessage(fileVersion));
    return 0;
  }
  if (!ReadCodedString(file, Saved_Copyright) || Saved_Copyright.size() > CopyrightLimit) {
    ShowError(WrongFormat);
    return 0;
  }
  CurrentCopyright().SetCopyrightText(Saved_Copyright);

  for (int count = 0; count < MonsterCount; ++count) {
    qint16 index = 0;
    qint16 flag = 0;
    if (!ReadInt16(file, index) || !ReadInt16(file, flag)) {
      ShowError(DataError);
      return 1;
    }
    if (flag != 0) return 1;
    if (index < 0 || index >= MonsterCount) {
      ShowError(DataError);
      return 1;
    }
    AnsiString male;
    AnsiString female;
    if (!ReadCodedString(file, male) || !ReadCodedString(file, female) ||
        male.size() > DescriptionLimit || female.size() > DescriptionLimit) {
      ShowError(DataError);
      return 1;
    }
    MonsterRecord& m = Monsters[index];
    m.Text_Rus_Male = m.Saved_Rus_Male = male;
    m.Text_Rus_Female = m.Saved_Rus_Female = female;
  }
  return 1;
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

void SaveTranslations(const QString& path) {
  QSaveFile file(path);
  SaveTranslations(file);
}

void SaveTranslations(QSaveFile& file) {
  // Written beside the target and put in its place only when every write
  // succeeded, so a full disk or a failing device leaves the old file whole
  // and the work still marked unsaved.
  const AnsiString note = CurrentCopyright().CopyrightText();
  if (!file.open(QIODevice::WriteOnly) || !WriteTranslations(file) || !file.commit()) {
    file.cancelWriting();
    ShowError(CannotSave);
    return;
  }
  Saved_Copyright = note;
  for (MonsterRecord& m : Monsters) {
    m.Saved_Rus_Male = m.Text_Rus_Male;
    m.Saved_Rus_Female = m.Text_Rus_Female;
  }
}
