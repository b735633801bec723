#pragma once

#include <QColor>
#include <QGuiApplication>
#include <QIcon>
#include <QPalette>
#include <QPixmap>

// The program's 16 x 16 glyphs, compiled in from res/glyphs.qrc:
// Pic_New, Pic_Load, Pic_Save, Pic_Edit, Pic_OK, Pic_Cancel, Pic_Restore,
// Pic_Modified, Pic_Present.

// Loads the resource ":/<name>" with every pixel of the bottom-left pixel's
// colour made transparent. A null pixmap (and a warning on the console) when
// there is no such resource. Needs a QGuiApplication.
QPixmap LoadGlyph(const char* name);

// The light ring that outlines a glyph on a dark ground.
inline const QColor GlyphRing(208, 208, 208);

// glyph with every transparent pixel next to its shape (of the eight
// around it) in ring.
QPixmap Outlined(const QPixmap& glyph, const QColor& ring);

// LoadGlyph(name) as an icon for a button on ground (by default the
// application palette's window colour), outlined in GlyphRing where the
// ground is dark; a null icon when the glyph is missing.
QIcon GlyphIcon(const char* name, const QColor& ground);
inline QIcon GlyphIcon(const char* name) {
  return GlyphIcon(name, QGuiApplication::palette().color(QPalette::Window));
}
