#pragma once

// Find, next untranslated and replace-all over the largest legal table (every
// Russian description at the limit), which the caller has filled.

namespace bench {

void FindFigures(bool quick);
void UntranslatedFigures(bool quick);
void ReplaceFigures(bool quick);

}  // namespace bench
