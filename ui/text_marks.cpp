/*
 * Adds marks, menus and tooltips to the window's four description panes. A PaneHighlighter sits on
 * each pane's document. The window is watched for its first paint, after which the monster
 * glossary is built, the user's terms are read and a spelling dictionary starts loading on a
 * worker thread. The viewports are watched for paints and tooltips. A newly filled text may be
 * marked in part: FillPane marks the blocks in view at once, and MarkDeferred does the rest, one
 * pane per event-loop turn. English panes get glossary insertions in their context menu; Russian
 * panes get spelling suggestions and replacements for characters the file cannot hold. The count
 * of those characters is shown as a notice.
 */
#include "ui/text_marks.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QToolTip>

#include "data/monster_table.h"
#include "data/work_model.h"
#include "platform/code_page.h"
#include "file/file_form.h"
#include "edit/user_terms.h"
#include "spell/spell_engine.h"
#include "spell/terms.h"
#include "spell/text_words.h"
#include "spell/word_list.h"
#include "ui/pane_highlighter.h"
#include "ui/pane_menu.h"

namespace {

// The places of MarkedPanes::memos.
enum { EngMale, RusMale, EngFemale, RusFemale };

bool IsRussian(int place) { return place == RusMale || place == RusFemale; }

// The document position of the character under pos, or -1.
int CharacterUnder(QPlainTextEdit* memo, const QPoint& pos) {
  QTextCursor cursor = memo->cursorForPosition(pos);
  int position = cursor.position();
  // The nearest boundary may lie after the character the pointer is on.
  if (pos.x() < memo->cursorRect(cursor).x() && !cursor.atBlockStart()) --position;
  // characterCount includes the document's closing paragraph separator at characterCount - 1, so
  // that position and anything past it give -1.
  if (position >= memo->document()->characterCount() - 1) return -1;
  return position;
}

// The block is kept with the span so a suggestion can later replace the word in that very block.
struct WordAt {
  QTextBlock block;
  WordSpan span;
  QString word;
};

WordAt CheckedWordUnder(QPlainTextEdit* memo, const QPoint& pos) {
  const QTextCursor cursor = memo->cursorForPosition(pos);
  const QTextBlock block = cursor.block();
  const QString text = block.text();
  const WordSpan span = CheckedWordAt(text, cursor.positionInBlock());
  // A zero-length span means no checked word under the pointer; the empty result carries an empty
  // word.
  if (span.length == 0) return {};
  return {block, span, text.mid(span.start, span.length)};
}

QString FileWillHold(QChar c) { return QStringLiteral("В файле будет: ") + FileFormOf(c); }

}  // namespace

// Parented to the window, so it is deleted with it.
TextMarks::TextMarks(MarkedPanes panes) : QObject(panes.window), panes_(std::move(panes)) {
  // The glossary and the dictionary wait for the window's first paint.
  panes_.window->installEventFilter(this);
  // Index i means the same pane in panes_.memos and in highlighters_ throughout this class.
  for (int i = 0; i < 4; ++i) {
    QPlainTextEdit* memo = panes_.memos[size_t(i)];
    highlighters_[i] = new PaneHighlighter(memo->document(), IsRussian(i) ? PaneHighlighter::Kind::Russian
                                                                          : PaneHighlighter::Kind::English);
    memo->viewport()->installEventFilter(this);
    memo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memo, &QWidget::customContextMenuRequested, this, [this, memo](const QPoint& pos) {
      QMenu* menu = ContextMenu(memo, pos);
      // popup returns at once, so the menu deletes itself, with its actions, when it closes.
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->popup(memo->viewport()->mapToGlobal(pos));
    });
  }
  // panes_.terms may be null: then there is no user glossary, and every use of it checks first.
  if (panes_.terms) connect(panes_.terms, &UserTerms::changed, this, &TextMarks::TermsChanged);
  SpellingItem = panes_.spellingItem;
  SpellingItem->setCheckable(true);
  SpellingItem->setChecked(true);
  SpellingItem->setEnabled(false);  // until a dictionary is in use
}

// A dictionary still loading is left to finish on its own; its result is
// dropped with the watcher.
TextMarks::~TextMarks() = default;

