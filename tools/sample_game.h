#pragma once

#include <QString>

// Writes a synthetic "ADOM.exe" and "KELVA.exe" into dir: 415 invented
// monsters, each with an English name, English male and female descriptions
// (several of more than one paragraph) and a Russian name.
//
// The descriptions are prose put together from a seeded word bank of our
// own: an opening sentence that names the monster (the name is in no other
// monster's texts), then sentences of habits. Like a real game's, some
// repeat each other: a few male texts are near-copies of another monster's
// (one word other than the name changed, a number where there is one),
// a few share all sentences but one with another's, every fifth female text
// is the male one with the pronouns changed, and every third monster has
// the one sentence its beast's kin all share. Half of the
// Russian names lie before the table and half after it, so that both of the
// KELVA.exe pointer rules are used. Returns false and sets error on failure.
bool WriteSampleGame(const QString& dir, QString* error = nullptr);

// English name of sample monster i, as WriteSampleGame writes it.
QString SampleNameEng(int i);
// Russian name of sample monster i.
QString SampleNameRus(int i);

// The English description WriteSampleGame writes for monster i.
QString SampleDescription(int i, bool male);

// What a sample description was made from, for the tests of the similarity
// search: None, or the relation and the description it was made from.
enum class SampleRelation { None, NearCopy, SharedSentences, PronounSwap };
struct SampleOrigin {
  SampleRelation relation = SampleRelation::None;
  int monster = 0;
  bool male = true;
};
SampleOrigin SampleTextOrigin(int i, bool male);
