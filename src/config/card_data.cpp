/*
 * Turns card records into the figures and resource names the game shows: level curves, prices,
 * power, skill texts and animation nodes. A CardRecord keeps its nine known fields in slots
 * guarded by a presence mask and other members in a map, and the cards read it through num, which
 * gives 0 for what is missing. init1 takes the record first and then derives the type-dependent
 * fields from it. Life comes from the experience curve, attack from life and power from both, so a
 * change to upExp moves them all. Level-up and star previews work on copies of the record.
 */
#include "config/card_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <stdexcept>
#include <utility>

#include "common/debug_tools.h"
#include "common/scene_tools.h"
#include "config/config_util.h"
#include "config/res_config.h"
#include "engine/armature.h"

namespace game_config {

namespace {

using F = CardRecord::Field;

// Cuts toward zero, so 2.9 gives 2. The range test is negated so that NaN, which fails both
// comparisons, gives 0 as well.
int asInt(double v) {
  // Outside int's range a cast is undefined; such a field is as good as absent.
  if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
  return static_cast<int>(v);
}

// Registers Path + Node + ".ExportJson" with the animation cache and makes a new
// node of that armature.
std::shared_ptr<engine::Armature> makeArmature(const ArmatureCfg& cfg) {
  return scene_tools::createArmatureNode({cfg.Path, cfg.Node});
}

// Doesn't return, so callers may use the checked value straight after the test without a fallback.
[[noreturn]] void notExist(const std::string& what) {
  common_tools::detail::printStack();
  throw common_tools::FrozenTableError("ERROR: " + what + " not exist!");
}

// A record field that picks a row of a table (kind, colour, grade, general
// type): a fraction would otherwise be cut silently to a neighbouring row.
int tableKey(const CCardBase& card, F field) {
  double v = card.num(field);
  // A missing or unreadable field counts as 0 and passes this test, so key 0 goes on to the table
  // lookup.
  if (v != std::floor(v)) notExist(std::string(CardRecord::keyOf(field)) + "=" + formatNumber(v));
  return asInt(v);
}

// Experience to the next level: E.
double upExp(double L, double c, double g) {
  // Linear in level and in colour and grade, then rounded up. Level 2, colour 1, grade 0: 20000 *
  // 0.0349 * 0.2 = 139.6, which gives 140.
  return std::ceil(20000 * (0.03 + (L - 1) * 0.0049) * (0.2 + (c - 1) * 0.15 + g * 0.05));
}

// Experience yielded when fed: Y.
double currExp(double L, double c, double g) {
  // The base for the colour. The divisors equal their numerators at g = 4, so there the fraction
  // is 1, while colour 1 at g = 0 gets 200 * 0.5 = 100.
  double B;
  switch (asInt(c)) {
    case 1:
      B = 200 * ((0.2 + g * 0.05) / 0.4);
      break;
    case 2:
      B = 600 * ((0.35 + g * 0.05) / 0.55);
      break;
    case 3:
      B = 2000 * ((0.5 + g * 0.05) / 0.7) * 0.8;
      break;
    case 4:
      B = 6000 * ((0.65 + g * 0.05) / 0.85) * 0.6;
      break;
    case 5:
      B = 20000 * ((0.8 + g * 0.05) / 1) * 0.4;
      break;
    default:
      debug_tools::errorUnknown();
  }
  // The switch sees the colour cut to a whole number, so 2.5 would pass as colour 2 but for this
  // test.
  if (c != std::floor(c)) debug_tools::errorUnknown();
  // The first term is 40% of the unrounded upExp sum over levels 1 to L, taken as L times the cost
  // at the middle level. Level 2, colour 1, grade 0: 40% of 120 + 139.6 is 103.84, plus the base
  // 100 gives 203.84, rounded up to 204.
  return std::ceil(20000 * (0.03 + ((1 + L) / 2 - 1) * 0.0049) * (0.2 + (c - 1) * 0.15 + g * 0.05) *
                       L * 0.4 +
                   B);
}

// Copper per level.
double upMoney(double L, double c, double g) {
  // a is the amount at level 1 and s the step per level; p and q scale by grade as in currExp,
  // reaching 1 at g = 4. Level 3, colour 2, grade 0: (18 + 2 * 3) * 0.35 / 0.55 = 15.27, which
  // gives 16.
  double a, s, p, q;
  switch (asInt(c)) {
    case 1:
      a = 6, s = 1, p = 0.2, q = 0.4;
      break;
    case 2:
      a = 18, s = 3, p = 0.35, q = 0.55;
      break;
    case 3:
      a = 60, s = 10, p = 0.5, q = 0.7;
      break;
    case 4:
      a = 180, s = 30, p = 0.65, q = 0.85;
      break;
    case 5:
      a = 600, s = 100, p = 0.8, q = 1;
      break;
    default:
      debug_tools::errorUnknown();
  }
  if (c != std::floor(c)) debug_tools::errorUnknown();
  return std::ceil((a + (L - 1) * s) * ((p + g * 0.05) / q));
}

double lifeOf(double e) {
  return std::ceil(e / 2);
}
double attackOf(double life) {
  return std::ceil(life / 3);
}
// Rounding happens at each stage, so the order matters: an upExp of 140 gives life 70, attack 24
// (from 23.33) and power 24 * 3 + 70 = 142.
double bingPower(double L, double c, double g) {
  double life = lifeOf(upExp(L, c, g));
  return attackOf(life) * 3 + life;
}
// The star count serves twice, as the grade term of the curve and as a bonus of a fifth per star.
// Level 2, colour 1, star 1: upExp 175, life 88, attack 30, then (90 + 88) * 1.2 = 213.6, which
// gives 214.
double jiangPower(double L, double c, double star) {
  double life = lifeOf(upExp(L, c, star));
  return std::ceil((attackOf(life) * 3 + life) * (star * 0.2 + 1));
}

// The feeding preview's walk, the same for both classes. Gives (price, level,
// experience, overflow) or nothing for an empty list.
struct Walk {
  // price sums the full yields of the cards taken, including the part of the last one that the
  // level cap cuts off. level stays a double because upExp works in doubles.
  double price = 0, level = 0, exp = 0;
  bool overflow = false;
};
// Adds the yield of one fed card at a time and climbs as far as it reaches. A colour 1, grade 0
// card at level 1 with 100 experience, fed a yield of 204, holds 304: it pays 120 for level 2 and
// 140 for level 3, and stops there with 44, below the 160 needed next.
std::optional<Walk> feed(const CCardBase& card, double g, const std::vector<CardPtr>& cards,
                         int maxLevel) {
  if (cards.empty()) return std::nullopt;
  Walk w;
  // No card stands below level 1. Far below it the curve asks no experience,
  // and a walk up from a record's -1e15 (or from where +1 no longer changes a
  // double) would never end.
  w.level = std::max(card.num(F::level), 1.0);
  w.exp = card.num(F::exp);
  double c = card.num(F::color);
  for (const CardPtr& fed : cards) {
    // Null entries are skipped, so a list of nothing but nulls still gives a walk, with price 0
    // and no gain.
    if (!fed) continue;
    double y = fed->getCurrExp();
    w.exp = w.exp + y;
    w.price = w.price + y;
    for (;;) {
      double e = upExp(w.level, c, g);
      if (w.exp < e) break;
      w.level = w.level + 1;
      // Passing the cap takes the step back and leaves the experience one short of the next level.
      // In the example above with maxLevel 2, the card ends at level 2 with 139 of 140. This also
      // bounds the loop.
      if (w.level > maxLevel) {
        w.level = w.level - 1;
        w.exp = e - 1;
        w.overflow = true;
        break;
      }
      w.exp = w.exp - e;
    }
    // Cards after the one that hit the cap are neither used nor added to the price.
    if (w.overflow) break;
  }
  return w;
}

Record previewRecord(const Record& source, const Walk& w) {
  // A copy, because the preview must not change the record the real card holds. Fields other than
  // level and experience carry over.
  auto copy = source ? std::make_shared<CardRecord>(*source) : std::make_shared<CardRecord>();
  (*copy)[F::level] = common_tools::numberJson(w.level);
  (*copy)[F::exp] = common_tools::numberJson(w.exp);
  return copy;
}

}  // namespace

// Gives up to 14 significant digits without trailing zeros: 3.0 becomes "3" and 0.1 + 0.2 becomes
// "0.3". From 1e14 upward the text has an exponent.
std::string formatNumber(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14g", value);
  return buf;
}

// --- CardRecord ------------------------------------------------------------------------

namespace {

// A key of up to seven bytes and its length as one number, so that finding a
// field is one integer switch rather than a run of text comparisons.
constexpr std::uint64_t packKey(std::string_view key) {
  // The length fills the top byte and the text the seven below it, first character lowest, so "id"
  // packs to 0x0200000000006469. Being constexpr, it can also form the case labels of fieldOf.
  std::uint64_t v = static_cast<std::uint64_t>(key.size()) << 56;
  for (std::size_t i = 0; i < key.size() && i < 7; ++i)
    v |= static_cast<std::uint64_t>(static_cast<unsigned char>(key[i])) << (8 * i);
  return v;
}

}  // namespace

std::optional<CardRecord::Field> CardRecord::fieldOf(std::string_view key) {
  // The known names run from two to seven bytes. The upper bound is needed because the packed
  // length keeps its low eight bits alone: a key of 263 bytes starting with "chuzhan" would
  // otherwise match that field.
  if (key.size() < 2 || key.size() > 7) return std::nullopt;
  switch (packKey(key)) {
    case packKey("btype"):
      return F::btype;
    case packKey("chuzhan"):
      return F::chuzhan;
    case packKey("color"):
      return F::color;
    case packKey("exp"):
      return F::exp;
    case packKey("id"):
      return F::id;
    case packKey("jtype"):
      return F::jtype;
    case packKey("level"):
      return F::level;
    case packKey("number"):
      return F::number;
    case packKey("star"):
      return F::star;
  }
  return std::nullopt;
}

std::string_view CardRecord::keyOf(Field field) {
  // Indexed by the value of the enumerator, so these names must stand in the order of Field. A new
  // field also needs a case in fieldOf.
  static constexpr std::string_view kKeys[kFieldCount] = {"btype", "chuzhan", "color",  "exp", "id",
                                                          "jtype", "level",   "number", "star"};
  return kKeys[static_cast<std::size_t>(field)];
}

CardRecord CardRecord::fromJson(const Json& object) {
  CardRecord out;
  // Anything but an object gives an empty record. A member whose value is null still counts as
  // present, since operator[] marks it.
  if (!object.is_object()) return out;
  for (auto it = object.begin(); it != object.end(); ++it) out[it.key()] = it.value();
  return out;
}

Json CardRecord::toJson() const {
  Json out = Json::object();
  // Writes straight into the object's map, where emplace doesn't overwrite. operator[] sends known
  // names to the slots, so the two loops meet no common key from there.
  auto& members = out.get_ref<Json::object_t&>();
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    auto field = static_cast<Field>(i);
    if (has(field)) members.emplace(std::string(keyOf(field)), slot(field));
  }
  for (const auto& [key, value] : others_) members.emplace(key, value);
  return out;
}

