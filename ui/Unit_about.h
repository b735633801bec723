#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QToolButton;

// The About box: the program's name and release, and the author's e-mail
// address as a link that opens the user's mail program. Fixed size, centred on
// the screen, with only a close box in its title bar.
class TForm_About : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_About(QWidget* owner = nullptr);

  // Creates the box, shows it modally and frees it when it has closed.
  static void ShowModal(QWidget* owner);

  // How the mail link is handed to the system; true when a handler took it.
  // Defaults to QDesktopServices::openUrl; tests install their own. The box
  // does not look at the answer.
  static std::function<bool(const QUrl&)> OpenUrl;

  // The e-mail address the box shows, set when the program is built.
  static QString AuthorEmail();

  void FormCreate();
  void Btn_OKClick();
  // Enter or Escape closes the box; the key event is left unaccepted.
  void FormShortCut(QKeyEvent* event);
  void FormClose(QCloseEvent* event);
  void Label_Email2Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* Label_Name;
  QLabel* Label_Version;
  QLabel* Label_Email;
  QLabel* Label_Email2;
  QToolButton* Btn_OK;
};
