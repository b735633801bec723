#include "similar/lcs_length.h"

#include <algorithm>
#include <bit>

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
  const size_t count = blocks_ ? masks_.size() / blocks_ : 0;
  for (size_t mask = 0; mask < count; ++mask) {
    starts_.push_back(int(nonZero_.size()));
    for (size_t k = 0; k < blocks_; ++k)
      if (masks_[mask * blocks_ + k] != 0) nonZero_.push_back(int(k));
  }
  starts_.push_back(int(nonZero_.size()));
}

void LcsQuery::Step(std::uint64_t* v, int id) const {
  if (id < 0 || size_t(id) >= maskOf_.size() || maskOf_[size_t(id)] < 0) return;
  // V: a zero bit for each query position that ends a longer common
  // subsequence; V' = (V + (V & M)) | (V & ~M) for the word's mask M.
  // A block whose mask is zero changes only by a carry coming in: those
  // are skipped while no carry runs.
  const size_t mask = size_t(maskOf_[size_t(id)]);
  const std::uint64_t* m = &masks_[mask * blocks_];
  unsigned carry = 0;
  size_t k = 0;
  const auto carryTo = [&](size_t end) {
    for (; carry && k < end; ++k) {
      const std::uint64_t sum = v[k] + 1;
      carry = sum == 0;
      v[k] |= sum;
    }
  };
  for (int at = starts_[mask]; at < starts_[mask + 1]; ++at) {
    const size_t block = size_t(nonZero_[size_t(at)]);
    carryTo(block);
    k = block;
    const std::uint64_t u = v[k] & m[k];
    const unsigned __int128 sum = (unsigned __int128)v[k] + u + carry;
    carry = unsigned(sum >> 64);
    v[k] = std::uint64_t(sum) | (v[k] & ~m[k]);
    ++k;
  }
  carryTo(blocks_);
}

namespace {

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
  for (size_t j = 0; j < n; ++j) {
    Step(v.data(), other[j]);
    // Each word left adds at most one.
    if (j % 32 == 31 && ZerosBelow(v.data(), size_) + static_cast<long long>(n - j - 1) < needed) return ZerosBelow(v.data(), size_);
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
    Step(&rows[j * blocks_], other[j - 1]);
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