const Json* CardRecord::find(std::string_view key) const {
  if (auto field = fieldOf(key)) return find(*field);
  auto it = others_.find(key);
  return it == others_.end() ? nullptr : &it->second;
}

Json* CardRecord::find(std::string_view key) {
  // as_const picks the const overload; without it this function would call itself endlessly.
  // Casting the const away is allowed because the record itself isn't const here.
  return const_cast<Json*>(std::as_const(*this).find(key));
}

// The strict way to read: a missing field throws, whereas operator[] would create it.
const Json& CardRecord::at(std::string_view key) const {
  if (const Json* v = find(key)) return *v;
  throw std::out_of_range("card record has no field " + std::string(key));
}

// Creates a missing field as null, so use find or at for a plain lookup, or the key will turn up
// in toJson.
Json& CardRecord::operator[](std::string_view key) {
  if (auto field = fieldOf(key)) return (*this)[*field];
  auto it = others_.find(key);
  if (it == others_.end()) it = others_.emplace(std::string(key), Json()).first;
  return it->second;
}

Json& CardRecord::operator[](Field field) {
  // The presence bit is set before the caller assigns anything, so merely reading through this
  // operator makes the field present.
  present_ = static_cast<std::uint16_t>(present_ | (1U << static_cast<unsigned>(field)));
  return slot(field);
}

