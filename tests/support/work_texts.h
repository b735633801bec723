#pragma once

#include <optional>

#include "data/work_model.h"

// Ways for a test to put texts into its own document, each through the
// document's commands (nothing outside it writes the records).

// As a file read gives them: current and saved (an absent one is left).
inline void LoadTexts(WorkModel& work, int index, std::optional<AnsiString> male,
                      std::optional<AnsiString> female = std::nullopt) {
  TranslationTexts texts;
  texts.texts[size_t(index)] = {std::move(male), std::move(female)};
  work.Load(texts);
}

// As an Accept or an import gives them: current only (an absent one is left).
inline void SetTexts(WorkModel& work, int index, std::optional<AnsiString> male,
                     std::optional<AnsiString> female = std::nullopt) {
  TranslationTexts texts;
  texts.texts[size_t(index)] = {std::move(male), std::move(female)};
  work.ApplyTexts(texts, QStringLiteral("test"));
}

// A record's four Russian texts at once, saved and current apart.
inline void SetRecord(WorkModel& work, int index, const AnsiString& savedMale, const AnsiString& textMale,
                      const AnsiString& savedFemale, const AnsiString& textFemale) {
  WorkSnapshot s = work.Snapshot();
  s.records[size_t(index)] = {textMale, savedMale, textFemale, savedFemale};
  work.Restore(s);
}

// The names and English texts of a record, as the game gives them.
inline void SetGame(WorkModel& work, int index, const AnsiString& nameEng, const AnsiString& nameRus = {},
                    const AnsiString& engMale = {}, const AnsiString& engFemale = {}) {
  work.SetGameTexts(index, nameEng, nameRus, engMale, engFemale);
}

// One field of a record set as a test needs it: a current Russian text as an
// Accept sets it, a saved one as a load leaves it (the history starts
// afresh), a name or English text as the game gives it.
inline void SetField(WorkModel& work, int index, AnsiString MonsterRecord::*field, const AnsiString& value) {
  const MonsterRecord& m = work.Record(index);
  if (field == &MonsterRecord::Text_Rus_Male) {
    SetTexts(work, index, value);
  } else if (field == &MonsterRecord::Text_Rus_Female) {
    SetTexts(work, index, std::nullopt, value);
  } else if (field == &MonsterRecord::Saved_Rus_Male || field == &MonsterRecord::Saved_Rus_Female) {
    WorkSnapshot s = work.Snapshot();
    (field == &MonsterRecord::Saved_Rus_Male ? s.records[size_t(index)].savedMale
                                              : s.records[size_t(index)].savedFemale) = value;
    work.Restore(s);
  } else {
    MonsterRecord r = m;
    r.*field = value;
    work.SetGameTexts(index, r.Name_Eng, r.Name_Rus, r.Text_Eng_Male, r.Text_Eng_Female);
  }
}
