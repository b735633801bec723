#include "ui/message_box_sink.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton Run(MessageIcon icon, const QString& text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton) {
  QMessageBox box(BoxIcon(icon), QString(), text, buttons, QApplication::activeWindow());
  box.setDefaultButton(defaultButton);
  // Qt names a window without a title by the application's display name
  // when there is one, else by its file name; but a display name set for
  // good would also be added to every other window's title ("Открыть —
  // ..."). So it is set only while the box is shown, up to the first turn of
  // its event loop.
  QGuiApplication::setApplicationDisplayName(QString::fromUtf16(ProgramDisplayName));
  QTimer::singleShot(0, &box, [] { QGuiApplication::setApplicationDisplayName(QString()); });
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void MessageBoxSink::Show(MessageIcon icon, const QString& text) {
  Run(icon, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool MessageBoxSink::AskYesNo(MessageIcon icon, const QString& text) {
  return Run(icon, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}