bool CardRecord::erase(std::string_view key) {
  if (auto field = fieldOf(key)) return erase(*field);
  auto it = others_.find(key);
  if (it == others_.end()) return false;
  others_.erase(it);
  return true;
}

bool CardRecord::erase(Field field) {
  if (!has(field)) return false;
  present_ = static_cast<std::uint16_t>(present_ & ~(1U << static_cast<unsigned>(field)));
  // Resets the slot too, so that a later operator[] starts from null rather than from the erased
  // value.
  slot(field) = Json();
  return true;
}

std::optional<double> CardRecord::numberOf(const Json& value) {
  // Server records hand numbers over as numbers or as decimal texts.
  return config_util::toNumber(value);
}

bool CardRecord::operator==(const CardRecord& other) const {
  // Equal masks mean that both records have the same fields, so the loop needs to ask has on one
  // side alone.
  if (present_ != other.present_ || others_ != other.others_) return false;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    auto field = static_cast<Field>(i);
    if (has(field) && slot(field) != other.slot(field)) return false;
  }
  return true;
}

// --- Cards ---------------------------------------------------------------------------

double CCardBase::num(const char* field) const {
  // No record, no such field and an unreadable value all give 0, so callers can't tell these from
  // a real 0.
  if (!userData) return 0;
  const Json* v = userData->find(field);
  // Server records hand numbers over as numbers or as decimal texts.
  return v ? config_util::toNumber(*v).value_or(0) : 0;
}

