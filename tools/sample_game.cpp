/*
 * Builds a repeatable synthetic pair of game images. Each monster index i gets an English name
 * from Kinds[i / BeastCount] and Beasts[i % BeastCount], a Russian name from the parallel tables,
 * and male and female descriptions. A description is a Plan of filled templates: FreshPlan draws
 * one from a seeded Dice, or MalePlan copies and alters the male plan of i - BeastCount. Write
 * renders a plan with the name and a set of pronouns. SampleTextOrigin reports which of these
 * relations SampleDescription used, so the two must test the same predicates, and WriteSampleGame
 * stores the texts as OEM strings and saves both images.
 */
#include "tools/sample_game.h"

#include <QDir>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "data/game_catalogue.h"
#include "data/monster_table.h"
#include "platform/code_page.h"
#include "tools/game_image.h"

namespace {

// KindsRus must list the same kinds in the same order, since SampleNameRus indexes both tables the
// same way.
const char* const Kinds[] = {"ash",   "bog",   "cave",  "dune",   "ember", "frost", "gloom",
                             "hill",  "iron",  "jade",  "marsh",  "moss",  "night", "plague",
                             "rust",  "salt",  "shadow", "storm", "tomb",  "venom", "wind"};
// Monsters i and i - BeastCount share a beast, and BeastsRus must match this table entry for
// entry.
const char* const Beasts[] = {"goblin", "rat",   "wyrm",  "beetle", "hound",   "troll", "spider",
                              "bat",    "golem", "lizard", "wraith", "ogre",   "toad",  "serpent",
                              "moth",   "imp",   "boar",  "crab",   "eel",     "hag"};
const char16_t* const KindsRus[] = {
    u"пепельный", u"болотный", u"пещерный", u"барханный", u"тлеющий",  u"морозный", u"сумрачный",
    u"холмовой",  u"железный", u"нефритовый", u"топяной", u"мшистый",  u"ночной",   u"чумной",
    u"ржавый",    u"соляной",  u"теневой",  u"грозовой",  u"могильный", u"ядовитый", u"ветряной"};
const char16_t* const BeastsRus[] = {
    u"гоблин", u"пасюк",  u"змий",    u"жук",     u"пёс",   u"тролль", u"паук",
    u"нетопырь", u"голем", u"ящер",   u"призрак", u"огр",   u"слизень", u"полоз",
    u"мотылёк", u"бес",   u"вепрь",   u"краб",    u"угорь", u"колдун"};

// The stride between one kind's monsters and the next kind's, used by the near-copy and
// shared-sentence relations and by the kin seed.
constexpr int BeastCount = int(std::size(Beasts));

// The word bank of the descriptions. No word of it names a beast, so that a
// monster's name is found in its own descriptions only.
using Words = std::vector<const char*>;
const Words Temper = {"fierce",  "sullen",   "cunning", "timid",   "restless", "gluttonous", "patient",
                      "vicious", "curious",  "proud",   "wary",    "cruel",    "gentle",     "clumsy",
                      "stubborn", "jealous", "lazy",    "nimble",  "greedy",   "solemn"};
const Words Build = {"small", "tall", "squat", "lanky", "broad", "stout", "slender", "hunched"};
const Words Places = {"the northern marshes", "the white flats",   "the deep quarries",  "the pine valleys",
                      "the old mines",        "the river caves",   "the ruined towers",  "the frozen lakes",
                      "the misty downs",      "the sunken roads",  "the chalk cliffs",   "the thorny heaths",
                      "the black forest",     "the dry wells",     "the red canyons",    "the high pastures"};
const Words Food = {"roots",  "mushrooms", "carrion", "berries", "eggs",   "fish",
                    "bark",   "lichen",    "grain",   "honey",   "snails", "acorns"};
const Words Colour = {"grey", "reddish brown", "pale green", "ochre", "mottled black", "silver", "dull yellow",
                      "deep blue"};
const Words Smell = {"wet stone", "smoke", "sour milk", "pine resin", "old leather", "rain", "copper", "tar"};
// Near-copies move a choice in this list one step, cyclically, so the altered text differs from
// its source only by a number.
const Words Numbers = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "12", "15", "20"};
const Words Loads = {"sacks of grain", "barrels", "stones", "logs", "sheep", "anvils"};
const Words Defence = {"curls into a tight ball",  "spits a bitter foam",       "backs away hissing",
                       "charges without warning", "lies still as if dead",     "screams until help comes",
                       "climbs the nearest tree", "throws sand into the eyes"};
