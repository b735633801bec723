#pragma once

#include <QColor>
#include <QFont>

class QApplication;
class QPainter;
class QRect;
class QString;

// Colours of the main window, as red, green, blue.
inline const QColor Cream(255, 255, 224);
inline const QColor MaleBlue(176, 255, 255);
inline const QColor FemalePink(255, 208, 224);
inline const QColor GridSilver(192, 192, 192);

// The program's one typeface: DejaVu Sans, whose 12-pixel em matches the
// look of the 13-pixel "MS Sans Serif" the window was designed in.
inline constexpr int UiFontPixelSize = 12;
QFont UiFont();
QFont UiBoldFont();

// The list's own font (its cells and header), which the design has 13
// pixels high: DejaVu Sans Condensed at 11 pixels is that high, and its
// narrower letters fit the header's "Английское название" and a name such
// as "пепельный нетопырь" in their columns at the designed width, where
// the window's 12-pixel face cuts them. Where the condensed face is not
// installed the system gives DejaVu Sans.
inline constexpr int ListFontPixelSize = 11;
QFont ListFont();
QFont ListBoldFont();

// Writes text with its top at y, in font and colour, clipped to clip.
void WriteText(QPainter& painter, const QRect& clip, int x, int y, const QString& text, const QFont& font,
               const QColor& colour);
// The same where the caller has the font's ascent at hand.
void WriteText(QPainter& painter, const QRect& clip, int x, int y, const QString& text, const QFont& font,
               int ascent, const QColor& colour);

// Gives app the default style with one change: the menu bar's extension
// button (shown only when the bar is too narrow for its items) draws its
// chevron itself, instead of the style's image file, whose reading makes Qt
// load every image-format plugin at start-up.
void UseEditorStyle(QApplication& app);