double CCardBase::num(CardRecord::Field field) const {
  return userData ? userData->number(field).value_or(0) : 0;
}

int CCardBase::whole(const char* field) const {
  return asInt(num(field));
}

int CCardBase::whole(CardRecord::Field field) const {
  return asInt(num(field));
}

// --- CBingData -------------------------------------------------------------------------

void CBingData::init1(Record record) {
  // The card keeps the caller's record rather than a copy, so later changes to that record show in
  // figures computed on demand.
  userData = record ? std::move(record) : std::make_shared<CardRecord>();
  changeType(tableKey(*this, F::btype));
}

void CBingData::init1(const Json& record) {
  init1(std::make_shared<CardRecord>(CardRecord::fromJson(record)));
}

// Derives the fields that depend on the type, while the record's own btype stays as it is. The
// attack type, name and description are looked up before the first field is set, so a type refused
// there leaves the card unchanged.
void CBingData::changeType(int btype) {
  int color = tableKey(*this, F::color);
  int number = tableKey(*this, F::number);
  int attack = BAT[btype];
  std::string name = getBingName(btype, color, number);
  // The descriptions lie in blocks of kColorCount per type, with types and colours counted from 1:
  // type 2, colour 1 is entry kColorCount + 1.
  std::string desc = BDesc()[(btype - 1) * kColorCount + color];
  oType = btype;
  oAttackType = attack;
  sName = std::move(name);
  sDesc = std::move(desc);
  sAbbr = BABBR[btype];
  sAbbrU = BABBRU[btype];
  const std::string* s = BABBRS.find(btype);
  sAbbrS = s ? *s : "";
  // Empty means not yet looked up, so getArmatureFile fetches both names again for the new type.
  armatureFile_.clear();
  armatureNode_.clear();
}

// An unknown direction is stored all the same, with an empty dirW; the display sizes are then 0
// unless it is "u" or "d".
void CBingData::setDir(const std::string& d) {
  dir = d;
  const std::string* w = common_tools::DIRW.find(d);
  dirW = w ? *w : "";
}

double CBingData::getUpExp() const {
  return upExp(num(F::level), num(F::color), gradeTerm());
}
double CBingData::getCurrExp() const {
  return currExp(num(F::level), num(F::color), gradeTerm());
}
double CBingData::getSellPrice() const {
  // Colour 3, level 10, number 2 sells for 300 + 100 + 20 = 420.
  return num(F::color) * 100 + num(F::level) * 10 + num(F::number) * 10;
}
double CBingData::getLife() const {
  return lifeOf(getUpExp());
}
double CBingData::getAttack() const {
  return attackOf(getLife());
}
double CBingData::getPower() const {
  return getAttack() * 3 + getLife();
}
double CBingData::getMinPower() {
  // Worked out on the first call and kept, as the arguments are constants.
  if (!minPower_) minPower_ = bingPower(1, CLR.White, 0);
  return *minPower_;
}
double CBingData::getMaxPower() {
  if (!maxPower_) maxPower_ = bingPower(MAX_LV, CLR.Orange, MAX_NUMSTAR - 1);
  return *maxPower_;
}
double CBingData::getUpMoney() const {
  return upMoney(num(F::level), num(F::color), gradeTerm());
}

