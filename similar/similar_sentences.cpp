/*
 * Finds sentences of other monster descriptions that resemble one chosen sentence, with the
 * Russian renderings translation memories hold for them. The constructor converts every English
 * text to Unicode, splits it into sentences, gives each token key a dense id and keeps, for each
 * id, the sentences holding it with their counts. Find uses those postings for a cheap upper
 * bound, keeps candidates whose LCS-based Dice score reaches SentenceThreshold, sorts them and
 * aligns each candidate's text with each memory's Russian text to cut out the matching Russian
 * sentence. Alignments are cached per lookup and capped at AlignedLimit.
 */
#include "similar/similar_sentences.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/code_page.h"
#include "sentences/sentence_align.h"
#include "similar/lcs_length.h"
#include "similar/text_tokens.h"

namespace {

// Two texts per monster; entry 2 * monster + page, page 0 or 1.
constexpr int EntryCount = 2 * MonsterCount;
// Descriptions aligned at most in one lookup: beyond them a query shared by
// hundreds of texts whose alignments are not sure would cost tens of
// milliseconds for rows nobody reads.
constexpr int AlignedLimit = 20;

// Twice the common words over both lengths: common 3, m 4, n 5 gives 6 / 9, about 0.67; two empty
// sentences give 0.
double Dice(int common, size_t m, size_t n) { return m + n == 0 ? 0.0 : 2.0 * common / double(m + n); }

const AnsiString& TextOf(const PageTexts& texts, int entry) { return texts[size_t(entry / 2)][size_t(entry % 2)]; }

}  // namespace

SimilarSentences::SimilarSentences(const PageTexts& english)
    : texts_(EntryCount), spans_(EntryCount), first_(EntryCount + 1, 0) {
  QHash<QString, int> ids;
  for (int e = 0; e < EntryCount; ++e) {
    texts_[size_t(e)] = AnsiToUnicode(TextOf(english, e));
    const QString& text = texts_[size_t(e)];
    spans_[size_t(e)] = SplitSentences(text);
    first_[size_t(e)] = int(sentences_.size());
    int place = 0;
    for (const SentenceSpan& span : spans_[size_t(e)]) {
      // place is the sentence's index within its entry, the same index as in spans_[e].
      Sentence sentence{e, place++, {}};
      for (const TextToken& t : TextTokens(QStringView(text).mid(span.start, span.length))) {
        if (t.key.isEmpty()) continue;
        auto id = ids.constFind(t.key);
        // Ids are dense in first-seen order, so each is in 0..idCount_-1 as LcsQuery needs.
        if (id == ids.cend()) id = ids.insert(t.key, int(ids.size()));
        sentence.words.push_back(id.value());
      }
      sentences_.push_back(std::move(sentence));
    }
  }
  first_[EntryCount] = int(sentences_.size());
  idCount_ = int(ids.size());
  postings_.resize(size_t(idCount_));
  // count is tallied for a sentence, then each id emits one posting and is reset, so words {4, 7,
  // 4} give (s, 2) for 4 and (s, 1) for 7, and count is zero again for the next sentence.
  std::vector<int> count(size_t(idCount_), 0);
  for (int s = 0; s < int(sentences_.size()); ++s) {
    const std::vector<int>& words = sentences_[size_t(s)].words;
    for (int id : words) ++count[size_t(id)];
    for (int id : words) {
      if (count[size_t(id)] == 0) continue;
      postings_[size_t(id)].push_back({s, count[size_t(id)]});
      count[size_t(id)] = 0;
    }
  }
}

const QList<SentenceSpan>& SimilarSentences::Sentences(int monster, TextPage page) const {
  // A static empty list keeps the returned reference valid for any monster.
  static const QList<SentenceSpan> none;
  if (monster < 0 || monster >= MonsterCount) return none;
  return spans_[size_t(2 * monster + int(page))];
}

QString SimilarSentences::SentenceText(int monster, TextPage page, int sentence) const {
  const QList<SentenceSpan>& spans = Sentences(monster, page);
  if (sentence < 0 || sentence >= spans.size()) return {};
  return texts_[size_t(2 * monster + int(page))].mid(spans[sentence].start, spans[sentence].length);
}

