#pragma once

#include "data/monster_table.h"
#include "file/review_file.h"

// The game fuzz_read_review checks side files against, and the seed writer
// writes them for: English texts and names of our own, each different, so
// that a mark or note moved to another monster or page no longer matches.
namespace review_input {

inline const ReviewKeys& Keys() {
  static const ReviewKeys keys = ReviewKeysOf(
      [](int index, bool female) { return AnsiString(female ? "she " : "he ") + AnsiString::number(index); },
      [](int index) { return AnsiString("beast ") + AnsiString::number(index); });
  return keys;
}

}  // namespace review_input
