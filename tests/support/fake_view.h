/*
 * FakeView stands in for the editor window. The editor reads and writes panes, the monster index,
 * edit mode and page flags held in plain fields, and the test reads them back afterwards. File
 * dialogs take their answers from dialogAnswers in order, and each run is logged in dialogsRun and
 * dialogKinds. The calls list records the order of view/edit, focus and repaint steps. editor must
 * be set before MakeMonsterCurrent is asked to switch monsters.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "edit/editor.h"
#include "edit/editor_view.h"
#include "edit/multiline.h"

// A window that keeps its state in plain fields and answers the file dialogs
// from a script.
class FakeView final : public EditorView {
 public:
  struct DialogAnswer {
    bool confirmed;
    QString fileName;
  };

  Editor* editor = nullptr;
  AnsiString panes[4];
  int monster = 0;  // the current monster's index
  bool editing = false;
  bool malePage = true;
  QString focus = QStringLiteral("Grid");
  int repaints = 0;
  int selections = 0;
  QList<DialogAnswer> dialogAnswers;
  QStringList dialogsRun;
  QList<FileDialogKind> dialogKinds;  // the same dialogs, by kind
  QString directory[4];  // by FileDialogKind
  QStringList calls;  // the order of mode, store and focus steps

  AnsiString PaneText(Pane pane) const override { return panes[int(pane)]; }
  // The text is stored after NormalizeLineBreaks, so PaneText gives back the normalized form
  // rather than the exact text passed in.
  void SetPaneText(Pane pane, const AnsiString& text) override { panes[int(pane)] = NormalizeLineBreaks(text); }
  int CurrentMonster() const override { return monster; }
  // The same index does nothing and leaves selections unchanged. Otherwise editor->ShowMonster
  // runs while monster still holds the old index, and editor must not be null.
  void MakeMonsterCurrent(int index) override {
    if (index == monster) return;
    ++selections;
    editor->ShowMonster(index);
    monster = index;
  }
  void SetEditMode(bool e) override {
    editing = e;
    calls.append(e ? QStringLiteral("edit") : QStringLiteral("view"));
  }
  bool IsEditMode() const override { return editing; }
  bool MalePageActive() const override { return malePage; }
  // Any pane other than RusMale is recorded as "RusFemale".
  void FocusPane(Pane pane) override { focus = pane == Pane::RusMale ? QStringLiteral("RusMale") : QStringLiteral("RusFemale"); }
  void FocusGrid() override {
    focus = QStringLiteral("Grid");
    calls.append(QStringLiteral("focus"));
  }
  void RepaintGrid() override {
    ++repaints;
    calls.append(QStringLiteral("repaint"));
  }
  bool RunFileDialog(FileDialogKind kind, QString& fileName) override {
    dialogsRun.append(kind == FileDialogKind::Open ? QStringLiteral("open") : QStringLiteral("save"));
    dialogKinds.append(kind);
    // Once the script is used up, every further dialog answers as cancelled with an empty file
    // name.
    const DialogAnswer a = dialogAnswers.isEmpty() ? DialogAnswer{false, QString()} : dialogAnswers.takeFirst();
    fileName = a.fileName;
    return a.confirmed;
  }
  void SetDialogDirectory(FileDialogKind kind, const QString& dir) override { directory[int(kind)] = dir; }
  void SetMalePageActive(bool male) override { malePage = male; }
  void SetDialogFileName(const QString& name) override { dialogFileName = name; }

  QString dialogFileName;

  QStringList notices;
  int busyRuns = 0;  // RunBusy calls
  bool busy = false;  // inside one now
  void ShowNotice(const QString& text) override { notices.append(text); }
  // Idle's destructor clears busy even if work throws, so busy is true only while work runs.
  void RunBusy(const std::function<void()>& work) override {
    ++busyRuns;
    busy = true;
    struct Idle {
      bool& busy;
      ~Idle() { busy = false; }
    } idle{busy};
    work();
  }

  AnsiString& Pane_(Pane p) { return panes[int(p)]; }
};
