/*
 * Stands for the window when the editor's commands run without one. It keeps only the current
 * monster, reports the male page as active and edit mode as off, returns empty pane text, declines
 * every file dialog, and ignores every request to show, focus, select or repaint.
 */
#pragma once

#include "edit/editor_view.h"
#include "edit/navigation_view.h"

namespace bench {

// The window as far as the commands ask it: the current monster, and nothing shown.
class SilentView final : public EditorView, public NavigationView {
 public:
  AnsiString PaneText(Pane) const override { return {}; }
  void SetPaneText(Pane, const AnsiString&) override {}
  int CurrentMonster() const override { return monster; }
  void MakeMonsterCurrent(int index) override { monster = index; }
  void SetEditMode(bool) override {}
  bool IsEditMode() const override { return false; }
  bool MalePageActive() const override { return true; }
  void FocusPane(Pane) override {}
  void FocusGrid() override {}
  void RepaintGrid() override {}
  bool RunFileDialog(FileDialogKind, QString&) override { return false; }
  void SetDialogDirectory(FileDialogKind, const QString&) override {}
  void SetMalePageActive(bool) override {}
  void SelectInPane(Pane, qsizetype, qsizetype) override {}
  void ShowNotice(const QString&) override {}

  // Set by MakeMonsterCurrent and read by CurrentMonster; being public, it can also be set
  // directly before a command runs.
  int monster = 0;
};

}  // namespace bench
