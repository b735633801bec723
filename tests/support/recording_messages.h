#pragma once

#include <QList>
#include <QString>

#include "platform/messages.h"

// Records every message instead of showing it, and answers questions from a
// script (Yes when the script has run out). Installs itself for its lifetime.
class RecordingMessages final : public MessageSink {
 public:
  struct Entry {
    MessageIcon icon;
    QString text;
    bool question;
  };

  RecordingMessages() : previous_(SetMessageSink(this)) {}
  ~RecordingMessages() override { SetMessageSink(previous_); }

  void Show(MessageIcon icon, const QString& text) override {
    entries.append({icon, text, false});
  }
  bool AskYesNo(MessageIcon icon, const QString& text) override {
    entries.append({icon, text, true});
    return answers.isEmpty() ? true : answers.takeFirst();
  }

  // Texts of all messages so far, in order.
  QStringList texts() const {
    QStringList list;
    for (const Entry& e : entries) list.append(e.text);
    return list;
  }

  QList<Entry> entries;
  QList<bool> answers;

 private:
  MessageSink* previous_;
};
