#pragma once

// Soldier and general cards over their records. A record is the server's (or a
// static line-up's) JSON object, held by reference: every card over it sees a
// change written through any holder. The card numbers are computed in double
// precision term by term in the written order and rounded up only where the
// rule says, since the screens must show exactly what the server computes.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/common_tools.h"
#include "config/game_config.h"

namespace engine {
class Armature;
}

namespace game_config {

// A card record. The fields the card rules and the player model read are held
// in place, the others (a screen's `lock`, a roster's `InitCD`, a working
// general's `workInfo`, whatever else a server sends) as JSON beside them: a
// login brings 80 cards, and each of their numbers is read many times, so none
// of them is looked up by name. To everyone else it is the JSON object it
// stands for: a field is there or not and holds the value last written, and
// toJson() gives that object.
class CardRecord {
 public:
  // The fields held in place, in the key order of the object.
  enum class Field : std::uint8_t { btype, chuzhan, color, exp, id, jtype, level, number, star };
  static constexpr std::size_t kFieldCount = 9;
  // The field a key names; none for the other keys.
  static std::optional<Field> fieldOf(std::string_view key);
  static std::string_view keyOf(Field field);

  CardRecord() = default;
  // The members of an object; anything else gives an empty record (over which
  // no card can be made).
  static CardRecord fromJson(const Json& object);
  Json toJson() const;
  std::string dump() const { return toJson().dump(); }

  // The value of a field, as a JSON object's find: none when absent.
  const Json* find(std::string_view key) const;
  Json* find(std::string_view key);
  const Json* find(Field field) const { return has(field) ? &slot(field) : nullptr; }
  Json* find(Field field) { return has(field) ? &slot(field) : nullptr; }
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // The value of a field; std::out_of_range when absent.
  const Json& at(std::string_view key) const;
  // The value of a field, added as null when absent, as a JSON object's [].
  Json& operator[](std::string_view key);
  Json& operator[](Field field);
  // Removes a field; false when it was not there.
  bool erase(std::string_view key);
  bool erase(Field field);
  bool empty() const { return present_ == 0 && others_.empty(); }

  // The field as a number, numeric text read as one; none when absent or not
  // numeric. Whole numbers, what settled records hold, are read in place.
  std::optional<double> number(Field field) const {
    const Json* v = find(field);
    if (!v) return std::nullopt;
    if (v->is_number_unsigned()) return static_cast<double>(v->get<std::uint64_t>());
    if (v->is_number_integer()) return static_cast<double>(v->get<std::int64_t>());
    return numberOf(*v);
  }
  // The field as a whole number of T, read as common_tools::readWhole reads one.
  template <class T>
  std::optional<T> whole(Field field) const {
    const Json* v = find(field);
    if (!v) return std::nullopt;
    if (v->is_number_integer() && !v->is_number_unsigned()) {
      auto n = v->get<std::int64_t>();
      if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
        return std::nullopt;
      return static_cast<T>(n);
    }
    return common_tools::readWhole<T>(*v);
  }

  // Each field in key order; `keep(std::string_view key, Json& value)` may
  // change the value, and a field it answers false for is removed.
  template <class Keep>
  void filter(Keep&& keep) {
    // The fields held in place and the others, merged in key order.
    auto other = others_.begin();
    auto othersBefore = [&](const std::string_view* bound) {
      while (other != others_.end() && (!bound || other->first.compare(*bound) < 0)) {
        if (keep(std::string_view(other->first), other->second)) {
          ++other;
        } else {
          other = others_.erase(other);
        }
      }
    };
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      auto field = static_cast<Field>(i);
      if (!has(field)) continue;
      std::string_view key = keyOf(field);
      othersBefore(&key);
      if (!keep(key, slot(field))) erase(field);
    }
    othersBefore(nullptr);
  }

  bool operator==(const CardRecord& other) const;

 private:
  static std::optional<double> numberOf(const Json& value);
  bool has(Field field) const { return (present_ >> static_cast<unsigned>(field)) & 1U; }
  const Json& slot(Field field) const { return fields_[static_cast<std::size_t>(field)]; }
  Json& slot(Field field) { return fields_[static_cast<std::size_t>(field)]; }

  std::array<Json, kFieldCount> fields_;
  std::uint16_t present_ = 0;
  // Never holds a key of `Field`.
  std::map<std::string, Json, std::less<>> others_;
};

using Record = std::shared_ptr<CardRecord>;

class CBingData;
class CJiangData;

// What the feeding preview feeds: soldier and general cards, in the order picked.
class CCardBase {
 public:
  virtual ~CCardBase() = default;
  Record userData;

  // The record's field as a number (0 when absent or not a number).
  double num(const char* field) const;
  double num(CardRecord::Field field) const;
  // The same as a whole number; a value out of int's range reads as 0.
  int whole(const char* field) const;
  int whole(CardRecord::Field field) const;
  int getColor() const { return whole(CardRecord::Field::color); }
  int getLevel() const { return whole(CardRecord::Field::level); }
  virtual int getBJType() const = 0;
  virtual int getPinZhi() const = 0;
  virtual double getUpExp() const = 0;
  virtual double getCurrExp() const = 0;

 protected:
  // The grade term g of the formulas: grade - 1 for a soldier, stars for a general.
  virtual double gradeTerm() const = 0;
};
using CardPtr = std::shared_ptr<CCardBase>;

// The result of a feeding preview. `card` is empty (and `overflow` false) when
// nothing was fed.
template <class Card>
struct LevelUpPreview {
  double price = 0;
  std::shared_ptr<Card> card;
  bool overflow = false;
};