// Queued by eventFilter to run once after the first paint. It builds the glossary, reads the
// user's terms and starts the dictionary load, in that order.
void TextMarks::FirstPainted() {
  UseGlossary();
  if (panes_.terms && !panes_.terms->Load())
    panes_.showNotice(QStringLiteral("Глоссарий не прочитан: ") + panes_.terms->Problem());
  StartLoading();
}

void TextMarks::TermsChanged() {
  // English panes get the new terms. The Russian panes learn them as correct words through
  // LearnTerms.
  for (PaneHighlighter* h : highlighters_)
    if (h->PaneKind() == PaneHighlighter::Kind::English) h->SetTerms(&panes_.terms->Glossary());
  LearnTerms();
}

void TextMarks::LearnTerms() {
  // Does nothing until a working dictionary is in place. SpellingLoaded calls it again, so terms
  // read earlier are learned then.
  if (!engine_ || !engine_->IsOn() || !panes_.terms) return;
  QStringList russian;
  for (const TermEntry& e : panes_.terms->Entries()) russian.append(e.russian);
  engine_->AddKnownWords(russian);
  RehighlightRussian();
}

const Glossary& TextMarks::UseGlossary() {
  // Built once, from the work's monsters, by whichever comes first: the first paint, a context
  // menu or a tooltip.
  if (!glossaryBuilt_) {
    glossaryBuilt_ = true;
    glossary_ = Glossary::FromMonsters(*panes_.work);
    for (PaneHighlighter* h : highlighters_)
      if (h->PaneKind() == PaneHighlighter::Kind::English) h->SetGlossary(&glossary_);
  }
  return glossary_;
}

void TextMarks::StartLoading() {
  // Only one load is ever started; later calls, such as the one in WaitForSpelling, reuse it.
  if (loader_) return;
  loader_ = new QFutureWatcher<SpellingLoad>(this);
  connect(loader_, &QFutureWatcherBase::finished, this, &TextMarks::SpellingLoaded);
  // Everything the load needs is taken here, on this thread: it shares
  // nothing with the window while it runs.
  loader_->setFuture(QtConcurrent::run([names = MonsterRussianNames(*panes_.work), listPath = PersonalWordListPath()] {
    SpellingLoad loaded{std::make_shared<SpellEngine>(), {}};
    QString error;
    if (!loaded.engine->LoadPersonalList(listPath, error)) loaded.listError = error;
    // The monster names are added only when the dictionary loaded; a failed dictionary leaves the
    // engine off.
    if (loaded.engine->LoadDictionary()) loaded.engine->AddKnownWords(names);
    return loaded;
  }));
}

void TextMarks::WaitForSpelling() {
  StartLoading();
  // Blocks the main thread until the load ends. The finished signal that follows finds engine_ set
  // and does nothing.
  loader_->waitForFinished();
  SpellingLoaded();
}

void TextMarks::SpellingLoaded() {
  // Reached twice: from the finished signal and from WaitForSpelling. Only the first call applies
  // the result.
  if (engine_) return;
  const SpellingLoad loaded = loader_->result();
  engine_ = loaded.engine;
  // When both went wrong, only the dictionary's failure is shown, since without it the personal
  // list does not matter.
  if (!engine_->IsOn()) {
    panes_.showNotice(QStringLiteral("Проверка орфографии выключена: ") + engine_->Problem());
  } else if (!loaded.listError.isEmpty()) {
    panes_.showNotice(QStringLiteral("Личный словарь не прочитан: ") + loaded.listError);
  }
  // The menu item becomes usable only once a dictionary is on.
  SpellingItem->setEnabled(engine_->IsOn());
  ApplySpelling();
  LearnTerms();
  emit spellingLoaded();
}

bool TextMarks::SpellingShown() const { return engine_ && engine_->IsOn() && SpellingItem->isChecked(); }

void TextMarks::SetSpellingShown(bool shown) {
  // ApplySpelling runs even when the check state did not change, so the highlighters always follow
  // SpellingShown.
  if (SpellingItem->isChecked() != shown) SpellingItem->setChecked(shown);
  ApplySpelling();
}