const Words Fear = {"fire", "running water", "church bells", "garlic", "loud singing", "mirrors", "dogs"};
const Words Small = {"pin", "leaf", "coin", "feather", "needle", "button"};
const Words Sound = {"a creaking door", "a child laughing", "a draught in a chimney", "breaking glass",
                     "a distant drum", "a boiling kettle"};
const Words Land = {"hills", "lakes", "fields", "valleys", "rooftops", "treetops"};
const Words Times = {"dusk", "dawn", "midnight", "the new moon", "the first frost", "noon"};
const Words Treasure = {"coins", "buttons", "shiny pebbles", "keys", "spoons", "rings"};
const Words Hiding = {"a flat stone", "the roots of an oak", "a fallen log", "a heap of leaves",
                      "the floor of its den", "a broken cart"};
const Words People = {"shepherd", "miner", "priest", "tinker", "soldier", "fisherman", "scholar", "ferryman"};
const Words Bedding = {"straw", "stolen blankets", "dry grass", "old furs", "feathers"};
const Words Gait = {"a rolling stride", "short hops", "a limp", "great leaps", "a silent glide"};

// {N} the monster's name; {P} {p} {pos} {Pos} {obj} its pronouns; {0}..{2}
// the template's slots.
struct Template {
  // Text with placeholders; each {k} it uses must have a list at fills[k].
  const char* text;
  // The word list for each slot {k}, in slot order; Make draws one index per entry.
  std::vector<const Words*> fills;
};

// Every opening contains {N} once and no body or kin template contains it, so a description names
// its monster exactly once.
const std::vector<Template> Openings = {
    {"The {N} is a {0} creature of {1}, {2} and quick to anger.", {&Build, &Places, &Temper}},
    {"Few who have met the {N} in {0} lived to speak of {obj}.", {&Places}},
    {"A {N} makes {pos} home in {0}, far from the roads of men.", {&Places}},
    {"The {N} was first described by a {0} who lost {1} fingers to {obj}.", {&People, &Numbers}},
    {"Among the dwellers of {0}, the {N} is the most {1}.", {&Places, &Temper}},
    {"The {N} is {0} rather than dangerous, though {p} is {1} when hungry.", {&Temper, &Temper}},
    {"Nobody quite knows where the {N} came from, but {p} now haunts {0}.", {&Places}},
    {"You will know the {N} by {pos} {0} gait and {1} stare.", {&Temper, &Temper}},
    {"Sailors fear the {N} more than storms at sea.", {}},
    {"Of all the pests of {0}, the {N} is the hardest to drive out.", {&Places}},
};

// A fresh plan shuffles the indices of these templates, so it never repeats a body template.
const std::vector<Template> Body = {
    {"{P} feeds on {0} and {1}, and drinks only at {2}.", {&Food, &Food, &Times}},
    {"{Pos} hide is {0} and smells faintly of {1}.", {&Colour, &Smell}},
    {"{P} can carry {0} {1} without slowing down.", {&Numbers, &Loads}},
    {"When threatened, {p} {0}.", {&Defence}},
    {"{P} is said to fear {0} above all else.", {&Fear}},
    {"Hunters claim that {p} can hear a {0} fall {1} paces away.", {&Small, &Numbers}},
    {"{Pos} cry sounds like {0}, and it carries far over the {1}.", {&Sound, &Land}},
    {"{P} seldom leaves {pos} lair before {0}.", {&Times}},
    {"{P} gathers {0} and hides them beneath {1}.", {&Treasure, &Hiding}},
    {"A {0} who wounds {obj} should expect to be followed for {1} days.", {&People, &Numbers}},
    {"In winter {p} sleeps under {0}, wrapped in {1}.", {&Hiding, &Bedding}},
    {"{P} moves with {0} and leaves tracks {1} inches deep.", {&Gait, &Numbers}},
    {"Nobody has ever seen {obj} eat {0}, yet {p} grows {1} every year.", {&Food, &Build}},
    {"Those who keep {0} near the door are left alone by {obj}.", {&Fear}},
    {"Villagers leave {0} on their doorsteps to keep {obj} away.", {&Food}},
    {"{Pos} eyes glow {0} in torchlight.", {&Colour}},
    {"Old maps of {0} mark {pos} burrows with a cross.", {&Places}},
    {"Trappers sell {pos} teeth for {0} silver pieces apiece.", {&Numbers}},
    {"Every spring {p} sheds {pos} skin among {0}.", {&Land}},
    {"Dogs refuse to follow {pos} trail, whining and trembling.", {}},
    {"Sometimes {p} mimics {0} to lure the unwary closer.", {&Sound}},
    {"Soldiers posted near {0} swear {p} once stole a whole wagon.", {&Places}},
    {"Nothing frightens {obj} so much as {0}.", {&Fear}},
    {"{Pos} bite festers for weeks unless washed with vinegar.", {}},
    {"Children of {0} sing rhymes about {obj} while skipping rope.", {&Places}},
    {"No cage of wood can hold {obj} for long.", {}},
    {"Wise folk say {p} remembers every face {p} has seen.", {}},
    {"Stories claim {pos} blood can cure warts, but nobody dares to try.", {}},
};