int CBingData::getUseLv() const {
  // Rows are colours and columns grades, both counted from 1. Colours 1 and 2 need level 1; from
  // colour 3 on, a grade adds 5 and a colour 15, so colour 4, grade 3 needs 35.
  static const int table[5][5] = {{1, 1, 1, 1, 1},
                                  {1, 1, 1, 1, 1},
                                  {10, 15, 20, 25, 30},
                                  {25, 30, 35, 40, 45},
                                  {40, 45, 50, 55, 60}};
  int color = getColor();
  int grade = getPinZhi();
  // Both checks must precede the lookup, since an index outside the plain array is undefined
  // behaviour.
  if (color < 1 || color > 5) notExist("color=" + std::to_string(color));
  if (grade < 1 || grade > 5) notExist("number=" + std::to_string(grade));
  return table[color - 1][grade - 1];
}

double CBingData::getDisplayWidth() const {
  // Type 2, colour 3 facing "u" looks for "TBW_2_3" and takes the general width when the table has
  // no such entry.
  std::string kc = std::to_string(whole(F::btype)) + "_" + std::to_string(getColor());
  if (dir == "u") return BFS["TBW_" + kc].value_or(static_cast<int>(BF.TopBingWidth));
  if (dir == "d") return BFS["BBW_" + kc].value_or(static_cast<int>(BF.BottomBingWidth));
  return 0;
}

double CBingData::getDisplayHeight() const {
  std::string kc = std::to_string(whole(F::btype)) + "_" + std::to_string(getColor());
  if (dir == "u") return BFS["TBH_" + kc].value_or(static_cast<int>(BF.TopBingHeight));
  if (dir == "d") return BFS["BBH_" + kc].value_or(static_cast<int>(BF.BottomBingHeight));
  return 0;
}

LevelUpPreview<CBingData> CBingData::calcLevelUpMoney(const std::vector<CardPtr>& cards,
                                                      int maxLevel) const {
  LevelUpPreview<CBingData> out;
  auto w = feed(*this, gradeTerm(), cards, maxLevel);
  // An empty list returns the preview as constructed, without a new card.
  if (!w) return out;
  out.price = w->price;
  out.overflow = w->overflow;
  out.card = CBingData::newInstance1(previewRecord(userData, *w));
  return out;
}

// The path getters from here to getAttackEffectFile store nothing and ask res_config again at each
// call, so they follow changes to the card.
std::string CBingData::getSmallFile() const {
  return res_config::getBingSmallFile(*this);
}
std::string CBingData::getBigFile() const {
  return res_config::getBingBigFile(*this);
}
std::string CBingData::getBattleIconFile() const {
  return res_config::getBingBattleIconFile(*this);
}
std::string CBingData::getBulletFile() const {
  return res_config::getBingBulletFile(*this);
}
std::string CBingData::getSmallNameFile() const {
  return res_config::getBingSmallNameFile(*this);
}
std::string CBingData::getBigNameFile() const {
  return res_config::getBingBigNameFile(*this);
}
std::string CBingData::getCardBorderFile() const {
  return res_config::getBingCardBorderFile(*this);
}
std::string CBingData::getCardBackFile() const {
  return res_config::getBingCardBackFile(*this);
}
std::string CBingData::getZhenXingBGFile() const {
  return res_config::getBingZhenXingFile(*this);
}
std::string CBingData::getStageFile() const {
  return res_config::getBingStageFile(*this);
}
std::string CBingData::getFlagFile() const {
  return res_config::getBingTypeFlagFile2(*this);
}
std::string CBingData::getAttackEffectFile() const {
  return res_config::getBingAttackEffectFile(*this);
}

std::string CBingData::getArmatureFile() {
  // File and node are filled together, and the file alone tells whether that has happened.
  if (armatureFile_.empty()) {
    armatureFile_ = res_config::getBingArmatureFile(*this);
    armatureNode_ = res_config::getBingArmatureNode(*this);
  }
  return armatureFile_;
}

std::string CBingData::getArmatureNode() {
  // Called for its side effect of filling armatureNode_; the returned file name isn't needed.
  getArmatureFile();
  return armatureNode_;
}

std::shared_ptr<engine::Armature> CBingData::createArmatureNode() {
  getArmatureFile();
  // The node is the file's stem, so the folder is what precedes it.
  return makeArmature({armatureNode_, "Armature/Bing/"});
}