void TextMarks::ApplySpelling() {
  for (PaneHighlighter* h : highlighters_)
    if (h->PaneKind() == PaneHighlighter::Kind::Russian) h->SetSpelling(SpellingShown() ? engine_.get() : nullptr);
}

void TextMarks::RehighlightRussian() {
  for (PaneHighlighter* h : highlighters_)
    if (h->PaneKind() == PaneHighlighter::Kind::Russian) h->rehighlight();
}

// Many requests within one event-loop turn lead to a single UpdateCount.
void TextMarks::ScheduleCount() {
  if (countScheduled_) return;
  countScheduled_ = true;
  QTimer::singleShot(0, this, &TextMarks::UpdateCount);
}

int TextMarks::BlocksInView(const QPlainTextEdit* memo) const {
  // Each block takes one line at least, and every line has the pane's one
  // font; one more for a line cut by the view's edge, one for the margins.
  return memo->viewport()->height() / qMax(1, QFontMetrics(memo->font()).lineSpacing()) + 2;
}

void TextMarks::FillPane(QPlainTextEdit* memo, const std::function<void()>& fill) {
  PaneHighlighter* highlighter = nullptr;
  // The highlighter stays null when memo is not one of the four panes.
  for (int i = 0; i < 4; ++i)
    if (panes_.memos[size_t(i)] == memo) highlighter = highlighters_[i];
  // Before the window is shown, its first paint is another's business: all
  // marked at once, as ever.
  if (!highlighter || !panes_.window->isVisible()) {
    fill();
    return;
  }
  // A new text shows from its first block on.
  highlighter->BeginText(memo->isVisible() ? BlocksInView(memo) : 0);
  // Filling between BeginText and EndText lets the highlighter mark only the blocks in view now
  // and defer the rest. A hidden pane passes 0.
  fill();
  highlighter->EndText();
  // Only one MarkDeferred is queued at a time, however many panes are filled.
  if (highlighter->HasDeferred() && !markingScheduled_) {
    markingScheduled_ = true;
    QTimer::singleShot(0, this, &TextMarks::MarkDeferred);
  }
}

void TextMarks::MarkDeferred() {
  markingScheduled_ = false;
  // Only the first pane with deferred marks is handled in a turn (note the break), so each turn
  // stays short and input is not held up.
  for (int i = 0; i < 4; ++i) {
    PaneHighlighter* h = highlighters_[i];
    if (!h->HasDeferred()) continue;
    QPlainTextEdit* memo = panes_.memos[size_t(i)];
    // Blocks out of view have not been laid out: marking them changes
    // nothing shown, and the pane need not be painted again for them. Only
    // a change of the document's size (its scroll bar) is passed on.
    const bool outOfView = !memo->isVisible() ||
                           memo->cursorForPosition(QPoint(0, 0)).block().blockNumber() + BlocksInView(memo) <=
                               h->FirstDeferred();
    QAbstractTextDocumentLayout* layout = memo->document()->documentLayout();
    const QSizeF size = layout->documentSize();
    // While marking out of view, the layout's signals are blocked, so no repaint or relayout is
    // asked for. The earlier blocked state is restored afterwards.
    const bool wasBlocked = outOfView ? layout->blockSignals(true) : false;
    h->MarkDeferred();
    if (outOfView) {
      layout->blockSignals(wasBlocked);
      // Of the blocked signals, only a change of the document's size is passed on, so the scroll
      // bar stays right.
      if (layout->documentSize() != size) emit layout->documentSizeChanged(layout->documentSize());
    }
    break;
  }
  // Requeues itself while any pane still has deferred marks, one pane per turn, until all are
  // done.
  for (PaneHighlighter* h : highlighters_)
    if (h->HasDeferred()) {
      markingScheduled_ = true;
      QTimer::singleShot(0, this, &TextMarks::MarkDeferred);
      return;
    }
}

