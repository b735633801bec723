/*
 * Lets a paste or drop through to QPlainTextEdit only when the data offers at least one format;
 * data without any format is refused and inserts nothing.
 */
#include "ui/pane_edit.h"

#include <QMimeData>

namespace {

bool HoldsSomething(const QMimeData* source) { return source && !source->formats().isEmpty(); }

}  // namespace

bool PaneEdit::canInsertFromMimeData(const QMimeData* source) const {
  return HoldsSomething(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void PaneEdit::insertFromMimeData(const QMimeData* source) {
  if (HoldsSomething(source)) QPlainTextEdit::insertFromMimeData(source);
}
