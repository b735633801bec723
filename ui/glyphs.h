#pragma once

#include <QIcon>
#include <QPixmap>

// The program's 16 x 16 glyphs, compiled in from res/glyphs.qrc:
// Pic_New, Pic_Load, Pic_Save, Pic_Edit, Pic_OK, Pic_Cancel, Pic_Restore,
// Pic_Modified, Pic_Present.

// Loads the resource ":/<name>" with every pixel of the bottom-left pixel's
// colour made transparent. A null pixmap (and a warning on the console) when
// there is no such resource. Needs a QGuiApplication.
QPixmap LoadGlyph(const char* name);

// LoadGlyph(name) as an icon; a null icon when the glyph is missing.
QIcon GlyphIcon(const char* name);