void TextMarks::UpdateCount() {
  countScheduled_ = false;
  const int index = panes_.work->CurrentMonster();
  // With no current monster, or an index outside the table, the notice is left as it was.
  if (index < 0 || index >= MonsterCount) return;
  const MonsterRecord& monster = panes_.work->Record(index);
  // Counts the characters the file cannot hold in both Russian texts. Each text is read back from
  // the record's code page.
  const qsizetype count =
      UnheldCount(AnsiToUnicode(monster.Text_Rus_Male)) + UnheldCount(AnsiToUnicode(monster.Text_Rus_Female));
  const QString notice = count ? QStringLiteral("Знаков не для файла: %1").arg(count) : QString();
  if (notice == countNotice_) return;
  // A notice of someone else's stays until the count has one to give.
  if (!notice.isEmpty() || panes_.shownNotice() == countNotice_) panes_.showNotice(notice);
  countNotice_ = notice;
}

bool TextMarks::IsEnglish(const QPlainTextEdit* memo) const {
  return memo == panes_.memos[EngMale] || memo == panes_.memos[EngFemale];
}

QPlainTextEdit* TextMarks::RussianPaneOf(QPlainTextEdit* english) const {
  // Every pane other than EngMale maps to RusFemale; callers pass only English panes.
  return english == panes_.memos[EngMale] ? panes_.memos[RusMale] : panes_.memos[RusFemale];
}

void TextMarks::ReplaceAllUnheld(QPlainTextEdit* memo) {
  QTextDocument* document = memo->document();
  QTextCursor cursor(document);
  // One edit block, so the whole replacement is undone in one step.
  cursor.beginEditBlock();
  // From the end, so that the positions still to come stay put.
  for (int position = document->characterCount() - 2; position >= 0; --position) {
    const QChar c = document->characterAt(position);
    if (FileHolds(c) || c == QChar::ParagraphSeparator) continue;
    int length = 1;
    // A surrogate pair is met at its low half. The position steps back to the high half, so both
    // halves are replaced together.
    if (c.isLowSurrogate() && position > 0 && document->characterAt(position - 1).isHighSurrogate()) {
      --position;
      length = 2;
    }
    cursor.setPosition(position);
    cursor.setPosition(position + length, QTextCursor::KeepAnchor);
    cursor.insertText(ReplacementOf(document->characterAt(position)));
  }
  cursor.endEditBlock();
}

