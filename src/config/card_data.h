#pragma once

// Soldier and general cards over their records. A record is the server's (or a
// static line-up's) JSON object, held by reference: every card over it sees a
// change written through any holder. The card numbers are computed in double
// precision term by term in the written order and rounded up only where the
// rule says, since the screens must show exactly what the server computes.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/common_tools.h"
#include "config/game_config.h"

namespace engine {
class Armature;
}

namespace game_config {

using Record = std::shared_ptr<Json>;

class CBingData;
class CJiangData;

// What the feeding preview feeds: soldier and general cards, in the order picked.
class CCardBase {
 public:
  virtual ~CCardBase() = default;
  Record userData;

  // The record's field as a number (0 when absent or not a number).
  double num(const char* field) const;
  // The same as a whole number; a value out of int's range reads as 0.
  int whole(const char* field) const;
  int getColor() const { return whole("color"); }
  int getLevel() const { return whole("level"); }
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
  // A card over a new record holding a copy of `record`.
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
  int getPinZhi() const override { return whole("number"); }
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
  double gradeTerm() const override { return num("number") - 1; }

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
  int getPinZhi() const override { return whole("star"); }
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
  double gradeTerm() const override { return num("star"); }

 private:
  std::string skillFile_, skillNode_;
  std::optional<double> minPower_, maxPower_;
};
using JiangPtr = std::shared_ptr<CJiangData>;

// The number of a placeholder in its shortest form (at most 14 significant
// digits, whole numbers without a point).
std::string formatNumber(double value);

}  // namespace game_config
