#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The sentences of an English or Russian text, as a reader sees them.
//
// A line break always ends a sentence: the lines are the text's paragraphs
// (an empty line between two is no sentence). Inside a line the bounds are
// QTextBoundaryFinder's (Unicode sentence rules), except after an
// abbreviation of our own list ("Mr.", "St.", "e.g.", "т. е.", "г." ...)
// whose full stop those rules take for a sentence's end when a capital
// follows, and before a lower-case word (after "!" or "?" those rules end
// a sentence whatever follows): there the sentence goes on.
//
// Each sentence is a span of the text without the spaces around it, so that
// the text between two spans is only white space; spans are in text order
// and never empty. A text of white space only has none.
//
//   SplitSentences(u"He bites. Mr. Tam fled.\r\n\r\nIt sleeps")
//     -> "He bites." "Mr. Tam fled." "It sleeps"
struct SentenceSpan {
  qsizetype start = 0;
  qsizetype length = 0;
  qsizetype end() const { return start + length; }
  friend bool operator==(const SentenceSpan&, const SentenceSpan&) = default;
};

QList<SentenceSpan> SplitSentences(QStringView text);
// The first atMost sentences of text, or all of them when it has fewer: for
// a caller that needs only to know whether a long text has more than a few.
QList<SentenceSpan> SplitSentences(QStringView text, qsizetype atMost);

// The sentences' texts, in order.
QStringList SentenceTexts(QStringView text);

// The place of the sentence holding position (a cursor's: between two
// characters) in spans, or -1 in the white space between sentences. A
// cursor just after a sentence's last character is in it.
qsizetype SentenceAt(const QList<SentenceSpan>& spans, qsizetype position);