// --- CJiangData ------------------------------------------------------------------------

void CJiangData::init1(Record record) {
  userData = record ? std::move(record) : std::make_shared<CardRecord>();
  int jtype = tableKey(*this, F::jtype);
  config = getJiangConfigByType(jtype);
  oType = jtype;
  oBType = config->oBType;
  // A sBSA without a matching text gives an empty sBSAT.
  config->sBSAT = res_config::getBSAT(config->sBSA).value_or("");
  // Must come last, because the star lookups use the oType set above.
  clearCache();
}

void CJiangData::init1(const Json& record) {
  init1(std::make_shared<CardRecord>(CardRecord::fromJson(record)));
}

// Reloads the star-dependent figures rather than emptying them, so it must run again after the
// star or the type changes. A negative, fractional or too large star throws before any figure is
// replaced.
void CJiangData::clearCache() {
  double star = num(F::star);
  if (star < 0 || star > MAX_NUMSTAR || star != std::floor(star))
    notExist("star=" + formatNumber(star));
  // One place serves all seven tables, so they must share the same layout by type and star.
  int place = starIndex(oType, asInt(star));
  rdLastRound = starAt(JLastRound(), place);
  rdColdRound = starAt(JColdRound(), place);
  rdLifeConsume = starAt(JLifeConsume(), place);
  rdScopeArg1 = starAt(JScopeArg1(), place);
  rdScopeArg2 = starAt(JScopeArg2(), place);
  rdSkillArg1 = starAt(JSkillArg1(), place);
  rdSkillArg2 = starAt(JSkillArg2(), place);
}

std::string CJiangData::getDescription() const {
  // Matches letters with optional digits in angle brackets. Static, so the pattern is compiled
  // once.
  static const std::regex placeholder("<([A-Za-z]+[0-9]*)>");
  const std::string& text = config->sDesc;
  std::string out;
  // Marks the end of the text already copied: each match first appends the plain text before it,
  // and the tail follows after the loop.
  auto last = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) {
    const std::smatch& m = *it;
    out.append(last, m[0].first);
    last = m[0].second;
    std::string name = m[1].str();
    std::optional<double> value;
    const StarValue* arg = nullptr;
    if (name == "PlusLife")
      value = getPlusLife();
    else if (name == "PlusAttack")
      value = getPlusAttack();
    else if (name == "ScopeArg1")
      arg = &rdScopeArg1;
    else if (name == "ScopeArg2")
      arg = &rdScopeArg2;
    else if (name == "SkillArg1")
      arg = &rdSkillArg1;
    else if (name == "SkillArg2")
      arg = &rdSkillArg2;
    // An empty list has no number to show, so its placeholder stays in the text. Signs are dropped
    // below: -15 is written as 15.
    if (arg && !arg->list().empty()) value = arg->number();
    // A name the card has no number for stays as written.
    out += value ? formatNumber(std::fabs(*value)) : m[0].str();
  }
  out.append(last, text.cend());
  return out;
}

double CJiangData::getUpExp() const {
  return upExp(num(F::level), num(F::color), gradeTerm());
}
double CJiangData::getCurrExp() const {
  return currExp(num(F::level), num(F::color), gradeTerm());
}
double CJiangData::getSellPrice() const {
  return num(F::color) * 100 + num(F::level) * 10 + num(F::star) * 10;
}
double CJiangData::getPlusLife() const {
  return lifeOf(getUpExp());
}
double CJiangData::getPlusAttack() const {
  return attackOf(getPlusLife());
}
double CJiangData::getPower() const {
  // The same steps as jiangPower but from the card's own figures; the star bonus multiplies the
  // whole sum before the final rounding.
  return std::ceil((getPlusAttack() * 3 + getPlusLife()) * (num(F::star) * 0.2 + 1));
}
double CJiangData::getMinPower() {
  if (!minPower_) minPower_ = jiangPower(1, CLR.White, 0);
  return *minPower_;
}
double CJiangData::getMaxPower() {
  // clearCache accepts stars up to and including MAX_NUMSTAR, hence no - 1 here as there is for
  // CBingData.
  if (!maxPower_) maxPower_ = jiangPower(MAX_LV, CLR.Orange, MAX_NUMSTAR);
  return *maxPower_;
}
double CJiangData::getUpMoney() const {
  return upMoney(num(F::level), num(F::color), gradeTerm());
}