QList<SentenceRow> SimilarSentences::Find(int monster, TextPage page, int sentence, const TextMemory& work,
                                          const QList<TextMemory>& extra) const {
  if (monster < 0 || monster >= MonsterCount) return {};
  const int self = 2 * monster + int(page);
  if (sentence < 0 || sentence >= spans_[size_t(self)].size()) return {};
  const Sentence& query = sentences_[size_t(first_[size_t(self)] + sentence)];
  const size_t m = query.words.size();
  if (m == 0) return {};

  // Words shared with the query, an upper bound of the LCS.
  std::map<int, int> queryBag;
  // The query's own multiset of ids; adding min(count, p.count) per shared id gives the multiset
  // intersection, which the LCS can never exceed.
  for (int id : query.words) ++queryBag[id];
  std::vector<int> shared(sentences_.size(), 0);
  std::vector<int> touched;
  for (const auto& [id, count] : queryBag)
    for (const Posting& p : postings_[size_t(id)]) {
      // min is at least 1, so shared turns non-zero on the first visit and each sentence joins
      // touched once; the query sentence itself is among them.
      if (shared[size_t(p.sentence)] == 0) touched.push_back(p.sentence);
      shared[size_t(p.sentence)] += std::min(count, p.count);
    }

  struct Scored {
    int sentence;
    int common;
    double score;
  };
  std::vector<Scored> scored;
  const LcsQuery lcs(query.words, idCount_);
  for (const int candidate : touched) {
    const Sentence& other = sentences_[size_t(candidate)];
    const size_t n = other.words.size();
    // Dice of the upper bound below the threshold means the LCS score is too, so the LCS is
    // skipped.
    if (Dice(shared[size_t(candidate)], m, n) < SentenceThreshold) continue;
    // The least LCS with 2c / (m + n) at or above the threshold; the small epsilon keeps a product
    // that should be whole but rounds just above it from adding one.
    const int needed = int(std::ceil(SentenceThreshold * double(m + n) / 2 - 1e-9));
    const int common = lcs.Length(other.words, needed);
    // Length may stop early with a value below needed; such candidates are dropped.
    if (common < needed) continue;
    scored.push_back({candidate, common, Dice(common, m, n)});
  }
  const auto samePage = [&](const Scored& s) { return sentences_[size_t(s.sentence)].entry % 2 == int(page); };
  // Best score first, then sentences on the query's page, then sentence index for a fixed order.
  std::sort(scored.begin(), scored.end(), [&](const Scored& a, const Scored& b) {
    if (a.score != b.score) return a.score > b.score;
    if (samePage(a) != samePage(b)) return samePage(a);
    return a.sentence < b.sentence;
  });

  // Index 0 is the working memory, then the extra ones in their order; k below is this index.
  std::vector<const TextMemory*> memories{&work};
  for (const TextMemory& memory : extra) memories.push_back(&memory);
  // Alignments made in this lookup, by (memory, entry).
  QHash<qint64, TextAlignment> aligned;
  QHash<qint64, QString> russianOf;
  int alignedCount = 0;
  QList<SentenceRow> rows;
  QList<AnsiString> listed;
  const QString queryText = SentenceText(monster, page, sentence);
  for (const Scored& s : scored) {
    if (rows.size() >= SentenceLimit || alignedCount >= AlignedLimit) break;
    const Sentence& other = sentences_[size_t(s.sentence)];
    std::vector<std::pair<int, AnsiString>> found;  // (memory, Russian sentence)
    for (size_t k = 0; k < memories.size(); ++k) {
      // Only the working memory is skipped for the query's own entry; extra memories may still
      // list it.
      if (k == 0 && other.entry == self) continue;
      const AnsiString& russian = TextOf(memories[k]->russian, other.entry);
      if (russian.isEmpty()) continue;
      // entry is below EntryCount, so each (memory, entry) pair has its own key.
      const qint64 key = qint64(k) * EntryCount + other.entry;
      auto alignment = aligned.constFind(key);
      if (alignment == aligned.cend()) {
        // A cached alignment costs nothing, so other sentences of an already aligned entry stay
        // reachable after the cap; a new one stops this candidate and the outer loop.
        if (alignedCount >= AlignedLimit) break;
        ++alignedCount;
        const QString unicode = AnsiToUnicode(russian);
        russianOf.insert(key, unicode);
        alignment = aligned.insert(key, AlignTexts(spans_[size_t(other.entry)], unicode));
      }
      const std::optional<SentenceSpan> span = alignment->TranslationOf(other.place);
      if (!span) continue;
      AnsiString text = UnicodeToAnsi(russianOf.value(key).mid(span->start, span->length));
      // listed spans all rows, so the same Russian text appears once, from the best-scored
      // candidate and earliest memory.
      if (listed.contains(text)) continue;
      listed.append(text);
      found.emplace_back(int(k), std::move(text));
    }
    for (auto& [k, russian] : found) {
      if (rows.size() >= SentenceLimit) break;
      SentenceRow row;
      row.source = memories[size_t(k)]->source;
      row.monster = other.entry / 2;
      row.page = TextPage(other.entry % 2);
      row.sentence = other.place;
      row.score = s.score;
      const size_t n = other.words.size();
      // 100 only when the LCS uses every word of both sentences; otherwise capped at 99, so a
      // score of 0.996 rounding to 100 shows 99.
      row.percent = size_t(s.common) == m && m == n ? 100 : std::min(99, int(std::lround(s.score * 100)));
      row.english = SentenceText(row.monster, row.page, row.sentence);
      row.diff = WordDiff(queryText, row.english);
      // Set when any number token in the word diff is not the same on both sides.
      row.numbersDiffer = std::any_of(row.diff.begin(), row.diff.end(), [](const DiffToken& t) {
        return t.number && t.kind != DiffToken::Kind::Same;
      });
      row.russian = std::move(russian);
      rows.append(std::move(row));
    }
  }
  return rows;
}
