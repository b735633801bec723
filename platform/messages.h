#pragma once

#include <QString>

// Where the program meets the user with a message box. Core code reports a
// failure through Messages(); the UI installs a sink that shows a modal box
// with an empty caption, tests install one that records, and command-line
// tools keep the default, which writes to stderr.

enum class MessageIcon { None, Error, Warning, Information };

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // A box with the given icon and an OK button.
  virtual void Show(MessageIcon icon, const QString& text) = 0;
  // A box with the given icon and Yes/No buttons; true when the answer is Yes.
  virtual bool AskYesNo(MessageIcon icon, const QString& text) = 0;
};

// The sink in force.
MessageSink& Messages();
// Installs sink (nullptr: the stderr default) and returns the previous one
// (nullptr when it was the default). The sink is not owned.
MessageSink* SetMessageSink(MessageSink* sink);

inline void ShowError(const QString& text) { Messages().Show(MessageIcon::Error, text); }