// What all monsters of one beast share, told of the kind.
const Words KinHabit = {"howl at the full moon", "dig long tunnels", "steal from farms", "bury their dead",
                        "sing before rain", "shed their skins"};
const Words KinShare = {"a single lair", "their food", "one great nest", "their young"};
const Words KinPrize = {"its teeth", "its hide", "its bones", "its eyes"};
// Kin templates use no pronoun placeholders, so rendering them with It fills only their slots.
const std::vector<Template> Kin = {
    {"Its kin are known to {0} and to fear {1}.", {&KinHabit, &Fear}},
    {"All of its kind gather in {0} at {1}.", {&Places, &Times}},
    {"Its kin live in bands of {0} and share {1}.", {&Numbers, &KinShare}},
    {"Its kind is hunted for {0} by every {1} of {2}.", {&KinPrize, &People, &Places}},
};

struct Sentence {
  // Points into one of the static template vectors, which outlive every Sentence.
  const Template* form;
  std::vector<int> choice;  // into each slot's words
};

struct Pronouns {
  const char* subject;      // he
  const char* object;       // him
  const char* possessive;   // his
};
const Pronouns He{"he", "him", "his"};
const Pronouns She{"she", "her", "her"};
const Pronouns It{"it", "it", "its"};

// Copies word with its first letter upper-cased, for the {P} and {Pos} placeholders that begin a
// sentence.
QString Capital(const char* word) {
  QString w = QLatin1String(word);
  w[0] = w[0].toUpper();
  return w;
}

// Substitutes the name, then the pronouns, then each slot's chosen word into a copy of the
// template.
QString Render(const Sentence& s, const QString& name, const Pronouns& p) {
  QString text = QLatin1String(s.form->text);
  // Only the capitalised "A {N}" form is adjusted; e.g. monster 80 is "ember goblin", giving "An
  // ember goblin makes his home in ...".
  if (QStringLiteral("AEIOUaeiou").contains(name[0])) text.replace(QLatin1String("A {N}"), QLatin1String("An {N}"));
  // Matching is case-sensitive and every placeholder ends in "}", so "{p}" never matches inside
  // "{pos}", nor "{P}" inside "{Pos}".
  text.replace(QLatin1String("{N}"), name)
      .replace(QLatin1String("{P}"), Capital(p.subject))
      .replace(QLatin1String("{Pos}"), Capital(p.possessive))
      .replace(QLatin1String("{pos}"), QLatin1String(p.possessive))
      .replace(QLatin1String("{obj}"), QLatin1String(p.object))
      .replace(QLatin1String("{p}"), QLatin1String(p.subject));
  // Slot k takes word choice[k] of list fills[k]; e.g. choices {1, 4, 2} in the feeding template
  // give "mushrooms", "eggs" and "midnight".
  for (size_t k = 0; k < s.form->fills.size(); ++k)
    text.replace(QStringLiteral("{%1}").arg(k), QLatin1String((*s.form->fills[k])[size_t(s.choice[k])]));
  return text;
}

// A small generator of our own, the same on every system.
class Dice {
 public:
  // The seed is mixed by a multiply and an add, both wrapping modulo 2^32, before the first draw.
  explicit Dice(quint32 seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
  // Advances the state by three shift-and-xor steps and returns it modulo n, a value in [0, n); n
  // must be positive, and each call changes what later calls return.
  int Below(int n) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return int(state_ % quint32(n));
  }

 private:
  quint32 state_;
};

// Draws one word index per slot, in slot order; the number of draws depends on the template and
// shifts every draw made after it.
Sentence Make(const Template& form, Dice& dice) {
  Sentence s{&form, {}};
  for (const Words* w : form.fills) s.choice.push_back(dice.Below(int(w->size())));
  return s;
}

// Sentences of a description: an opening naming the monster, then body
// sentences in paragraphs (a paragraph break before sentence k when k is in
// breaks).
struct Plan {
  std::vector<Sentence> sentences;
  std::vector<size_t> breaks;
};

