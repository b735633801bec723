#pragma once

// The similar-texts lookup and its word diff over the largest legal table:
// 830 English descriptions of DescriptionLimit characters, all translated.

#include <QString>

namespace bench {

void SimilarFigures(bool quick);
// The repeated-sentence lookup over the prose sample and over that table,
// and the sentence index's build.
void SentenceFigures(bool quick);

// Description e (2 * monster + page) of that table: its own sample text,
// then others picked by a seeded walk, so that texts share sentences as a
// game's do, cut at DescriptionLimit characters.
QString LargestText(int e);

}  // namespace bench
