#pragma once

// The similar-texts lookup and its word diff over the largest legal table:
// 830 English descriptions of DescriptionLimit characters, all translated.

namespace bench {

void SimilarFigures(bool quick);

}  // namespace bench
