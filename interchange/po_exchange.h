#pragma once

#include <QList>
#include <QString>
#include <array>
#include <optional>

#include "data/monster_table.h"
#include "data/review_state.h"
#include "data/work_model.h"
#include "interchange/po_report.h"
#include "platform/ansi_string.h"

// The translator's work as a gettext PO file, for the tools translators use
// (Poedit, Lokalize, OmegaT, Weblate) and for version control. The file is
// read and written by GNU libgettextpo (po_library.cpp); this layer only
// maps the table onto its entries and back (po_mapping.h).
//
// The mapping, fixed:
//
//   header    msgid "", msgstr with Project-Id-Version, Language: ru, MIME and
//             Content-Type (UTF-8) fields and the Plural-Forms of Russian.
//             No date or other changing field: two exports of the same work
//             are byte-identical.
//   note      msgctxt "note", msgid "Author's note", msgstr the author's note;
//             always present, first after the header.
//   texts     one entry per description that has an English or a Russian
//             text, in table order (monster 0 male, monster 0 female,
//             monster 1 male, ...), except those of FixedMonster, whose
//             description the game handles by itself:
//               #. <English name> / <Russian name>
//               #. Строка списка: <index + 1>       (the monster's row in the list)
//               msgctxt "monster <index> male"      (or "female"; index 0..414)
//               msgid "<English text>"              (may be empty)
//               msgstr "<Russian text>"             ("" when untranslated)
//             A description with no English text has msgid "": with its
//             msgctxt the entry is not a header, and msgfmt accepts it.
//   line breaks  in the English (msgid) every line break is "\n": the game's
//             texts break lines with a lone LF. In the Russian: CR LF in the
//             table, "\n" in the PO; on import "\n", "\r\n"
//             and "\r" each become CR LF. A lone CR or LF in a Russian text (older
//             files and kmd build can hold one) is written as U+240D (␍) or
//             U+240A (␊), which code page 1251 lacks, and read back as
//             itself: export then import gives back every text byte for byte.
//             msgfmt wants msgid and msgstr to agree on a line break at the
//             very start and at the very end, so a translation's break there
//             is written against the English (msgid non-empty):
//                                    English has one   English has none
//               translation has one      "\r\n"           "\r"
//               translation has none     "\n"             (nothing)
//             at the end; at the start the same with "\n\r" for "\r\n". The
//             end is settled first, then the start of what remains. A
//             translator who ends a line as the English does ("\n" after
//             "\n") thus adds no line break.
//   characters   UTF-8 in the PO, code page 1251 in the table.
//
//   review   a description "Требует проверки" is written fuzzy ("#, fuzzy");
//             a monster's note is the translator comment ("# ") of its first
//             entry, one comment line a line of the note.
//
// Extracted comments are written only: import reads none of them, so a file
// exported before the list's row stood in them imports the same. Translator
// comments and the fuzzy flag are read back when the caller keeps review
// marks (PoReview).
//
// Import takes every entry with a non-empty, non-fuzzy msgstr whose msgctxt
// names a description or the note; an entry whose msgstr is empty leaves the
// text it names as it was. Every text a report quotes from the file is
// shortened (Reported), so a report stays short whatever the file holds.

// The PO bytes for the current table: names, English texts, the current
// Russian texts (Text_Rus_*) and the current author's note. Empty with
// *error set when libgettextpo failed. *descriptions, when given, is set to
// the number of description entries (the note not counted).
// With marks, descriptions "Требует проверки" are fuzzy and the notes are
// written.
QByteArray ExportPoBytes(const WorkModel& work, QString* error, int* descriptions = nullptr, const ReviewMarks* marks = nullptr);
// Writes them to path atomically (the old file is replaced only when every
// byte was written). Returns an empty string on success, else the reason
// (without the path).
QString ExportPo(const WorkModel& work, const QString& path, int* descriptions = nullptr, const ReviewMarks* marks = nullptr);

// Puts review into marks: a fuzzy description needs review, one taken
// unfuzzy that needed review is a draft again, a note given replaces the
// monster's note. Applied after the texts' own rule (StateAfterTextChange).
void ApplyPoReview(const PoReview& review, ReviewMarks& marks);

// The start of the extracted comment's line that gives a description's
// monster as the list's row (1-based, where the context counts from 0).
inline constexpr char ListRowComment[] = "Строка списка: ";

// The largest PO file read (an import, a memory of the similar texts),
// checked before a byte is read. An export of the largest work the table can
// hold (every name and text at its limit, all in the characters that take the
// most room in a PO) is 81.5 MB, 77.7 MiB; the limit leaves room above that.
inline constexpr qint64 PoFileLimit = qint64(128) << 20;

// Reads path against the English texts in work. Errors: the file cannot
// be read, is not a regular file or is larger than PoFileLimit, a NUL in it (raw or escaped), its syntax
// (with libgettextpo's line and words), a charset other than UTF-8, a
// description of DescriptionLimit + 1 characters or more, a note of
// CopyrightLimit + 1 or more. Warnings: an entry whose msgctxt names nothing
// of ours or one met before (skipped), a translation of FixedMonster
// (skipped), a fuzzy entry (skipped, unless review is given: then its
// translation is taken and marked in review), a note over ReviewNoteLimit
// (an error, with review), a
// plural or obsolete entry (ignored), a msgid that is not the game's English
// text (taken all the same), characters the translation file cannot hold. out is filled even when the
// report has errors; the caller must not apply it then.
PoReport ImportPo(const WorkModel& work, const QString& path, PoTexts& out, PoReview* review = nullptr);

// Puts texts into the current Russian texts and the current author's note,
// as Accept would (WorkModel::ApplyTexts), as one step "Импорт из PO: N
// описаний"; saved texts are not touched. Returns the records changed.
int ApplyPoTexts(WorkModel& work, const PoTexts& texts);
// The step's name for count descriptions.
QString PoImportStepName(int count);
