#include "similar/lcs_length.h"

#include <algorithm>
#include <bit>
#include <array>
#include <optional>

LcsQuery::LcsQuery(const std::vector<int>& words, int idCount)
    : blocks_((words.size() + 63) / 64), size_(words.size()), maskOf_(size_t(idCount), -1) {
  for (size_t i = 0; i < words.size(); ++i) {
    int& mask = maskOf_[size_t(words[i])];
    if (mask < 0) {
      mask = int(masks_.size() / blocks_);
      masks_.resize(masks_.size() + blocks_, 0);
    }
    masks_[size_t(mask) * blocks_ + i / 64] |= std::uint64_t(1) << (i % 64);
  }
}

namespace {

// V: a zero bit for each query position that ends a longer common
// subsequence; V' = (V + (V & M)) | (V & ~M) for the word's mask M, the sum
// carried across the blocks. Every block is stepped, zero or not: a
// branch-free pass costs less than finding the blocks to skip.
void StepBlocks(std::uint64_t* v, const std::uint64_t* m, size_t blocks) {
  std::uint64_t carry = 0;
  for (size_t k = 0; k < blocks; ++k) {
    const std::uint64_t x = v[k], u = x & m[k];
    std::uint64_t sum = x + u;
    const std::uint64_t out = sum < x;
    sum += carry;
    carry = out | (sum < carry);
    v[k] = sum | (x ^ u);  // x ^ u: V & ~M
  }
}

// The LCS of the query's first `prefix` words against what V has seen: the
// zero bits below prefix.
int ZerosBelow(const std::uint64_t* v, size_t prefix) {
  int zeros = 0;
  for (size_t k = 0; 64 * k < prefix; ++k) {
    const size_t bits = prefix - 64 * k >= 64 ? 64 : prefix - 64 * k;
    const std::uint64_t live = bits == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
    zeros += std::popcount(~v[k] & live);
  }
  return zeros;
}

}  // namespace

// One pass over other, a word at a time, so that two can be interleaved.
class LcsQuery::Run {
 public:
  Run(const LcsQuery& query, const std::vector<int>& other, int needed)
      : q_(query), other_(other), n_(other.size()), needed_(needed), v_(query.blocks_, ~std::uint64_t(0)) {
    // A common subsequence of at least needed words skips at most m - needed
    // of the query's words and n - needed of other's, so its pair (i, j) of
    // positions has j - (n - needed) <= i <= j + m - needed: a band about
    // the diagonal. Matches outside it are left out (the blocks above not
    // stepped yet, those below no longer): the length found is then no
    // greater than the true one, and the true one when it reaches needed.
    const size_t m = q_.size_;
    spareQuery_ = needed <= 0 ? m : size_t(needed) < m ? m - size_t(needed) : 0;
    spareOther_ = needed <= 0 ? n_ : size_t(needed) < n_ ? n_ - size_t(needed) : 0;
    done_ = m == 0 || n_ == 0;
  }
  bool Done() const { return done_; }
  int Result() const { return q_.size_ == 0 || n_ == 0 ? 0 : ZerosBelow(v_.data(), q_.size_); }

  // Steps the next word of other; done after the last, or once what the
  // rest could add cannot bring the length to needed.
  void Step() {
    const int id = other_[j_];
    // A word the query lacks changes nothing.
    if (const int mask = id >= 0 && size_t(id) < q_.maskOf_.size() ? q_.maskOf_[size_t(id)] : -1; mask >= 0) {
      const size_t low = j_ > spareOther_ ? (j_ - spareOther_) / 64 : 0;
      const size_t high = std::min(q_.blocks_, (j_ + 1 + spareQuery_ + 63) / 64);
      if (low < high) StepBlocks(v_.data() + low, &q_.masks_[size_t(mask) * q_.blocks_ + low], high - low);
    }
    ++j_;
    if (j_ == n_) {
      done_ = true;
    } else if (needed_ > 0 && j_ % 16 == 0) {
      // After j words of other, a common subsequence that ends using the
      // query's first i words has at most L(j, i) of them there and
      // min(m - i, n - j) after; the sum is greatest at i = m - (n - j).
      const size_t left = std::min(n_ - j_, q_.size_);
      done_ = ZerosBelow(v_.data(), q_.size_ - left) + static_cast<long long>(left) < needed_;
    }
  }

 private:
  const LcsQuery& q_;
  const std::vector<int>& other_;
  size_t n_;
  int needed_;
  size_t spareQuery_ = 0, spareOther_ = 0;
  size_t j_ = 0;
  bool done_ = false;
  std::vector<std::uint64_t> v_;
};

int LcsQuery::Length(const std::vector<int>& other, int needed) const {
  Run run(*this, other, needed);
  while (!run.Done()) run.Step();
  return run.Result();
}

void LcsQuery::Lengths(std::span<const Pass> passes, std::span<int> lengths) const {
  std::array<std::optional<Run>, MaxPasses> runs;
  const size_t count = std::min({passes.size(), lengths.size(), MaxPasses});
  for (size_t k = 0; k < count; ++k) runs[k].emplace(*this, *passes[k].other, passes[k].needed);
  // Each step waits for the one before it through V's carries; the other
  // runs' steps fill that time.
  for (bool stepped = true; stepped;) {
    stepped = false;
    for (size_t k = 0; k < count; ++k) {
      if (runs[k]->Done()) continue;
      runs[k]->Step();
      stepped = true;
    }
  }
  for (size_t k = 0; k < count; ++k) lengths[k] = runs[k]->Result();
}

std::vector<std::pair<int, int>> LcsQuery::Alignment(const std::vector<int>& other) const {
  std::vector<std::pair<int, int>> pairs;
  if (size_ == 0 || other.empty()) return pairs;
  const size_t n = other.size();
  // Row j: V after the first j words of other; L(j, i) = ZerosBelow(row j, i).
  std::vector<std::uint64_t> rows((n + 1) * blocks_, ~std::uint64_t(0));
  for (size_t j = 1; j <= n; ++j) {
    std::copy_n(&rows[(j - 1) * blocks_], blocks_, &rows[j * blocks_]);
    if (const std::uint64_t* m = MaskOf(other[j - 1])) StepBlocks(&rows[j * blocks_], m, blocks_);
  }
  const auto lcs = [&](size_t j, size_t i) { return ZerosBelow(&rows[j * blocks_], i); };
  const auto isIn = [&](size_t i, int id) {
    const int mask = id >= 0 && size_t(id) < maskOf_.size() ? maskOf_[size_t(id)] : -1;
    return mask >= 0 && (masks_[size_t(mask) * blocks_ + i / 64] >> (i % 64) & 1) != 0;
  };
  size_t i = size_, j = n;
  int here = lcs(j, i);
  while (i > 0 && j > 0 && here > 0) {
    const int up = lcs(j - 1, i);
    if (up == here) {
      --j;
    } else if (isIn(i - 1, other[j - 1]) && lcs(j - 1, i - 1) == here - 1) {
      pairs.emplace_back(int(i - 1), int(j - 1));
      --i;
      --j;
      --here;
    } else {
      --i;
    }
  }
  std::reverse(pairs.begin(), pairs.end());
  return pairs;
}
