#pragma once

// The quality checks over the largest legal table (every Russian description
// at the limit, the sample game's English), which the caller has filled.

namespace bench {

void CheckFigures(bool quick);

}  // namespace bench
