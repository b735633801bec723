#pragma once

#include <QString>

#include "platform/messages.h"

// Counts the messages the code under test shows, and shows none of them.
class CountingMessages final : public MessageSink {
 public:
  void Show(MessageIcon, const QString& text) override {
    ++shown;
    last = text;
  }
  bool AskYesNo(MessageIcon, const QString& text) override {
    Show(MessageIcon::None, text);
    return false;
  }
  void Reset() {
    shown = 0;
    last.clear();
  }
  int shown = 0;
  QString last;
};