LevelUpPreview<CJiangData> CJiangData::calcLevelUpMoney(const std::vector<CardPtr>& cards,
                                                        int maxLevel) const {
  LevelUpPreview<CJiangData> out;
  auto w = feed(*this, gradeTerm(), cards, maxLevel);
  if (!w) return out;
  out.price = w->price;
  out.overflow = w->overflow;
  // The new card is built over a copy of the record, so this card keeps its level and experience
  // until the real upgrade.
  out.card = CJiangData::newInstance1(previewRecord(userData, *w));
  return out;
}

std::shared_ptr<CJiangData> CJiangData::getNextStarInstance() const {
  auto copy = userData ? std::make_shared<CardRecord>(*userData) : std::make_shared<CardRecord>();
  // At MAX_NUMSTAR the result has the same star count as this card, since one more would be
  // refused by clearCache.
  int star = std::min(whole(F::star) + 1, MAX_NUMSTAR);
  (*copy)[F::star] = star;
  return CJiangData::newInstance1(copy);
}

std::string CJiangData::getBattleIconFile() const {
  return res_config::getJiangBattleIconFile(*this);
}
std::string CJiangData::getSmallFile() const {
  return res_config::getJiangSmallFile(*this);
}
std::string CJiangData::getBigFile() const {
  return res_config::getJiangBigFile(*this);
}
std::string CJiangData::getBattleBackFrameName() const {
  return res_config::getJiangBattleBackFrameName(*this);
}
std::string CJiangData::getBingFaBackFrameName() const {
  return res_config::getBingFaBackFrameName(*this);
}
// Gives the same text as getFlagFile, as both ask getBingTypeFlagFile.
std::string CJiangData::getBattleFlagFrameName() const {
  return res_config::getBingTypeFlagFile(*this);
}
std::string CJiangData::getFlagFile() const {
  return res_config::getBingTypeFlagFile(*this);
}
std::string CJiangData::getCardBorderFile() const {
  return res_config::getJiangCardBorderFile(*this);
}
std::string CJiangData::getCardBorderTopFile() const {
  return res_config::getJiangCardBorderTopFile(*this);
}
std::string CJiangData::getZhenXingBGFile() const {
  return res_config::getJiangZhenXingBGFile(*this);
}
std::string CJiangData::getStageFile() const {
  return res_config::getJiangStageFile(*this);
}
std::string CJiangData::getCardFlagSmallFile() const {
  return res_config::getJiangCardFlagSmallFile(*this);
}
std::string CJiangData::getSkillNameFile() const {
  return res_config::getJSkillNameFile(*this);
}
// This and the two getters below may give none, so callers must test the result before using it.
std::optional<ArmatureCfg> CJiangData::getArmatureYZFile() const {
  return res_config::getJiangArmatureYZ(*this);
}
std::optional<std::string> CJiangData::getShowAEFile() const {
  return res_config::getJiangShowEffectFile(*this);
}
std::optional<std::string> CJiangData::getFinishAEFile() const {
  return res_config::getJiangFinishEffectFile(*this);
}

std::string CJiangData::getSkillArmatureFile() {
  // Looked up on first use and kept; an empty file name means not yet looked up.
  if (skillFile_.empty()) {
    skillFile_ = res_config::getJSkillArmatureFile(*this);
    skillNode_ = res_config::getJSkillArmatureNode(*this);
  }
  return skillFile_;
}

std::string CJiangData::getSkillArmatureNode() {
  getSkillArmatureFile();
  return skillNode_;
}

std::shared_ptr<engine::Armature> CJiangData::createSkillArmatureNode() {
  // Fills skillNode_ before it is read on the next line.
  getSkillArmatureFile();
  return makeArmature({skillNode_, "Armature/Jiang/"});
}

std::shared_ptr<engine::Armature> CJiangData::createJBSNode() const {
  // Uses one fixed catalogue entry whatever the card, while createShowBackArmatureNode passes the
  // card on to find its entry.
  return makeArmature(res_config::ARMATURE["JiangBState"]);
}

std::shared_ptr<engine::Armature> CJiangData::createShowBackArmatureNode() const {
  return makeArmature(res_config::getShowJiangBackACfg(*this));
}

}  // namespace game_config
