#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

#include "ui/Unit_main.h"

// A character typed as a person would, one key event each (QTest::keyClicks
// cannot take Cyrillic).
inline void Type(QWidget* widget, const QString& text) {
  for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// The main window shown and active, so that focus and keys behave as on a
// desktop.
struct ShownWindow {
  TForm_Main form;
  ShownWindow() {
    form.show();
    form.activateWindow();
    (void)QTest::qWaitForWindowActive(&form);
  }
};
