#pragma once

#include <QList>
#include <QString>

#include "edit/editor_view.h"
#include "russian/gender_proposal.h"

class SpellEngine;

// "Женский вариант из мужского" and its mirror: the Russian text of the
// active page proposed from the other page's Russian pane (as typed, or as
// accepted), following the two English panes.
struct GenderVersion {
  Pane target = Pane::RusFemale;
  QString source;                // the other page's Russian text
  QList<GenderChange> changes;   // in source
  QString problem;               // why there is nothing to review, in Russian
};

// The proposal for the active page; toFemale says which command was given
// (a problem when the active page is not its page). Only in edit mode.
GenderVersion ProposeGenderVersion(const EditorView& view, bool toFemale, SpellEngine* engine);

// Puts the source with the taken changes into the target pane: one step of
// the pane's undo, nothing accepted. False in view mode.
bool TakeGenderVersion(EditorView& view, const GenderVersion& version, const QList<GenderChange>& taken);
