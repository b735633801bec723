#include "tools/sample_game.h"

#include <QDir>
#include <QStringList>

#include "data/game_catalogue.h"
#include "data/monster_table.h"
#include "platform/code_page.h"
#include "tests/support/game_image.h"

namespace {

const char* const Kinds[] = {"ash",   "bog",   "cave",  "dune",   "ember", "frost", "gloom",
                             "hill",  "iron",  "jade",  "marsh",  "moss",  "night", "plague",
                             "rust",  "salt",  "shadow", "storm", "tomb",  "venom", "wind"};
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

constexpr int BeastCount = int(std::size(Beasts));

const char* const Habits[] = {
    "It wanders the lower caverns in search of anything that glitters.",
    "It hunts alone and is said to remember every wound it was dealt.",
    "Travellers tell of its low humming song, heard just before it strikes.",
    "It is seldom seen by daylight and shuns the smell of burning pitch.",
    "Its hide is covered in old scars and the marks of a dozen battles.",
    "It builds crude nests out of bones, rags and broken weapons.",
};

QByteArray Oem(const QString& text) {
  AnsiString ansi = UnicodeToAnsi(text);
  AnsiToOemBuff(ansi.data(), ansi.size());
  return ansi;
}

QString Description(int i, bool male) {
  const QString name = SampleNameEng(i);
  QString text = QStringLiteral("The %1 %2 is %3.")
                     .arg(name, male ? QStringLiteral("male") : QStringLiteral("female"),
                          male ? QStringLiteral("a sturdy creature with a heavy tread")
                               : QStringLiteral("a lithe creature with watchful eyes"));
  text += QLatin1Char(' ') + QLatin1String(Habits[(i + (male ? 0 : 3)) % 6]);
  if (i % 7 == 0) {
    // A description of several paragraphs, as the game's longer ones are.
    text += QStringLiteral("\n\nOld tales say that the first %1 crawled out of the deep places "
                           "when the world was young, and that its kin still hold a grudge "
                           "against all who walk upright.\n\nBeware of it near water.")
                .arg(name);
  }
  return text;
}

}  // namespace

QString SampleNameEng(int i) {
  return QStringLiteral("%1 %2").arg(QLatin1String(Kinds[i / BeastCount]),
                                     QLatin1String(Beasts[i % BeastCount]));
}

QString SampleNameRus(int i) {
  return QStringLiteral("%1 %2").arg(QString::fromUtf16(KindsRus[i / BeastCount]),
                                     QString::fromUtf16(BeastsRus[i % BeastCount]));
}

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
  return adom.Save(d.filePath(QLatin1String(AdomFileName)), error) &&
         kelva.Save(d.filePath(QLatin1String(KelvaFileName)), error);
}
