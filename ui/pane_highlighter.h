#pragma once

#include <QColor>
#include <QSyntaxHighlighter>

class Glossary;
class SpellEngine;

inline const QColor UnheldMark(255, 165, 0);
inline const QColor MisspeltMark(255, 0, 0);
// A letter of the other alphabet inside a word (a Latin "c" in a Russian one).
inline const QColor MixedScriptMark(150, 200, 255);

// The live marks of one pane. A Russian pane marks every character the
// translation file cannot hold with an orange background, a letter of the
// other alphabet inside a word with a light blue one and, while
// spelling is on, underlines misspelt words with a red wave; an English pane
// underlines the monster names of the glossary with dots.
//
// Only the blocks Qt re-highlights (the changed ones) are looked at; the
// engine caches each word's result.
class PaneHighlighter : public QSyntaxHighlighter {
 public:
  enum class Kind { Russian, English };

  PaneHighlighter(QTextDocument* document, Kind kind);

  void SetSpelling(SpellEngine* engine);  // nullptr: no spelling marks
  void SetGlossary(const Glossary* glossary);
  Kind PaneKind() const { return kind_; }

 protected:
  void highlightBlock(const QString& text) override;

 private:
  Kind kind_;
  SpellEngine* engine_ = nullptr;
  const Glossary* glossary_ = nullptr;
};
