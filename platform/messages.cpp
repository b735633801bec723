#include "platform/messages.h"

#include <cstdio>

namespace {

// Writes each message as one UTF-8 line to stderr; answers every question Yes.
class StderrSink final : public MessageSink {
 public:
  void Show(MessageIcon, const QString& text) override {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
  }
  bool AskYesNo(MessageIcon icon, const QString& text) override {
    Show(icon, text);
    return true;
  }
};

StderrSink defaultSink;
MessageSink* installed = nullptr;

}  // namespace

MessageSink& Messages() { return installed ? *installed : defaultSink; }

MessageSink* SetMessageSink(MessageSink* sink) {
  MessageSink* previous = installed;
  installed = sink;
  return previous;
}
