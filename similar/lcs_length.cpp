#include "similar/lcs_length.h"

#include <algorithm>
#include <bit>
#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#endif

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
inline void StepBlocks(std::uint64_t* v, const std::uint64_t* m, size_t blocks) {
#if defined(__x86_64__) || defined(_M_X64)
  unsigned char carry = 0;
  for (size_t k = 0; k < blocks; ++k) {
    const std::uint64_t x = v[k], u = x & m[k];
    unsigned long long sum;
    carry = _addcarry_u64(carry, x, u, &sum);
    v[k] = sum | (x ^ u);  // x ^ u: V & ~M
  }
#else
  std::uint64_t carry = 0;
  for (size_t k = 0; k < blocks; ++k) {
    const std::uint64_t x = v[k], u = x & m[k];
    std::uint64_t sum = x + u;
    const std::uint64_t out = sum < x;
    sum += carry;
    carry = out | (sum < carry);
    v[k] = sum | (x ^ u);  // x ^ u: V & ~M
  }
#endif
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

int LcsQuery::Length(const std::vector<int>& other, int needed) const {
  if (size_ == 0 || other.empty()) return 0;
  std::vector<std::uint64_t> v(blocks_, ~std::uint64_t(0));
  const size_t n = other.size();
  // A common subsequence of at least needed words never uses more than
  // j + m - needed of the query's words with j of other's: the query's
  // words beyond that are not stepped yet. Left as if they had matched
  // nothing, their bits give a length no greater than the true one, and the
  // true one when it reaches needed, as its every step lies in the band.
  const size_t spare = needed > 0 && size_t(needed) < size_ ? size_ - size_t(needed) : size_;
  for (size_t j = 0; j < n; ++j) {
    // A word the query lacks changes nothing.
    if (const std::uint64_t* m = MaskOf(other[j])) StepBlocks(v.data(), m, std::min(blocks_, (j + 1 + spare + 63) / 64));
    // After j + 1 words of other, a common subsequence that ends using the
    // query's first i words has at most L(j + 1, i) of them there and
    // min(m - i, n - j - 1) after; the sum is greatest at i = m - (n - j - 1).
    if (j % 16 == 15 && needed > 0) {
      const size_t left = n - j - 1;
      const size_t at = left >= size_ ? 0 : size_ - left;
      if (ZerosBelow(v.data(), at) + static_cast<long long>(std::min(left, size_)) < needed) return ZerosBelow(v.data(), size_);
    }
  }
  return ZerosBelow(v.data(), size_);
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
