// Input: a stream of coded strings. Each one read is checked against the
// layout (2 + N bytes consumed, at most N - 1 characters, none of them zero)
// and written back, which must read back as the same text up to the code page
// round trip.
#include <QBuffer>

#include "file/translation_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/code_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QBuffer input(&bytes);
  input.open(QIODevice::ReadOnly);
  for (;;) {
    const qint64 start = input.pos();
    AnsiString text = "stale";
    if (!ReadCodedString(input, text)) {
      FUZZ_CHECK(text.isEmpty());
      break;
    }
    const qint16 n = qint16(quint8(bytes[start]) | quint8(bytes[start + 1]) << 8);
    FUZZ_CHECK(n >= 1);
    FUZZ_CHECK(input.pos() == start + 2 + n);
    FUZZ_CHECK(text.size() <= n - 1);
    FUZZ_CHECK(!text.contains('\0'));

    QByteArray written;
    QBuffer output(&written);
    output.open(QIODevice::WriteOnly);
    FUZZ_CHECK(WriteCodedString(output, text));
    FUZZ_CHECK(written.size() == 2 + text.size() + 1);
    output.close();
    output.open(QIODevice::ReadOnly);
    AnsiString again;
    FUZZ_CHECK(ReadCodedString(output, again));
    FUZZ_CHECK(output.atEnd());
    AnsiString expected = text;
    for (char& c : expected) c = OemToAnsiChar(AnsiToOemChar(c));
    FUZZ_CHECK(again == expected);
  }
  return 0;
}
