#pragma once

#include <cstdint>

// AnsiLowerCase's rule (platform/code_page.h) byte by byte: the lower-case
// byte of each of the 256, for a caller that folds the case as it scans
// instead of copying a text.
const std::uint8_t* AnsiLowerBytes();
