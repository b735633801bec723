#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

#include "data/monster_table.h"
#include "platform/ansi_string.h"

// Where the review of one description stands. A description without a
// Russian text has none; one with a text is a draft until it is marked
// otherwise. The values are those the side file stores (file/review_file.h).
enum class ReviewState : quint8 {
  None = 0,         // no Russian text
  Draft = 1,        // "Черновик"
  NeedsReview = 2,  // "Требует проверки"
  Reviewed = 3,     // "Проверено"
};

// The longest note of one monster, in characters: a few paragraphs of
// remarks, far less than the side file's own limits.
inline constexpr int ReviewNoteLimit = 4000;

// The state's name as the program shows it ("Черновик", ...); empty for None.
QString ReviewStateName(ReviewState state);
// The state's name on the command line and in kmd's JSON: "draft",
// "needs-review", "reviewed" (None: "none").
QString ReviewStateId(ReviewState state);
// The state a command-line or JSON name stands for: an id above or the
// shown name, in any case. Nothing for an unknown name.
std::optional<ReviewState> ReviewStateFromName(const QString& name);

// The state a description shows: None without a Russian text, Draft for a
// text never marked, else the mark.
ReviewState EffectiveState(ReviewState marked, const AnsiString& russian);
// The mark a description keeps when its Russian text goes from before to
// after: none once the text is gone, a draft again when a reviewed text
// changed, the same mark otherwise (a text waiting for review still does).
ReviewState StateAfterTextChange(ReviewState marked, const AnsiString& before, const AnsiString& after);

// The review marks of the whole work, as a value: per monster the mark of
// the male and female description and the monster's note.
struct ReviewMarks {
  std::array<std::array<ReviewState, 2>, MonsterCount> states{};  // per monster: male, female
  std::array<QString, MonsterCount> notes;

  ReviewState State(int index, bool female) const { return states[size_t(index)][female ? 1 : 0]; }
  void SetState(int index, bool female, ReviewState state) { states[size_t(index)][female ? 1 : 0] = state; }
  // No mark but drafts and no note.
  bool IsEmpty() const;
  bool operator==(const ReviewMarks&) const = default;
};

// How far the review has come: descriptions with a Russian text, and of
// them those reviewed and those waiting for review. texts(i, female) gives
// the current Russian text.
struct ReviewProgress {
  int present = 0;
  int reviewed = 0;
  int needsReview = 0;
};
template <class Texts>
ReviewProgress CountReview(const ReviewMarks& marks, Texts texts) {
  ReviewProgress p;
  for (int i = 0; i < MonsterCount; ++i)
    for (bool female : {false, true}) {
      const ReviewState s = EffectiveState(marks.State(i, female), texts(i, female));
      if (s == ReviewState::None) continue;
      ++p.present;
      if (s == ReviewState::Reviewed) ++p.reviewed;
      if (s == ReviewState::NeedsReview) ++p.needsReview;
    }
  return p;
}
