#pragma once

#include <QByteArray>

#include "platform/ansi_string.h"
#include "platform/code_page.h"

// Builds translation file bytes field by field. Str() converts and scrambles
// on its own (the key written out here, not taken from the writer), so
// fixtures check the writer and the reader rather than echo them.
struct Bytes {
  QByteArray data;

  Bytes& Raw(const QByteArray& bytes) {
    data += bytes;
    return *this;
  }
  Bytes& I16(int v) {
    data += char(v & 0xFF);
    data += char((v >> 8) & 0xFF);
    return *this;
  }
  Bytes& I32(qint32 v) { return I16(v & 0xFFFF).I16((v >> 16) & 0xFFFF); }
  Bytes& Header(qint32 version = 15) { return Raw("#KMD").I32(version); }
  Bytes& Str(const AnsiString& text) {
    I16(int(text.size()) + 1);
    for (char c : text) data += char(AnsiToOemChar(c) ^ char(0xA5));
    data += '\0';
    return *this;
  }
  Bytes& Record(int index, const AnsiString& male, const AnsiString& female) {
    return I16(index).I16(0).Str(male).Str(female);
  }
  Bytes& End() { return I16(0).I16(1); }
};
