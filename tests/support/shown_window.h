#pragma once

#include <QString>
#include <QTest>
#include <QWidget>
#include <memory>

#include "data/game_catalogue.h"
#include "data/work_model.h"
#include "ui/Unit_main.h"

// A character typed as a person would, one key event each (QTest::keyClicks
// cannot take Cyrillic).
inline void Type(QWidget* widget, const QString& text) {
  for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// A fresh document of the test's own, with the game's names and English
// texts of catalogue when given (read once per test program).
struct NamedWork : WorkModel {
  NamedWork() = default;
  explicit NamedWork(const GameCatalogue& catalogue) { ApplyGameCatalogue(*this, catalogue); }
};

// The main window shown and active, so that focus and keys behave as on a
// desktop, over a document of its own or the test's.
struct ShownWindow {
  std::unique_ptr<NamedWork> own;
  WorkModel& work;
  TForm_Main form{work};
  ShownWindow() : own(std::make_unique<NamedWork>()), work(*own) { Show(); }
  explicit ShownWindow(const GameCatalogue& catalogue) : own(std::make_unique<NamedWork>(catalogue)), work(*own) {
    Show();
  }
  explicit ShownWindow(WorkModel& theirs) : work(theirs) { Show(); }

 private:
  void Show() {
    form.show();
    form.activateWindow();
    (void)QTest::qWaitForWindowActive(&form);
  }
};