QMenu* TextMarks::ContextMenu(QPlainTextEdit* memo, const QPoint& pos) {
  // PaneEditMenu gives the pane's usual edit actions; this class's own actions go before the first
  // of them.
  QMenu* menu = PaneEditMenu(memo);
  // Null when the menu is empty; insertActions then appends at the end.
  QAction* first = menu->actions().value(0);
  QList<QAction*> own;
  auto add = [&](const QString& text, bool enabled, auto handler) {
    auto* action = new QAction(text, menu);
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, handler);
    own.append(action);
  };
  // Suggestions and character replacements are enabled only while the pane can be edited.
  const bool editing = !memo->isReadOnly();
  if (IsEnglish(memo)) {
    const QTextCursor cursor = memo->cursorForPosition(pos);
    const QString text = cursor.block().text();
    const qsizetype at = cursor.positionInBlock();
    QPlainTextEdit* target = RussianPaneOf(memo);
    // The Russian pane takes text in edit mode only; each insertion is one
    // step of its undo.
    const auto formsMenu = [&](const QString& caption, const char* name, const QStringList& forms) {
      auto* submenu = new QMenu(caption, menu);
      submenu->setObjectName(QLatin1String(name));
      submenu->setEnabled(!target->isReadOnly());
      for (const QString& form : forms)
        connect(submenu->addAction(form), &QAction::triggered, this, [target, form] {
          target->textCursor().insertText(form);
          target->setFocus();
        });
      own.append(submenu->menuAction());
    };
    // russian and its case forms: those the dictionary declines, and for a
    // term also those only the plural table guesses.
    const auto insertItems = [&](const QString& russian, bool term) {
      add(QStringLiteral("Вставить «%1»").arg(russian), !target->isReadOnly(), [target, russian] {
        target->textCursor().insertText(russian);
        target->setFocus();
      });
      const bool on = engine_ && engine_->IsOn();
      // Without a working dictionary, forms holds only russian, so no "other form" submenu is made
      // for it.
      QStringList forms = on ? engine_->CaseForms(russian) : QStringList{russian};
      QStringList guesses;
      const bool oneWord = !russian.contains(u' ') && !russian.contains(u'-');
      if (term && oneWord) {
        // A term in the plural ("Зверобои") declines as its singular does.
        if (on && forms.size() <= 1)
          for (const QString& singular : SingularCandidates(russian)) {
            if (!engine_->IsCorrect(singular)) continue;
            const QStringList declined = engine_->CaseForms(singular);
            if (!declined.contains(russian)) continue;
            // russian stays first and the other forms follow in the engine's order. The first is
            // dropped below, since the plain insert item already offers it.
            forms = QStringList{russian};
            for (const QString& f : declined)
              if (f != russian) forms.append(f);
            break;
          }
        // Forms built from the word's ending go to forms when the dictionary knows them. Otherwise
        // they are listed as guesses.
        for (const QString& g : PluralFormsByEnding(russian)) {
          if (forms.contains(g)) continue;
          if (on && engine_->IsCorrect(g))
            forms.append(g);
          else
            guesses.append(g);
        }
      }
      // The guesses stand first, where they are whether or not the
      // dictionary is loaded yet.
      if (!guesses.isEmpty())
        formsMenu(QStringLiteral("Вставить в форме, которой нет в словаре"), "GuessedForms", guesses);
      // forms.mid(1) leaves out russian itself.
      if (forms.size() > 1) formsMenu(QStringLiteral("Вставить в другой форме"), "CaseForms", forms.mid(1));
    };
    const Glossary& glossary = UseGlossary();
    const QList<GlossaryMatch> names = glossary.Matches(text);
    bool found = false;
    for (const GlossaryMatch& m : names) {
      // The end is inclusive, so a cursor just after the last letter still counts as on the name.
      if (at < m.start || at > m.start + m.length) continue;
      // A monster name under the pointer takes precedence; the user's terms are searched only when
      // none matched.
      insertItems(glossary.Entries()[m.entry].russian, false);
      found = true;
      break;
    }
    if (!found && panes_.terms) {
      const TermGlossary& terms = panes_.terms->Glossary();
      for (const TermMatch& m : terms.Matches(text, names)) {
        if (at < m.start || at > m.start + m.length) continue;
        insertItems(terms.Entries()[m.entry].russian, true);
        break;
      }
    }
    // Offered only while this English pane has a selection, since the term is taken from it.
    if (panes_.addTerm && memo->textCursor().hasSelection())
      add(QStringLiteral("Добавить в глоссарий…"), true, [this] { panes_.addTerm(); });
  } else {
    const WordAt word = CheckedWordUnder(memo, pos);
    // Suggestions appear only while spelling is shown and the word under the pointer is judged
    // wrong.
    if (SpellingShown() && !word.word.isEmpty() && !engine_->IsCorrect(word.word)) {
      const QStringList suggestions = engine_->Suggestions(word.word);
      for (const QString& s : suggestions)
        add(s, editing, [memo, word, s] {
          // The word's block and span are those at the time the menu opened.
          QTextCursor cursor(word.block);
          cursor.setPosition(word.block.position() + int(word.span.start));
          cursor.setPosition(word.block.position() + int(word.span.start + word.span.length),
                             QTextCursor::KeepAnchor);
          cursor.insertText(s);
          memo->setTextCursor(cursor);
        });
      // A disabled line, so the menu still says that suggestions were looked for.
      if (suggestions.isEmpty()) add(QStringLiteral("(нет вариантов)"), false, [] {});
      add(QStringLiteral("Пропустить"), true, [this, word] {
        // After the word is ignored, the Russian panes are redrawn so its mark goes away.
        engine_->Ignore(word.word);
        RehighlightRussian();
      });
      add(QStringLiteral("Добавить в словарь"), true, [this, word] {
        QString error;
        if (!engine_->AddToPersonalList(word.word, error))
          panes_.showNotice(QStringLiteral("Слово не записано в личный словарь: ") + error);
        // Redrawn even when the write failed.
        RehighlightRussian();
      });
    }
    const int at = CharacterUnder(memo, pos);
    const QChar c = at >= 0 ? memo->document()->characterAt(at) : QChar();
    if (at >= 0 && !FileHolds(c)) {
      const QString replacement = ReplacementOf(c);
      const QString caption = replacement.isEmpty() ? QStringLiteral("Убрать этот знак")
                                                    : QStringLiteral("Заменить на %1").arg(replacement);
      // at and c are captured by value, as they were when the menu opened.
      add(caption, editing, [memo, at, c] {
        QTextCursor cursor(memo->document());
        // A high surrogate followed by its low half is replaced as one character.
        const bool pair = c.isHighSurrogate() && memo->document()->characterAt(at + 1).isLowSurrogate();
        cursor.setPosition(at);
        cursor.setPosition(at + (pair ? 2 : 1), QTextCursor::KeepAnchor);
        cursor.insertText(ReplacementOf(c));
      });
    }
    // Offered whenever the pane holds any character the file cannot hold, not only the one under
    // the pointer.
    if (UnheldCount(memo->toPlainText()) > 0)
      add(QStringLiteral("Заменить все такие знаки"), editing, [this, memo] { ReplaceAllUnheld(memo); });
  }
  if (!own.isEmpty()) {
    menu->insertActions(first, own);
    // A separator parts the class's own actions from the pane's edit actions.
    menu->insertSeparator(first);
  }
  return menu;
}

