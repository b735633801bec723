/*
 * Maps review states to their shown Russian names and their command-line ids and back, and holds
 * the rules that turn a stored mark into the state a description shows as its text changes.
 */
#include "data/review_state.h"

QString ReviewStateName(ReviewState state) {
  switch (state) {
    // None has no shown name; it falls through to the empty string below.
    case ReviewState::None: break;
    case ReviewState::Draft: return QStringLiteral("Черновик");
    case ReviewState::NeedsReview: return QStringLiteral("Требует проверки");
    case ReviewState::Reviewed: return QStringLiteral("Проверено");
  }
  return QString();
}

QString ReviewStateId(ReviewState state) {
  switch (state) {
    case ReviewState::None: break;
    case ReviewState::Draft: return QStringLiteral("draft");
    case ReviewState::NeedsReview: return QStringLiteral("needs-review");
    case ReviewState::Reviewed: return QStringLiteral("reviewed");
  }
  return QStringLiteral("none");
}

std::optional<ReviewState> ReviewStateFromName(const QString& name) {
  // Surrounding blanks are ignored.
  const QString wanted = name.trimmed();
  for (ReviewState s : {ReviewState::None, ReviewState::Draft, ReviewState::NeedsReview, ReviewState::Reviewed})
    if (wanted.compare(ReviewStateId(s), Qt::CaseInsensitive) == 0 ||
        (s != ReviewState::None && wanted.compare(ReviewStateName(s), Qt::CaseInsensitive) == 0))
      return s;
  return std::nullopt;
}

ReviewState EffectiveState(ReviewState marked, const AnsiString& russian) {
  if (russian.isEmpty()) return ReviewState::None;
  return marked == ReviewState::None ? ReviewState::Draft : marked;
}

ReviewState StateAfterTextChange(ReviewState marked, const AnsiString& before, const AnsiString& after) {
  if (after.isEmpty()) return ReviewState::None;
  // SameText first checks whether both texts share their bytes, then compares their content.
  if (marked == ReviewState::Reviewed && !SameText(before, after)) return ReviewState::Draft;
  return marked;
}

bool ReviewMarks::IsEmpty() const {
  for (int i = 0; i < MonsterCount; ++i)
    if (!notes[size_t(i)].isEmpty() || states[size_t(i)][0] > ReviewState::Draft ||
        states[size_t(i)][1] > ReviewState::Draft)
      return false;
  return true;
}
