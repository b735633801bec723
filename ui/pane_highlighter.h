#pragma once

#include <QColor>
#include <QSyntaxHighlighter>

class Glossary;
class TermGlossary;
class SpellEngine;

inline const QColor UnheldMark(255, 165, 0);
inline const QColor MisspeltMark(255, 0, 0);
// A letter of the other alphabet inside a word (a Latin "c" in a Russian one).
inline const QColor MixedScriptMark(150, 200, 255);
// The underline of a term of the translator's glossary in an English pane.
inline const QColor TermMark(0, 150, 0);

// The live marks of one pane. A Russian pane marks every character the
// translation file cannot hold with an orange background, a letter of the
// other alphabet inside a word with a light blue one and, while
// spelling is on, underlines misspelt words with a red wave; an English pane
// underlines the monster names of the glossary with dots and the terms of
// the translator's glossary with a green dashed line (a name wins where
// both cover the same words).
//
// Only the blocks Qt re-highlights (the changed ones) are looked at; the
// engine caches each word's result. A long text put into a pane can have
// its blocks out of view marked later (BeginText, MarkDeferred).
class PaneHighlighter : public QSyntaxHighlighter {
 public:
  enum class Kind { Russian, English };

  PaneHighlighter(QTextDocument* document, Kind kind);

  void SetSpelling(SpellEngine* engine);  // nullptr: no spelling marks
  void SetGlossary(const Glossary* glossary);
  void SetTerms(const TermGlossary* terms);  // nullptr: no term marks
  Kind PaneKind() const { return kind_; }

  // Around a whole new text put into the pane: between the two, the blocks
  // numbered from firstUnmarked on are left without marks, to be marked by
  // MarkDeferred.
  void BeginText(int firstUnmarked) {
    firstDeferred_ = -1;
    deferFrom_ = firstUnmarked;
  }
  void EndText() { deferFrom_ = -1; }
  // Whether some block may lack its marks, and from which block on (0 once
  // the text has been edited since, as its blocks may have moved).
  bool HasDeferred() const { return firstDeferred_ >= 0; }
  int FirstDeferred() const { return firstDeferred_; }
  // Marks every block now.
  void MarkDeferred();

 protected:
  void highlightBlock(const QString& text) override;

 private:
  Kind kind_;
  int deferFrom_ = -1;
  int firstDeferred_ = -1;
  SpellEngine* engine_ = nullptr;
  const Glossary* glossary_ = nullptr;
  const TermGlossary* terms_ = nullptr;
};