class CBingData : public common_tools::Class<CBingData>, public CCardBase {
 public:
  // A card over the record itself (not a copy).
  void init1(Record record);
  // A card over a new record holding the members of `record`.
  void init1(const Json& record);

  int oType = 0;        // the kind shown (differs from the record's only while disguised)
  int oAttackType = 0;  // BA of oType
  std::string sName;    // unit name · grade letter
  std::string sDesc;
  std::string sAbbr, sAbbrU, sAbbrS;
  std::string dir;   // "u" (upper, the opponent) or "d" (lower, the player); "" until setDir
  std::string dirW;  // "Up" / "Down"

  void changeType(int btype);
  void clearCache() {}
  void setDir(const std::string& dir);

  std::string getName() const { return sName; }
  std::string getSkillName() const { return ""; }
  std::string getDescription() const { return sDesc; }
  int getPinZhi() const override { return whole(CardRecord::Field::number); }
  int getBJType() const override { return BJT.bing; }
  double getUpExp() const override;
  double getCurrExp() const override;
  double getSellPrice() const;
  double getLife() const;
  double getAttack() const;
  double getDefense() const { return 0; }
  double getPower() const;
  double getMinPower();
  double getMaxPower();
  double getUpMoney() const;
  int getUseLv() const;
  double getDisplayWidth() const;
  double getDisplayHeight() const;
  LevelUpPreview<CBingData> calcLevelUpMoney(const std::vector<CardPtr>& cards, int maxLevel) const;

  // Asset names.
  std::string getSmallFile() const;
  std::string getBigFile() const;
  std::string getBattleIconFile() const;
  std::string getBulletFile() const;
  std::string getSmallNameFile() const;
  std::string getBigNameFile() const;
  std::string getCardBorderFile() const;
  std::string getCardBackFile() const;
  std::string getZhenXingBGFile() const;
  std::string getStageFile() const;
  std::string getFlagFile() const;
  std::string getAttackEffectFile() const;
  // The battle animation's file and armature name, worked out on first use and
  // kept until changeType.
  std::string getArmatureFile();
  std::string getArmatureNode();
  // A new skeletal animation of the kind, colour and facing.
  std::shared_ptr<engine::Armature> createArmatureNode();

 protected:
  double gradeTerm() const override { return num(CardRecord::Field::number) - 1; }

 private:
  std::string armatureFile_, armatureNode_;
  std::optional<double> minPower_, maxPower_;
};
using BingPtr = std::shared_ptr<CBingData>;

class CJiangData : public common_tools::Class<CJiangData>, public CCardBase {
 public:
  void init1(Record record);
  void init1(const Json& record);

  JiangRowPtr config;  // the shared catalogue row
  int oType = 0;       // jtype
  int oBType = 0;      // the soldier kind it leads
  // The skill's numbers at the card's star; callers may overwrite them on one
  // card, clearCache reloads them.
  StarValue rdLastRound, rdColdRound, rdLifeConsume, rdScopeArg1, rdScopeArg2, rdSkillArg1,
      rdSkillArg2;

  void clearCache();

  std::string getName() const { return config->sName; }
  std::string getSkillName() const { return config->sSkill; }
  std::string getDescription() const;
  int getPinZhi() const override { return whole(CardRecord::Field::star); }
  int getBJType() const override { return BJT.jiang; }
  double getUpExp() const override;
  double getCurrExp() const override;
  double getSellPrice() const;
  double getPlusLife() const;
  double getPlusAttack() const;
  double getPlusDefense() const { return 0; }
  double getLife() const { return getPlusLife(); }
  double getAttack() const { return getPlusAttack(); }
  double getPower() const;
  double getMinPower();
  double getMaxPower();
  double getUpMoney() const;
  LevelUpPreview<CJiangData> calcLevelUpMoney(const std::vector<CardPtr>& cards,
                                              int maxLevel) const;
  // A new card over a deep copy of the record with one star more (5 stays 5).
  std::shared_ptr<CJiangData> getNextStarInstance() const;

  // Asset names.
  std::string getBattleIconFile() const;
  std::string getSmallFile() const;
  std::string getBigFile() const;
  std::string getBattleBackFrameName() const;
  std::string getBingFaBackFrameName() const;
  std::string getBattleFlagFrameName() const;
  std::string getFlagFile() const;
  std::string getCardBorderFile() const;
  std::string getCardBorderTopFile() const;
  std::string getZhenXingBGFile() const;
  std::string getStageFile() const;
  std::string getCardFlagSmallFile() const;
  std::string getSkillNameFile() const;
  std::optional<ArmatureCfg> getArmatureYZFile() const;
  std::optional<std::string> getShowAEFile() const;
  std::optional<std::string> getFinishAEFile() const;
  std::string getSkillArmatureFile();
  std::string getSkillArmatureNode();
  std::shared_ptr<engine::Armature> createSkillArmatureNode();
  std::shared_ptr<engine::Armature> createJBSNode() const;
  std::shared_ptr<engine::Armature> createShowBackArmatureNode() const;

 protected:
  double gradeTerm() const override { return num(CardRecord::Field::star); }

 private:
  std::string skillFile_, skillNode_;
  std::optional<double> minPower_, maxPower_;
};
using JiangPtr = std::shared_ptr<CJiangData>;

// The number of a placeholder in its shortest form (at most 14 significant
// digits, whole numbers without a point).
std::string formatNumber(double value);

}  // namespace game_config