// From one Dice, in this order: the opening and its words, a shuffle of all body templates, the
// body count unless longer, then the words of the first count shuffled templates.
Plan FreshPlan(quint32 seed, bool longer) {
  Dice dice(seed);
  Plan plan;
  plan.sentences.push_back(Make(Openings[size_t(dice.Below(int(Openings.size())))], dice));
  std::vector<int> order(Body.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = int(k);
  // Fisher–Yates shuffle: each position k, from the last down, swaps with one of positions 0..k.
  for (size_t k = order.size() - 1; k > 0; --k) std::swap(order[k], order[size_t(dice.Below(int(k + 1)))]);
  // Short plans get 3 to 6 body sentences; a longer one always gets 8, so its 9 sentences split at
  // breaks 4 and 7 into paragraphs of 4, 3 and 2.
  const int count = longer ? 8 : 3 + dice.Below(4);
  for (int k = 0; k < count; ++k) plan.sentences.push_back(Make(Body[size_t(order[size_t(k)])], dice));
  if (longer) plan.breaks = {4, 7};
  return plan;
}

// The sentence all monsters of one beast share, told of the kind as "it".
Sentence KinSentence(int beast) {
  // Seeded by the beast alone, so every monster of one beast with a kin sentence gets the same
  // one; e.g. monsters 3 and 63 both have beast 3 and are multiples of 3.
  Dice dice(quint32(7919 + beast));
  return Make(Kin[size_t(dice.Below(int(Kin.size())))], dice);
}
// Monsters 0, 3, 6 and so on get the kin sentence, in both their male and female texts.
bool HasKinSentence(int i) { return i % 3 == 0; }

// Only from the second kind on; e.g. 26 and 45 are near-copies of 6 and 25, and 32 shares
// sentences with 12.
bool IsNearCopy(int i) { return i >= BeastCount && i % 19 == 7; }
bool SharesSentences(int i) { return i >= BeastCount && i % 19 == 13; }
// Used only for female texts; every fifth monster, from 0.
bool IsPronounSwap(int i) { return i % 5 == 0; }

// A near-copy or sharing plan starts from the plan of i - BeastCount, built the same way, so the
// recursion ends once the index falls below BeastCount.
Plan MalePlan(int i) {
  if (IsNearCopy(i)) {
    // The plan of the same beast one kind earlier with one word changed: a
    // number where there is one.
    Plan plan = MalePlan(i - BeastCount);
    // The opening, sentence 0, is skipped, so the changed word is in the body; the first Numbers
    // slot found moves one step, e.g. choice 11 ("20") wraps to 0 ("2").
    for (size_t k = 1; k < plan.sentences.size(); ++k) {
      Sentence& s = plan.sentences[k];
      for (size_t slot = 0; slot < s.choice.size(); ++slot) {
        if (s.form->fills[slot] != &Numbers) continue;
        s.choice[slot] = (s.choice[slot] + 1) % int(Numbers.size());
        return plan;
      }
    }
    // When no body sentence has a Numbers slot, the first body sentence that has any slot gets its
    // first word moved one step along its own list.
    for (size_t k = 1; k < plan.sentences.size(); ++k) {
      Sentence& s = plan.sentences[k];
      if (s.choice.empty()) continue;
      s.choice[0] = (s.choice[0] + 1) % int(s.form->fills[0]->size());
      break;
    }
    return plan;
  }
  if (SharesSentences(i)) {
    // All sentences but one of the same beast one kind earlier.
    Plan plan = MalePlan(i - BeastCount);
    // Seeded from i, so the replacement is the same on every run.
    Dice dice(quint32(i) * 31u);
    // The middle sentence: index 2 or 3 of a short plan's 4 to 7 sentences, index 4 of a long
    // plan's 9, never the opening.
    Sentence& replaced = plan.sentences[plan.sentences.size() / 2];
    const Template* old = replaced.form;
    // Redraws until the template differs from the one replaced, so this sentence's template always
    // changes.
    do replaced = Make(Body[size_t(dice.Below(int(Body.size())))], dice);
    while (replaced.form == old);
    return plan;
  }
  // Other male plans are fresh, from seed 2 * i; one monster in seven (i % 7 == 0) gets the
  // longer, three-paragraph plan.
  return FreshPlan(quint32(2 * i), i % 7 == 0);
}

// Joins the rendered sentences with a space, or with a blank line before a sentence whose index is
// in breaks; the kin sentence follows the opening inside the first paragraph.
QString Write(const Plan& plan, int i, const Pronouns& p) {
  const QString name = SampleNameEng(i);
  QString text;
  for (size_t k = 0; k < plan.sentences.size(); ++k) {
    if (k > 0) {
      const bool paragraph = std::find(plan.breaks.begin(), plan.breaks.end(), k) != plan.breaks.end();
      text += paragraph ? QStringLiteral("\n\n") : QStringLiteral(" ");
    }
    text += Render(plan.sentences[k], name, p);
    // Depends on i alone, not on the plan, so a copied plan carries a kin sentence only when i
    // itself has one.
    if (k == 0 && HasKinSentence(i)) text += QLatin1Char(' ') + Render(KinSentence(i % BeastCount), name, It);
  }
  return text;
}

}  // namespace

