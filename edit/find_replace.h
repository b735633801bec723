#pragma once

#include <QString>
#include <array>
#include <vector>

#include "data/work_model.h"
#include "edit/editor.h"
#include "edit/editor_view.h"
#include "edit/navigation_view.h"
#include "platform/ansi_string.h"

// Find across every text of the table, and replace-all in the current
// Russian descriptions, as commands over the view.
//
// Matching is case-insensitive by AnsiLowerCase, as the name search is,
// unless FindOptions say otherwise. The descriptions are searched with their
// line breaks normalized, so a match's offsets are those of the pane showing
// the text (PaneText).

// The texts of one record, in the order a match list goes through them.
enum class TextField { NameEng, NameRus, EngMale, RusMale, EngFemale, RusFemale };
inline constexpr int TextFieldCount = 6;

// Where to look: any union of these.
enum FindScope : unsigned {
  FindInEnglish = 1,  // English descriptions
  FindInRussian = 2,  // current Russian descriptions
  FindInNames = 4,    // English and Russian names
  FindEverywhere = 7,
};

// How a query matches. The defaults are the plain search: the case ignored,
// ё and е told apart, any part of a word. Every comparison goes through
// AnsiFoldBytes (platform/ansi_case.h).
struct FindOptions {
  bool matchCase = false;   // "Учитывать регистр"
  bool wholeWords = false;  // "Только слова целиком": no word byte (IsAnsiWordByte) just before or after
  bool yoIsE = false;       // "Не различать е и ё": ё, Ё match е, Е and the other way round
};

// The replacement for one matched text under "Сохранять регистр", by the
// form of the match's cased letters: all capitals (two or more) give the
// replacement in capitals, all lower case in lower case; a first letter that
// is the only capital gives the replacement's first letter a capital, the
// rest as typed; mixed forms ("кРыСа") and matches without letters give it
// as typed.
AnsiString CasedReplacement(const AnsiString& matched, const AnsiString& replacement);

struct FindMatch {
  int monster = NoMonster;  // index, 0..MonsterCount - 1
  TextField field = TextField::NameEng;
  qsizetype start = 0;
  qsizetype length = 0;
};

// The text of field in work.Monsters[monster] (the current Russian texts).
const AnsiString& FieldText(const WorkModel& work, int monster, TextField field);
// "Male" or "Female" for a description, empty for a name.
QString FieldPage(TextField field);

// Matches go in table order, then field order, then offset, and do not
// overlap.
struct FindResult {
  std::vector<FindMatch> matches;  // the first ones, up to the limit asked for
  qsizetype total = 0;             // all of them
};

// The most matches a find keeps for its list; more are only counted.
inline constexpr qsizetype FindListLimit = 1000;

// The searcher. It folds the case as it scans, so it keeps no lowered copy
// of the texts: only, for each text, whether its line breaks need rewriting
// (and the rewritten text for the few that do), found again only for the
// texts that changed since. An empty query, or one holding a character the
// code page lacks, matches nothing.
class TextFinder {
 public:
  // Follows work's events alone: a record whose texts changed is
  // looked at again. Names and English texts are set before any find.
  explicit TextFinder(const WorkModel& work);
  ~TextFinder();
  TextFinder(const TextFinder&) = delete;
  TextFinder& operator=(const TextFinder&) = delete;

  FindResult Find(const QString& query, unsigned scopes, qsizetype limit = FindListLimit,
                  const FindOptions& options = {});
  // The first match after (forward) or before from, wrapping round the list;
  // false when there is none.
  bool Next(const QString& query, unsigned scopes, const FindMatch& from, bool forward, FindMatch& match,
            const FindOptions& options = {});

  // The line of the text holding the match, cut to a few dozen characters
  // round it ("…" where cut), the match itself in «», for a result list.
  static QString ContextLine(const WorkModel& work, const FindMatch& match);

 private:
  struct Searched {
    AnsiString normalized;  // only for a text whose line breaks need rewriting
    bool normal = true;
    bool stale = true;  // the model said the record changed
  };
  // The text as a pane shows it, in the table's case.
  const AnsiString& SearchedText(int monster, TextField field);
  // Appends the matches of key in the monster's texts, up to limit matches
  // in out; returns how many there are.
  qsizetype FindInMonster(int monster, const AnsiString& key, const FindOptions& options, unsigned scopes,
                          qsizetype limit, std::vector<FindMatch>& out);

