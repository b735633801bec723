#pragma once

#include <QCoreApplication>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

// A test's settings in a temporary folder of its own, never the user's
// (~/.config): the editor's (recent files, panels, find options, memories)
// and the Qt file dialog's history, which the dialog keeps under the native
// format's path. Made before the first QSettings of the test; the folder
// goes with the object.
struct TemporarySettings {
  QTemporaryDir dir;
  explicit TemporarySettings(const QString& application) {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
      QSettings::setPath(format, QSettings::UserScope, dir.path());
    QCoreApplication::setOrganizationName(QStringLiteral("kmd-test"));
    QCoreApplication::setApplicationName(application);
  }
  // Each test starts with every side panel hidden: a window closed with a
  // panel shown leaves it remembered as shown.
  static void HidePanels() { QSettings().remove(QStringLiteral("panels")); }
};