QString TextMarks::TooltipAt(QPlainTextEdit* memo, const QPoint& pos) {
  if (IsEnglish(memo)) {
    const QTextCursor cursor = memo->cursorForPosition(pos);
    const Glossary& glossary = UseGlossary();
    const QList<GlossaryMatch> names = glossary.Matches(cursor.block().text());
    const qsizetype at = cursor.positionInBlock();
    for (const GlossaryMatch& m : names)
      if (at >= m.start && at <= m.start + m.length) return glossary.Entries()[m.entry].russian;
    if (!panes_.terms) return {};
    const TermGlossary& terms = panes_.terms->Glossary();
    for (const TermMatch& m : terms.Matches(cursor.block().text(), names))
      if (at >= m.start && at <= m.start + m.length) {
        const TermEntry& e = terms.Entries()[m.entry];
        // A term's note, when present, follows its Russian text after a dash.
        return e.note.isEmpty() ? e.russian : e.russian + QStringLiteral(" \u2014 ") + e.note;
      }
    return {};
  }
  const int at = CharacterUnder(memo, pos);
  if (at < 0) return {};
  const QChar c = memo->document()->characterAt(at);
  // The paragraph separator is left out; it stands for a line break.
  return FileHolds(c) || c == QChar::ParagraphSeparator ? QString() : FileWillHold(c);
}

bool TextMarks::eventFilter(QObject* watched, QEvent* event) {
  if (watched == panes_.window) {
    if (event->type() == QEvent::Paint) {
      // The filter is removed at the first paint, so FirstPainted is queued only once. The
      // zero-delay timer runs it after that paint has finished.
      panes_.window->removeEventFilter(this);
      QTimer::singleShot(0, this, &TextMarks::FirstPainted);
    }
    // The window's events are only watched, never consumed.
    return false;
  }
  if (event->type() == QEvent::Paint) {
    // A pane painted before its deferred marks came (turned to, scrolled)
    // gets them first, if the view may reach them.
    for (int i = 0; i < 4; ++i) {
      QPlainTextEdit* memo = panes_.memos[size_t(i)];
      PaneHighlighter* h = highlighters_[i];
      if (watched != memo->viewport() || !h->HasDeferred()) continue;
      const int first = memo->cursorForPosition(QPoint(0, 0)).block().blockNumber();
      // The same reach test as in MarkDeferred: the deferred blocks are marked before this paint
      // only if the view may show them.
      if (first + BlocksInView(memo) > h->FirstDeferred()) h->MarkDeferred();
    }
    return false;
  }
  if (event->type() != QEvent::ToolTip) return false;
  for (QPlainTextEdit* memo : panes_.memos) {
    if (watched != memo->viewport()) continue;
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = TooltipAt(memo, help->pos());
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, memo->viewport());
    // Consumed, so the pane's own tooltip does not show as well.
    return true;
  }
  return false;
}