  const WorkModel& work_;
  std::vector<std::array<Searched, TextFieldCount>> cache_;
  QMetaObject::Connection changes_;
};

// Find, go to a match, find next and previous, replace-all and its undo.
// Every command does nothing in edit mode.
class FindReplace {
 public:
  FindReplace(Editor& editor, EditorView& view, NavigationView& navigation)
      : editor_(editor), view_(view), navigation_(navigation), finder_(editor.Document()) {}

  // The document searched.
  WorkModel& Document() const { return editor_.Document(); }

  // Runs a find and keeps the query and its options for FindNext (an empty
  // one forgets it).
  FindResult Find(const QString& query, unsigned scopes, const FindOptions& options = {});
  // Every match a replacement can change (the current Russian descriptions
  // of every monster but FixedMonster), with no limit; kept for FindNext as
  // by Find.
  std::vector<FindMatch> ReplaceableMatches(const QString& query, const FindOptions& options);
  // Makes the match's monster current; for a description also turns to its page
  // and selects the match in its pane. In edit mode only a match in a
  // Russian pane of the monster being edited is gone to (its pane focused).
  void GoToMatch(const FindMatch& match);
  // Finds the last query again and goes to the first match after (forward)
  // or before the last one gone to (the current monster when none), wrapping.
  // Without a match, says so in the status panel; false then.
  bool FindNext(bool forward);
  bool HasQuery() const { return !query_.isEmpty(); }

  // Replaces every match of query in the current Russian descriptions of
  // every monster but FixedMonster with replacement, as if each changed
  // record had been accepted, after telling how many matches in how many
  // monsters and asking. Refuses the whole replacement when a text would pass
  // DescriptionLimit or the replacement holds a character the code page
  // lacks. Returns the number of matches replaced. With preserveCase each
  // match gets CasedReplacement.
  int ReplaceAll(const QString& query, const QString& replacement, const FindOptions& options = {},
                 bool preserveCase = false);
  // The same for the chosen matches only (those of ReplaceableMatches the
  // user kept), telling and asking with their counts; one that no longer
  // matches where it was (its text changed since) is left alone. Nothing
  // chosen is said so. When given, left holds the matches the user left
  // out; after a replacement each one's start is where its text now has it.
  int ReplaceChosen(const QString& query, const QString& replacement, const std::vector<FindMatch>& chosen,
                    const FindOptions& options, bool preserveCase, std::vector<FindMatch>* left = nullptr);
  // In edit mode: the matches of query in the Russian panes of the monster
  // being edited, as typed (offsets as in PaneText), the male page's first;
  // only the page shown with pageOnly. Empty in the view mode.
  std::vector<FindMatch> PaneMatches(const QString& query, const FindOptions& options, bool pageOnly);
  // In edit mode: replaces the chosen ones of PaneMatches in the panes, the
  // replacement of each pane one step of that pane's own undo; the work is
  // left as it is until Accept. A chosen match that no longer matches where
  // it was is left alone. Returns the number replaced.
  int ReplaceInPanes(const QString& query, const QString& replacement, const std::vector<FindMatch>& chosen,
                     const FindOptions& options, bool preserveCase);
  // Where the window stands: for a replacement in "этот монстр" or "эта
  // страница".
  int CurrentMonster() const { return view_.CurrentMonster(); }
  bool MalePageActive() const { return view_.MalePageActive(); }
  bool IsEditMode() const { return view_.IsEditMode(); }

  // True while the last replacement is the step the work's undo would undo
  // next (Editor::LastReplacement, edit/replacement_undo.h), whichever
  // command made it.
  bool CanUndoReplace() const;
  // Undoes that step.
  void UndoReplace();

 private:
  void ShowCurrentMonster();
  int Replace(const QString& query, const QString& replacement, const FindOptions& options, bool preserveCase,
              const std::vector<FindMatch>* chosen, std::vector<FindMatch>* left);

  Editor& editor_;
  EditorView& view_;
  NavigationView& navigation_;
  TextFinder finder_;
  QString query_;
  unsigned scopes_ = FindEverywhere;
  FindOptions options_;
  FindMatch last_;
  bool hasLast_ = false;
};