// Male texts follow MalePlan with He; a female text is either monster i's male plan with She or a
// fresh short plan.
QString SampleDescription(int i, bool male) {
  if (male) return Write(MalePlan(i), i, He);
  if (IsPronounSwap(i)) return Write(MalePlan(i), i, She);
  // Seed 2 * i + 1 keeps the female draws apart from the male seed 2 * i; fresh female plans are
  // never the longer kind.
  return Write(FreshPlan(quint32(2 * i + 1), false), i, She);
}

// Must mirror the branches of SampleDescription and MalePlan, giving the default SampleOrigin
// (None) exactly where the text is fresh.
SampleOrigin SampleTextOrigin(int i, bool male) {
  // A pronoun swap is made from the same monster's male text.
  if (!male) return IsPronounSwap(i) ? SampleOrigin{SampleRelation::PronounSwap, i, true} : SampleOrigin{};
  if (IsNearCopy(i)) return {SampleRelation::NearCopy, i - BeastCount, true};
  if (SharesSentences(i)) return {SampleRelation::SharedSentences, i - BeastCount, true};
  return {};
}

namespace {

// Converts text to the ANSI code page and then, in place, to the OEM one, the encoding both images
// are given here.
QByteArray Oem(const QString& text) {
  AnsiString ansi = UnicodeToAnsi(text);
  AnsiToOemBuff(ansi.data(), ansi.size());
  return ansi;
}

QString Description(int i, bool male) { return SampleDescription(i, male); }

}  // namespace

// e.g. i = 45: Kinds[2] "cave" and Beasts[5] "troll" give "cave troll".
QString SampleNameEng(int i) {
  return QStringLiteral("%1 %2").arg(QLatin1String(Kinds[i / BeastCount]),
                                     QLatin1String(Beasts[i % BeastCount]));
}

QString SampleNameRus(int i) {
  return QStringLiteral("%1 %2").arg(QString::fromUtf16(KindsRus[i / BeastCount]),
                                     QString::fromUtf16(BeastsRus[i % BeastCount]));
}

// Creates dir, fills one image with each monster's English name and two descriptions and the other
// with the Russian names, then saves both there.
bool WriteSampleGame(const QString& dir, QString* error) {
  if (!QDir().mkpath(dir)) {
    if (error) *error = QStringLiteral("cannot create %1").arg(dir);
    return false;
  }
  GameImage adom;
  GameImage kelva;
  // Russian names of even monsters go before the table, of odd ones after
  // it, where KELVA.exe's upper pointer rule leads.
  qint64 early = 0x1000;
  for (int i = 0; i < MonsterCount; ++i) {
    adom.SetPointer(i, GameField::Name, AdomPointer(adom.AppendString(Oem(SampleNameEng(i)))));
    adom.SetPointer(i, GameField::Male, AdomPointer(adom.AppendString(Oem(Description(i, true)))));
    adom.SetPointer(i, GameField::Female,
                    AdomPointer(adom.AppendString(Oem(Description(i, false)))));
    // rus keeps its '\0' for the copy written in place, where early advances by its full size so
    // the next name starts past that terminator; the appended copy is given the name without it.
    const QByteArray rus = Oem(SampleNameRus(i)) + '\0';
    if (i % 2 == 0) {
      kelva.Put(early, rus);
      kelva.SetPointer(i, GameField::Name, KelvaPointer(early));
      early += rus.size();
    } else {
      kelva.SetPointer(i, GameField::Name, KelvaPointer(kelva.AppendString(rus.chopped(1))));
    }
  }
  const QDir d(dir);
  // The second image is saved only when the first was, and error is passed to both saves.
  return adom.Save(d.filePath(QLatin1String(AdomFileName)), error) &&
         kelva.Save(d.filePath(QLatin1String(KelvaFileName)), error);
}
