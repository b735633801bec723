/*
 * Marks one pane's text block by block as Qt re-highlights it. English panes get glossary names
 * and terms underlined; Russian panes get misspelt words, mixed-script letters and characters the
 * file cannot hold. Changing the engine, glossary or terms re-highlights the whole document.
 * Between BeginText and EndText, blocks from deferFrom_ on are skipped, and the lowest skipped
 * block number is kept in firstDeferred_ until MarkDeferred re-highlights everything.
 */
#include "ui/pane_highlighter.h"

#include "checks/checks.h"
#include "file/file_form.h"
#include "spell/glossary.h"
#include "spell/spell_engine.h"
#include "spell/terms.h"
#include "spell/text_words.h"

PaneHighlighter::PaneHighlighter(QTextDocument* document, Kind kind) : QSyntaxHighlighter(document), kind_(kind) {}

void PaneHighlighter::SetSpelling(SpellEngine* engine) {
  // The same engine would give the same marks, so the full re-highlight is skipped.
  if (engine == engine_) return;
  engine_ = engine;
  firstDeferred_ = -1;
  rehighlight();
}

void PaneHighlighter::SetGlossary(const Glossary* glossary) {
  glossary_ = glossary;
  firstDeferred_ = -1;
  rehighlight();
}

void PaneHighlighter::SetTerms(const TermGlossary* terms) {
  terms_ = terms;
  firstDeferred_ = -1;
  rehighlight();
}

void PaneHighlighter::MarkDeferred() {
  // With nothing deferred, the marks are already complete.
  if (firstDeferred_ < 0) return;
  firstDeferred_ = -1;
  // Cleared before the re-highlight, so that no block is skipped again.
  deferFrom_ = -1;
  rehighlight();
}

void PaneHighlighter::highlightBlock(const QString& text) {
  if (deferFrom_ >= 0) {
    const int block = currentBlock().blockNumber();
    if (block >= deferFrom_) {
      // With deferFrom_ at 40, blocks 40, 41 and on return unmarked and firstDeferred_ keeps 40,
      // the lowest of them.
      if (firstDeferred_ < 0 || block < firstDeferred_) firstDeferred_ = block;
      return;
    }
  } else if (firstDeferred_ > 0) {
    // An edit: blocks may have moved, so any may be one left unmarked.
    firstDeferred_ = 0;
  }
  if (kind_ == Kind::English) {
    // names is also given to the term matcher, so that where a name and a term cover the same
    // words the name's dots stay.
    const QList<GlossaryMatch> names = glossary_ ? glossary_->Matches(text) : QList<GlossaryMatch>();
    QTextCharFormat name;
    name.setUnderlineStyle(QTextCharFormat::DotLine);
    for (const GlossaryMatch& m : names) setFormat(int(m.start), int(m.length), name);
    if (terms_ && !terms_->IsEmpty()) {
      QTextCharFormat term;
      term.setUnderlineStyle(QTextCharFormat::DashUnderline);
      term.setUnderlineColor(TermMark);
      for (const TermMatch& m : terms_->Matches(text, names)) setFormat(int(m.start), int(m.length), term);
    }
    return;
  }
  if (engine_ && engine_->IsOn()) {
    QTextCharFormat misspelt;
    misspelt.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    misspelt.setUnderlineColor(MisspeltMark);
    for (const WordSpan& w : CheckedWords(text))
      if (!engine_->IsCorrect(text.mid(w.start, w.length))) setFormat(int(w.start), int(w.length), misspelt);
  }
  for (const LetterSpan& s : MixedScriptLetters(text))
    for (qsizetype i = s.start; i < s.start + s.length; ++i) {
      // Starting from the format already set keeps a misspelling underline on the letter and only
      // adds the background.
      QTextCharFormat f = format(int(i));
      f.setBackground(MixedScriptMark);
      setFormat(int(i), 1, f);
    }
  // A character the file cannot hold is the graver fault: its mark wins.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (FileHolds(text[i])) continue;
    // Read again here, so that an underline stays and this background replaces a mixed-script one.
    QTextCharFormat f = format(int(i));
    f.setBackground(UnheldMark);
    setFormat(int(i), 1, f);
  }
}
