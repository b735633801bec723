#pragma once

#include "platform/messages.h"

// Messages as modal boxes over the active window: an empty caption, the icon
// asked for (or none), and an OK button or Yes and No buttons.
class MessageBoxSink final : public MessageSink {
 public:
  void Show(MessageIcon icon, const QString& text) override;
  bool AskYesNo(MessageIcon icon, const QString& text) override;
};
