#pragma once

#include "platform/messages.h"

// Messages as modal boxes over the active window: an empty caption, the icon
// asked for (or none), and an OK button or Yes and No buttons. Where the
// window system names a captionless window by the program's file name
// ("monster-editor"), the box is named by ProgramDisplayName instead.
// The program's name as the user sees it: the main window's title.
inline constexpr char16_t ProgramDisplayName[] = u"Редактор описаний монстров";

class MessageBoxSink final : public MessageSink {
 public:
  void Show(MessageIcon icon, const QString& text) override;
  bool AskYesNo(MessageIcon icon, const QString& text) override;
};
