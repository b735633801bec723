#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// The length of the longest common subsequence of two sequences of word
// ids, by the bit-vector method (Allison and Dix; Crochemore et al.): the
// query's positions of each word as a bit mask, one pass over the other
// sequence, ceil(m / 64) machine words of work for each of its words that
// the query has. Written here because the scoring of hundreds of candidates
// needs only the length: dtl (word_diff.h) builds the whole edit script in
// time growing with the product of length and distance, milliseconds for
// each pair of long unlike texts, where this takes microseconds.
class LcsQuery {
 public:
  // words: the query's ids, each in 0..idCount-1.
  LcsQuery(const std::vector<int>& words, int idCount);

  int Length(const std::vector<int>& other) const { return Length(other, 0); }
  // The same when it is at least needed; else some length below needed,
  // found as soon as the words left of other cannot bring it there. Only
  // the query's words that a subsequence of that length can use are
  // stepped (a band about the diagonal), so a high needed costs less.
  int Length(const std::vector<int>& other, int needed) const;
  // Length of each pass (at most MaxPasses; lengths in the same order),
  // the passes interleaved word by word: each step of one waits on the
  // step before it, and the processor runs the others' meanwhile.
  struct Pass {
    const std::vector<int>* other;
    int needed;
  };
  static constexpr size_t MaxPasses = 2;  // more gain nothing measurable
  void Lengths(std::span<const Pass> passes, std::span<int> lengths) const;
  // One longest common subsequence: the pairs (query position, other's
  // position) of its words, in order. Keeps the bit vector of every step,
  // other.size() * ceil(m / 64) machine words.
  std::vector<std::pair<int, int>> Alignment(const std::vector<int>& other) const;

 private:
  class Run;
  // The mask of a word id, blocks_ machine words; null for a word the
  // query lacks.
  const std::uint64_t* MaskOf(int id) const {
    if (id < 0 || size_t(id) >= maskOf_.size() || maskOf_[size_t(id)] < 0) return nullptr;
    return &masks_[size_t(maskOf_[size_t(id)]) * blocks_];
  }
  size_t blocks_ = 0;                   // machine words of a mask: enough for the query
  size_t size_ = 0;                     // the query's length
  std::vector<int> maskOf_;             // by id: index into masks_, or -1
  std::vector<std::uint64_t> masks_;    // blocks_ words for each word of the query
};
