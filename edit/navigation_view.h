#pragma once

#include <QString>

#include "edit/editor_view.h"

// What progress, navigation and find need of the main window beyond
// EditorView. The window implements it with its widgets; tests implement it
// with a scripted fake.
class NavigationView {
 public:
  virtual ~NavigationView() = default;

  // Turns the page control to the Male (true) or the Female page.
  virtual void SetMalePageActive(bool male) = 0;
  // Selects length characters from start in the pane; offsets count bytes of
  // PaneText(pane), so a CR LF counts two.
  virtual void SelectInPane(Pane pane, qsizetype start, qsizetype length) = 0;
  // A one-line notice in the status panel.
  virtual void ShowNotice(const QString& text) = 0;
};
