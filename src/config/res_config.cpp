/*
 * Gives the game's screens the names of their pictures, sounds, fonts and animations, from
 * constant tables keyed by short names and from functions that build a name out of a card,
 * chapter, item or VIP level. The builders only join strings and do not check that a file exists;
 * where an input has no resource, they return an empty optional. Functions that need a general's
 * catalogue data go through row(), which throws when the card has none. The last part answers size
 * questions from asset_manifest.json, which is read once on first use; bindAssetSizes() forces
 * that read and then hands the lookup to the engine.
 */
#include "config/res_config.h"

#include <cmath>
#include <map>
#include <memory>

#include "config/catalog_loader.h"
#include "config/game_config.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace res_config {

using game_config::CBingData;
using game_config::CJiangData;

// The Back and Battle rows are the paths the screens were laid out against;
// the others follow one scheme per group.
const FrozenMap<std::string> RES{
    {"BackBlcx", "Image/Background/blcx.jpg"},
    {"BackChat", "Image/Background/back_chat.png"},
    {"BackDefault", "Image/Background/defaultBG.jpg"},
    {"BackFullTips", "Image/Background/fulltips.png"},
    {"BackHall", "Image/Background/hall_bg.jpg"},
    {"BackHallCJ", "Image/Background/hall_bg_cj.jpg"},
    {"BackHallQRJ", "Image/Background/hall_bg_qrj.jpg"},
    {"BackHecheng", "Image/Background/hecheng.jpg"},
    {"BackHuodong", "Image/Background/huodong.jpg"},
    {"BackHuoyue", "Image/Background/huoyue.jpg"},
    {"BackList", "Image/Background/list_bg.png"},
    {"BackMail", "Image/Background/mail_bg.png"},
    {"BackNewBieBg", "Image/Background/newbie_bg.jpg"},
    {"BackNotice", "Image/Background/notice.png"},
    {"BackPanel1", "Image/Background/panel1.png"},
    {"BackPanel2", "Image/Background/panel2.png"},
    {"BackPanel3", "Image/Background/panel3.png"},
    {"BackPanel4", "Image/Background/panel4.png"},
    {"BackPanel5", "Image/Background/panel5.png"},
    {"BackSgml", "Image/Background/sgml.jpg"},
    {"BackSmsd", "Image/Background/smsd.jpg"},
    {"BackStore", "Image/Background/store.png"},
    {"BackStore1", "Image/Background/store1.png"},
    {"BackStore2", "Image/Background/store2.png"},
    {"BackYingzhang", "Image/Background/yingzhang.png"},
    {"BackYingzhang1", "Image/Background/yingzhang1.png"},
    {"BackZhengba", "Image/Background/zhengba.jpg"},
    {"BackZhengzhan", "Image/Background/zhengzhan.jpg"},
    {"BackZhenxing", "Image/Background/zhenxing.jpg"},
    {"BackZl", "Image/Background/zl.jpg"},
    {"BattleAF0Down", "Image/Battle/af_0_down.png"},
    {"BattleAF0Up", "Image/Battle/af_0_up.png"},
    {"BattleAF1Down", "Image/Battle/af_1_down.png"},
    {"BattleAF1Up", "Image/Battle/af_1_up.png"},
    {"BattleAF2Down", "Image/Battle/af_2_down.png"},
    {"BattleAF2Up", "Image/Battle/af_2_up.png"},
    {"BattleAF3Down", "Image/Battle/af_3_down.png"},
    {"BattleAF3Up", "Image/Battle/af_3_up.png"},
    {"BattleBingBack", "Image/Battle/b_back.png"},
    {"BattleBloodstain", "Image/Battle/blood.png"},
    {"BattleMoraleBG", "Image/Battle/morale_bg.png"},
    {"BattleMoraleFT", "Image/Battle/morale_ft.png"},
    {"BattleMoraleFTJingYing", "Image/Battle/morale_ft_jy.png"},
    {"BattleStraightKill", "Image/Battle/straight_kill.png"},
    {"BingLifeBack", "Image/Battle/bing_life_back.png"},
    {"BingLifeHigh", "Image/Battle/bing_life_high.png"},
    {"BingLifeLow", "Image/Battle/bing_life_low.png"},
    {"BingLifeMid", "Image/Battle/bing_life_mid.png"},
    {"BlcxKillCount", "Image/Blcx/killcount.png"},
    {"BlcxTurnCount", "Image/Blcx/turncount.png"},
    {"BorderBarrier", "Image/Border/barrier.png"},
    {"BorderBarrierBoss", "Image/Border/barrierboss.png"},
    {"BorderBarrierBossSel", "Image/Border/barrierbosssel.png"},
    {"BorderBarrierLock", "Image/Border/barrierlock.png"},
    {"BorderBarrierSel", "Image/Border/barriersel.png"},
    {"BorderChapter", "Image/Border/chapter.png"},
    {"BorderChapterSel", "Image/Border/chaptersel.png"},
    {"BorderDefault", "Image/Border/default.png"},
    {"BorderDefaultSel", "Image/Border/defaultsel.png"},
    {"BorderMail", "Image/Border/mail.png"},
    {"BorderMailSel", "Image/Border/mailsel.png"},
    {"BorderPay", "Image/Border/pay.png"},
    {"BorderPaySel", "Image/Border/paysel.png"},
    {"BorderSrv", "Image/Border/srv.png"},
    {"BorderSrvSel", "Image/Border/srvsel.png"},
    {"BorderUser", "Image/Border/user.png"},
    {"BtnBY", "Image/Button/by.png"},
    {"BtnBYT", "Image/Button/by_t.png"},
    {"BtnBuy", "Image/Button/buy.png"},
    {"BtnBuyT", "Image/Button/buy_t.png"},
    {"BtnCZ", "Image/Button/cz.png"},
    {"BtnCZT", "Image/Button/cz_t.png"},
    {"BtnChongshi", "Image/Button/chongshi.png"},
    {"BtnChongshiT", "Image/Button/chongshi_t.png"},
    {"BtnClose", "Image/Button/close.png"},
    {"BtnCloseT", "Image/Button/close_t.png"},
    {"BtnDH", "Image/Button/dh.png"},
    {"BtnDHT", "Image/Button/dh_t.png"},
    {"BtnGetJiang", "Image/Button/getjiang.png"},
    {"BtnGetJiangT", "Image/Button/getjiang_t.png"},
    {"BtnHC", "Image/Button/hc.png"},
    {"BtnHCT", "Image/Button/hc_t.png"},
    {"BtnMB", "Image/Button/mb.png"},
    {"BtnMBT", "Image/Button/mb_t.png"},
    {"BtnOK", "Image/Button/ok.png"},
    {"BtnOKT", "Image/Button/ok_t.png"},
    {"BtnQW", "Image/Button/qw.png"},
    {"BtnQWT", "Image/Button/qw_t.png"},
    {"BtnQX", "Image/Button/qx.png"},
    {"BtnQXT", "Image/Button/qx_t.png"},
    {"BtnSD", "Image/Button/sd.png"},
    {"BtnSDD", "Image/Button/sd_d.png"},
    {"BtnSDT", "Image/Button/sd_t.png"},
    {"BtnTJ", "Image/Button/tj.png"},
    {"BtnTJT", "Image/Button/tj_t.png"},
    {"BtnUSE", "Image/Button/use.png"},
    {"BtnUSET", "Image/Button/use_t.png"},
    {"BtnVip", "Image/Button/vip.png"},
    {"BtnVipT", "Image/Button/vip_t.png"},
    {"BtnZX", "Image/Button/zx.png"},
    {"BtnZXT", "Image/Button/zx_t.png"},
    {"CardAtt", "card_att.png"},
    {"CardBlood", "card_blood.png"},
    {"CardChuzhan", "card_chuzhan.png"},
    {"CardExp", "card_exp.png"},
    {"CardLV", "card_lv.png"},
    {"CardStar", "card_star.png"},
    {"CardStarBg", "card_starbg.png"},
    {"CardTongban", "card_tongban.png"},
    {"ComArrow", "Image/Common/arrow.png"},
    {"ComBarB", "Image/Common/barb.png"},
    {"ComBarT", "Image/Common/bart.png"},
    {"ComBuff1", "Image/Common/buff1.png"},
    {"ComBuff4", "Image/Common/buff4.png"},
    {"ComBuffJiuguan", "Image/Common/buffjiuguan.png"},
    {"ComCardRes", "Image/Common/UIRes.png"},
    {"ComCheck", "Image/Common/check.png"},
    {"ComCheckS", "Image/Common/checks.png"},
    {"ComDTaskTitle", "Image/Common/dtasktitle.png"},
    {"ComDefaultFace", "Image/Common/defaultface.png"},
    {"ComDefaultFaceSmall", "Image/Common/defaultfacesmall.png"},
    {"ComDefaultFaceSmall2", "Image/Common/defaultfacesmall2.png"},
    {"ComDefaultProp", "Image/Common/defaultprop.png"},
    {"ComDialog", "Image/Common/dialog.png"},
    {"ComFenge", "Image/Common/fenge.png"},
    {"ComFingerDown", "Image/Common/fingerdown.png"},
    {"ComFingerUp", "Image/Common/fingerup.png"},
    {"ComGift", "com_gift.png"},
    {"ComGiftBorder", "Image/Common/giftborder.png"},
    {"ComGuanzhu", "Image/Common/guanzhu.png"},
    {"ComHotelMV", "Image/Common/hotelmv.png"},
    {"ComHuiChe", "Image/Common/huiche.png"},
    {"ComImgAdd", "Image/Common/imgadd.png"},
    {"ComImgBaoman", "Image/Common/imgbaoman.png"},
    {"ComImgJiangli", "Image/Common/imgjiangli.png"},
    {"ComImgNewSrv", "Image/Common/imgnewsrv.png"},
    {"ComImgYuan", "Image/Common/imgyuan.png"},
    {"ComImgYuanBao", "Image/Common/imgyuanbao.png"},
    {"ComInput", "Image/Common/input.png"},
    {"ComIsBoss", "Image/Common/isboss.png"},
    {"ComItemCell", "Image/Common/itemcell.png"},
    {"ComItemCellBlcx", "Image/Common/itemcellblcx.png"},
    {"ComItemCellS", "Image/Common/itemcells.png"},
    {"ComItemCellSel", "Image/Common/itemcellsel.png"},
    {"ComItemHot", "Image/Common/itemhot.png"},
    {"ComItemNew", "Image/Common/itemnew.png"},
    {"ComJiangCardDefault", "Image/Common/jiangcarddefault.png"},
    {"ComJifen", "Image/Common/jifen.png"},
    {"ComJiuguan", "Image/Common/jiuguan.png"},
    {"ComKeyilingqu", "Image/Common/keyilingqu.png"},
    {"ComLeiji", "Image/Common/leiji.png"},
    {"ComListItem", "Image/Common/listitem.png"},
    {"ComListItemSel", "Image/Common/listitemsel.png"},
    {"ComLock", "Image/Common/lock.png"},
    {"ComLoginInfo", "Image/Common/logininfo.png"},
    {"ComMTaskTitle", "Image/Common/mtasktitle.png"},
    {"ComMailLogo", "Image/Common/maillogo.png"},
    {"ComMailNormal", "Image/Common/mailnormal.png"},
    {"ComNPC", "Image/Common/npc.png"},
    {"ComNewBie", "Image/Common/newbie.png"},
    {"ComNotBoss", "Image/Common/notboss.png"},
    {"ComPVPLose", "Image/Common/pvplose.png"},
    {"ComPaiming", "Image/Common/paiming.png"},
    {"ComPaiqian", "Image/Common/paiqian.png"},
    {"ComPay3bei", "Image/Common/pay3bei.png"},
    {"ComPvPWin", "Image/Common/pvpwin.png"},
    {"ComRWJS", "Image/Common/rwjs.png"},
    {"ComRedPoint", "Image/Common/redpoint.png"},
    {"ComShijianweidao", "Image/Common/shijianweidao.png"},
    {"ComShouqing", "Image/Common/shouqing.png"},
    {"ComSign", "Image/Common/sign.png"},
    {"ComTiao", "Image/Common/tiao.png"},
    {"ComTips", "Image/Common/tips.png"},
    {"ComTipsSystem", "Image/Common/tipssystem.png"},
    {"ComTongban", "Image/Common/tongban.png"},
    {"ComUnloadCard", "Image/Common/unloadcard.png"},
    {"ComUserShow1", "Image/Common/usershow1.png"},
    {"ComUserShow2", "Image/Common/usershow2.png"},
    {"ComUserShow3", "Image/Common/usershow3.png"},
    {"ComWeishangbang", "Image/Common/weishangbang.png"},
    {"ComYilingqu", "Image/Common/yilingqu.png"},
    {"ComYuan", "Image/Common/yuan.png"},
    {"ComYuanbao", "Image/Common/yuanbao.png"},
    {"ComYuanbao2", "Image/Common/yuanbao2.png"},
    {"ComYuanbao3", "Image/Common/yuanbao3.png"},
    {"ComZXListItem", "Image/Common/zxlistitem.png"},
    {"ComZXListItemSel", "Image/Common/zxlistitemsel.png"},
    {"ComZhandouli", "Image/Common/zhandouli.png"},
    {"JiangAreaBack", "Image/Battle/jiang_areaback.png"},
    {"JiangFrameBack", "Image/Battle/jiang_frameback.png"},
    {"JiangLifeBG", "Image/Battle/jiang_lifebg.png"},
    {"JiangLifeFT", "Image/Battle/jiang_lifeft.png"},
    {"MusicHome", "Audio/Music/home.mp3"},
    {"MusicWin", "Audio/Music/win.mp3"},
    {"MusicLose", "Audio/Music/lose.mp3"},
    {"MusicClick", "Audio/Effect/click.mp3"},
    {"MusicHecheng", "Audio/Effect/hecheng.mp3"},
    {"MusicJShow", "Audio/Effect/jshow.mp3"},
    {"MusicJinjie", "Audio/Effect/jinjie.mp3"},
    {"MusicLevelUp", "Audio/Effect/levelup.mp3"},
    {"MusicQianghua", "Audio/Effect/qianghua.mp3"},
    {"MusicTurn", "Audio/Effect/turn.mp3"},
    {"TitlMail", "Image/Title/mail.png"},
    {"TitleBLCX", "Image/Title/blcx.png"},
    {"TitleBag", "Image/Title/bag.png"},
    {"TitleChat", "Image/Title/chat.png"},
    {"TitleDuihuan", "Image/Title/duihuan.png"},
    {"TitleHd", "Image/Title/hd.png"},
    {"TitleHotel", "Image/Title/hotel.png"},
    {"TitleHuoyue", "Image/Title/huoyue.png"},
    {"TitleJFC", "Image/Title/jfc.png"},
    {"TitlePMZ", "Image/Title/pmz.png"},
    {"TitleSGML", "Image/Title/sgml.png"},
    {"TitleSMSD", "Image/Title/smsd.png"},
    {"TitleSign", "Image/Title/sign.png"},
    {"TitleStore", "Image/Title/store.png"},
    {"TitleTask", "Image/Title/task.png"},
    {"TitleTent", "Image/Title/tent.png"},
    {"TitleZL", "Image/Title/zl.png"},
    {"TitleZhanyi", "Image/Title/zhanyi.png"},
    {"TitleZhengba", "Image/Title/zhengba.png"},
    {"TitleZhengzhan", "Image/Title/zhengzhan.png"},
};

const FrozenMap<std::string> FONT{
    {"DH", "Font/ow.ttf"},           {"JZ", "Font/ls.ttf"},           {"BaoJi", "Font/baoji.fnt"},
    {"DiaoXie", "Font/diaoxu.fnt"},  {"HuiXie", "Font/huixu.fnt"},    {"LianJi", "Font/lianji.fnt"},
    {"XiaoGuo", "Font/xiaoguo.fnt"}, {"YelNum", "Font/yelnum.fnt"},   {"LvNum", "Font/lvnum.fnt"},
    {"Number", "Font/number.fnt"},   {"RedNum", "Font/rednum.fnt"},   {"Green", "Font/green.fnt"},
    {"Tongban", "Font/tongban.fnt"}, {"Yuanbao", "Font/yuanbao.fnt"},
};

// Each colour is three channels in red, green, blue order, from 0 to 255, with no alpha given
// here.
const FrozenMap<Color> COLOR{
    {"white", {255, 255, 255}},   {"brown", {96, 60, 31}},     {"orange", {255, 153, 0}},
    {"orange2", {251, 174, 102}}, {"yellow", {255, 255, 102}}, {"yellow2", {255, 245, 92}},
    {"red", {220, 20, 60}},       {"red2", {153, 31, 0}},      {"green", {156, 235, 90}},
    {"green2", {22, 65, 38}},     {"huibai", {238, 225, 199}}, {"yuanbao", {255, 204, 0}},
    {"zhezhao", {20, 20, 20}},
};

// The two rows are different kinds of file, a texture and a .plist, so they cannot be loaded the
// same way.
const FrozenMap<std::string> PARTICLE{
    {"CommonTexture", "Particle/Battle/circle.png"},
    {"PBingFrame", "Particle/Battle/bing_frame.plist"},
};

namespace {
// kUI and kBattle end in a slash, like the folders written out in full in the table, so that a
// folder and a node name can be joined directly.
const char* const kUI = "Armature/UI/";
const char* const kBattle = "Armature/Battle/";
// Returns a list rather than filling the map in place, because a FrozenMap is built from its
// entries in one go and the numbered BattleBack rows come from a loop.
std::vector<FrozenMap<ArmatureCfg>::Entry> armatureEntries() {
  // Each row is a key, then the node name and its folder. Neither can be worked out from the key:
  // ZDKS is node uizdks2 and lies under kBattle, while the other nodes starting with "ui" lie
  // under kUI.
  std::vector<FrozenMap<ArmatureCfg>::Entry> e{
      {"BingZengYi", {"bz", "Armature/Bing/"}},
      {"BingJianYi", {"bj", "Armature/Bing/"}},
      {"JiangBState", {"j_bstate", "Armature/Jiang/"}},
      {"JSkillCD", {"bt_skillcd", kBattle}},
      {"MeBeingAttack", {"bt_f2end", kBattle}},
      {"SlowMotionBack", {"sdx", kBattle}},
      {"Power", {"uizdl", kUI}},
      {"ZhengBaVS", {"uizbvs", kUI}},
      {"ZhengBaSD", {"uizbsd", kUI}},
      {"ZhanDouSL", {"uizdsl", kUI}},
      {"ZhanDouSB", {"uizdsb", kUI}},
      {"SignGetSign", {"uiqdqd", kUI}},
      {"SignGetPack", {"uiqdlq", kUI}},
      {"Loading", {"uild", kUI}},
      {"Jinjie", {"uijj", kUI}},
      {"Shengji", {"uisj", kUI}},
      {"Jianxue", {"jianxue2", kUI}},
      {"ZLBozhong", {"zlbz", kUI}},
      {"ZLGuocheng", {"zlgc", kUI}},
      {"ZLShouhuo", {"zlsh", kUI}},
      {"ZDKS", {"uizdks2", kBattle}},
      {"ARROWLIGHT", {"arrow_light", kUI}},
      {"HCWJ", {"uihcwj", kUI}},
      {"PVPS", {"uizbs", kUI}},
      {"PVPF", {"uizbf", kUI}},
      {"SMSDSQ", {"uisq", kUI}},
      {"RWJS", {"uirwjs", kUI}},
      {"HuiHeTip", {"sfhh", kBattle}},
      {"LevelUp", {"uizgsj", kUI}},
      {"CardQuan4", {"kpsg_Purple", kUI}},
      {"CardQuan5", {"kpsg_Orange", kUI}},
      {"Huaban", {"qrj", kUI}},
      {"Chunjie", {"cj", kUI}},
      {"Shouchon", {"sc3b", kUI}},
      {"ZhandouXJ", {"uizdxj", kUI}},
      {"Light", {"light", kUI}},
      {"SBLQ", {"lq", kUI}},
  };
  // Adds BattleBack1 to BattleBack9, so n = 3 gives the key "BattleBack3" with node "03". The
  // fixed "0" pads one digit only; n = 10 would give "010", so a tenth chapter needs different
  // padding as well as a higher limit.
  for (int n = 1; n <= 9; ++n)
    e.push_back(
        {"BattleBack" + std::to_string(n), {"0" + std::to_string(n), "Armature/BattleBack/"}});
  return e;
}
}  // namespace

// Filled during static initialisation, so initialisers of globals in other source files cannot
// rely on it being ready. Code that runs after main() starts can.
const FrozenMap<ArmatureCfg> ARMATURE(armatureEntries());

// The first letter carries meaning: getBSAArmatureConfig() and getBSAT() sort marks by Z or J
// alone. A new mark must start with one of the two, or both functions return nothing for it.
const std::vector<std::string> BSA{
    "ZJiaGong",  "ZJiaXue",  "ZJiaFang", "ZJianShang", "ZXiXue",    "ZLianSuo",
    "ZFanJi",    "ZZhanSha", "ZBaoJi",   "ZShanBi",    "ZShanDian", "ZZhunXin",
    "JJianGong", "JJianXue", "JChenMo",  "JShuFu",     "JShiMing",  "JYouTong",
    "JShao",     "JYun",     "JDu",      "JBing",      "JLeiZhen",  "JJiu",
};

// None of these starts with Z or J, so passing one to getBSAArmatureConfig() or getBSAT() yields
// an empty optional.
const std::vector<std::string> JBS{"Huo", "Lei", "Du", "Xin", "Dao", "Tao"};

namespace {

// Gives the card's colour as plain decimal digits, the form used inside file names: colour 4
// becomes "4", without padding.
std::string c(const game_config::CCardBase& card) {
  return std::to_string(card.getColor());
}

// Every read of a general's catalogue fields in this file passes through here, so a card with no
// config raises a logic_error instead of dereferencing null. The result refers to the catalogue
// row itself, not to a copy, and must not outlive it.
const game_config::JiangRow& row(const CJiangData& j) {
  if (!j.config) throw std::logic_error("a general card without its catalogue row");
  return *j.config;
}

}  // namespace

// --- Soldier cards ---------------------------------------------------------------

std::string getBingSmallFile(const CBingData& b) {
  // The colour follows the abbreviation with no separator: sAbbr "ab" and colour 2 give
  // "Image/Bing/ab2_1.png". The suffix _1 marks the small picture and _2 the big one.
  return "Image/Bing/" + b.sAbbr + c(b) + "_1.png";
}
std::string getBingBigFile(const CBingData& b) {
  return "Image/Bing/" + b.sAbbr + c(b) + "_2.png";
}
std::string getBingBattleIconFile(const CBingData& b) {
  // No colour here, so cards that share an abbreviation share one battle icon.
  return "Image/Bing/" + b.sAbbr + ".png";
}
std::string getBingBulletFile(const CBingData& b) {
  // Varies with the direction the soldier faces but not with colour.
  return "Image/Bing/" + b.sAbbr + "_bullet_" + b.dir + ".png";
}
std::string getBingSmallNameFile(const CBingData& b) {
  // Unlike the card pictures, the name pictures put an underscore before the colour: "ab" and 2
  // give "ab_2.png", in a Small or Big folder.
  return "Image/Bing/Name/Small/" + b.sAbbr + "_" + c(b) + ".png";
}
std::string getBingBigNameFile(const CBingData& b) {
  return "Image/Bing/Name/Big/" + b.sAbbr + "_" + c(b) + ".png";
}
std::string getBingCardBorderFile(const CBingData& b) {
  // A bare name with no folder, as in the Card rows of RES. The border name has no underscore
  // before the colour, while the back name below has one.
  return "bing_border" + c(b) + ".png";
}
std::string getBingCardBackFile(const CBingData& b) {
  return "bing_back_" + c(b) + ".png";
}
std::string getBingZhenXingFile(const CBingData& b) {
  // getJiangZhenXingBGFile() builds the same name, so soldiers and generals of one colour share
  // this picture, and replacing it changes both.
  return "zxbg" + c(b) + ".png";
}
std::string getBingStageFile(const CBingData& b) {
  // Shared with generals as well: getJiangStageFile() returns the same path for the same colour.
  return "Image/Background/bingjiang_stage_" + c(b) + ".png";
}
std::string getBingTypeFlagFile2(const CBingData& b) {
  // BABBR must have an entry for the card's oType, as the index is not checked here.
  // getBingTypeFlagFile() builds the same kind of name for a general, from the oBType in its
  // catalogue row.
  return game_config::BABBR[b.oType] + "_" + c(b) + ".png";
}
std::string getBingArmatureFile(const CBingData& b) {
  // Uses sAbbrS, not the sAbbr of the pictures. With sAbbrS "a", colour 2 and dir "x" the file is
  // "Armature/Bing/a2x.ExportJson".
  return "Armature/Bing/" + b.sAbbrS + c(b) + b.dir + ".ExportJson";
}
std::string getBingArmatureNode(const CBingData& b) {
  // This is the file name from getBingArmatureFile() without folder and extension, "a2x" in the
  // same example. The two expressions have to change together, or the node asked for will no
  // longer match the file loaded.
  return b.sAbbrS + c(b) + b.dir;
}
std::string getBingAttackEffectFile(const CBingData& b) {
  // Depends on the abbreviation only, so every colour and direction of a soldier type has the same
  // attack sound.
  return "Audio/Effect/attack_" + b.sAbbr + ".mp3";
}

// --- General cards ---------------------------------------------------------------

std::string getJiangBattleIconFile(const CJiangData& j) {
  // Throws for a card without a catalogue row. Code that holds a row but no card can call
  // getJiangBattleIconFileC() directly.
  return getJiangBattleIconFileC(row(j));
}
std::string getJiangBattleIconFileC(const game_config::JiangRow& r) {
  return "Image/Jiang/" + r.sAbbr + ".png";
}
std::string getJiangSmallFile(const CJiangData& j) {
  // Generals' pictures carry no colour in the name, unlike getBingSmallFile(), since the
  // abbreviation from the catalogue row is enough to pick one.
  return "Image/Jiang/" + row(j).sAbbr + "_1.png";
}
std::string getJiangBigFile(const CJiangData& j) {
  return "Image/Jiang/" + row(j).sAbbr + "_2.png";
}
std::string getJiangBattleBackFrameName(const CJiangData& j) {
  // Needs the colour alone and does not go through row(), as do the border, stage and flag names
  // below.
  return "j_back_" + c(j) + ".png";
}
std::string getBingFaBackFrameName(const CJiangData&) {
  // One frame serves all generals. The unnamed parameter keeps the call in line with its
  // neighbours.
  return "bf_bg.png";
}
std::string getBingTypeFlagFile(const CJiangData& j) {
  return game_config::BABBR[row(j).oBType] + "_" + c(j) + ".png";
}
std::string getJiangCardBorderFile(const CJiangData& j) {
  // Goes with the _top picture below: colour 3 gives "jiang_border3.png" and
  // "jiang_border3_top.png".
  return "jiang_border" + c(j) + ".png";
}
std::string getJiangCardBorderTopFile(const CJiangData& j) {
  return "jiang_border" + c(j) + "_top.png";
}
std::string getJiangZhenXingBGFile(const CJiangData& j) {
  return "zxbg" + c(j) + ".png";
}
std::string getJiangStageFile(const CJiangData& j) {
  return "Image/Background/bingjiang_stage_" + c(j) + ".png";
}
std::string getJiangCardFlagSmallFile(const CJiangData& j) {
  return "Image/Common/jiang_flag" + c(j) + "_small.png";
}
std::string getJSkillNameFile(const CJiangData& j) {
  // The name picture is found by sSName, whereas the skill's animation goes by sSAbbr, so the two
  // file names need not resemble each other.
  return "Image/JSkillName/" + row(j).sSName + ".png";
}
std::string getJSkillArmatureFile(const CJiangData& j) {
  return "Armature/Jiang/" + row(j).sSAbbr + ".ExportJson";
}
std::string getJSkillArmatureNode(const CJiangData& j) {
  // Equals the base name of the file in getJSkillArmatureFile(), so both must keep using the same
  // field.
  return row(j).sSAbbr;
}

std::optional<ArmatureCfg> getJiangArmatureYZ(const CJiangData& j) {
  // Only three colours have this animation, and the rest get an empty optional the caller must
  // test. Blue has one node for all generals and returns before row() is called, so a blue card
  // without a catalogue row still works; a purple or orange one throws.
  int color = j.getColor();
  if (color == game_config::CLR.Blue) return ArmatureCfg{"uiwj_b", "Armature/Jiang/"};
  // The colour and troop type are joined without a separator: if CLRS gives "p" and BABBRS gives
  // "q", the node is "uiwj_pq". Note that this uses BABBRS, while getShowJiangBackACfg() uses
  // BABBR.
  if (color == game_config::CLR.Purple || color == game_config::CLR.Orange)
    return ArmatureCfg{"uiwj_" + game_config::CLRS[color] + game_config::BABBRS[row(j).oBType],
                       "Armature/Jiang/"};
  return std::nullopt;
}

ArmatureCfg getShowJiangBackACfg(const CJiangData& j) {
  // Every colour gets a result here, so CLRS must have an entry for each colour a general can
  // have.
  int color = j.getColor();
  std::string node = "sjbk_" + game_config::CLRS[color];
  // Purple and orange have one backdrop per troop type, so an underscore and the BABBR text are
  // added, as in "sjbk_p_q". Other colours stop at "sjbk_" plus the colour and never read the
  // catalogue row.
  if (color == game_config::CLR.Purple || color == game_config::CLR.Orange)
    node += "_" + game_config::BABBR[row(j).oBType];
  return {node, "Armature/Battle/"};
}

std::optional<std::string> getJiangShowEffectFile(const CJiangData& j) {
  // An empty name in the row means the general has no such sound. Returning nothing keeps callers
  // from asking for "Audio/Effect/.mp3".
  const std::string& name = row(j).sSEShow;
  if (name.empty()) return std::nullopt;
  return "Audio/Effect/" + name + ".mp3";
}

std::optional<std::string> getJiangFinishEffectFile(const CJiangData& j) {
  // Same rule as for the show sound, but the fields are separate, so a general may have one sound
  // and not the other.
  const std::string& name = row(j).sSEFinish;
  if (name.empty()) return std::nullopt;
  return "Audio/Effect/" + name + ".mp3";
}

// --- Chapters and stages -------------------------------------------------------------

std::string getChapterListBgFile(int n) {
  // The number is used as given in these four builders, without a range check. The plain name is
  // the open chapter's picture and _1 the locked one.
  return "Image/Chapter/" + std::to_string(n) + ".png";
}
std::string getChapterListBgFileLock(int n) {
  return "Image/Chapter/" + std::to_string(n) + "_1.png";
}
std::string getChapterBackGroundNormal(int n) {
  // The letter after "lb" picks the difficulty, n for normal and h for hard; chapter 2 gives
  // lbn_2.jpg and lbh_2.jpg.
  return "Image/Chapter/lbn_" + std::to_string(n) + ".jpg";
}
std::string getChapterBackGroundHard(int n) {
  return "Image/Chapter/lbh_" + std::to_string(n) + ".jpg";
}

std::pair<std::string, ArmatureCfg> getBarrierBattleBackFile(int nChapter) {
  // Picture and animation are chosen by the same number so that they belong together. ARMATURE has
  // BattleBack rows for 1 to 9 only, so nChapter must lie in that range.
  return {"Image/Chapter/bb_" + std::to_string(nChapter) + ".jpg",
          ARMATURE["BattleBack" + std::to_string(nChapter)]};
}

std::pair<std::string, ArmatureCfg> getFirstBBBFile() {
  return getBarrierBattleBackFile(1);
}

std::optional<std::pair<std::string, ArmatureCfg>> randomGetBBBFile(
    std::string_view exclude, std::optional<double> maxChapter) {
  // Without a maximum, every chapter may be drawn.
  double bound = maxChapter.value_or(CHAPTER_COUNT);
  // Written as a negated comparison because NaN fails every comparison and would slip past "bound
  // < 1". Values such as 0 or 0.9 also stop here; their whole part is 0, which would leave no
  // chapter to draw from.
  if (!(bound >= 1)) return std::nullopt;  // also refuses NaN
  // A fractional bound draws over its whole part; a bound past the last chapter
  // (a bad progress value) draws over the chapters that exist.
  auto count = static_cast<std::int64_t>(std::floor(std::min<double>(bound, CHAPTER_COUNT)));
  // With a bound of 3.7, count is 3 and the draw covers chapters 1 to 3. CHAPTER_COUNT must not
  // exceed the nine BattleBack rows, or the lookup at the end would ask for a key that ARMATURE
  // lacks.
  auto n = common_tools::randomInt(1, count);
  std::string image = "Image/Chapter/bb_" + std::to_string(n) + ".jpg";
  // The comparison is on the whole path, so exclude has to be the picture string an earlier call
  // returned, not a chapter number.
  if (image == exclude) {
    // Steps to the next chapter instead of drawing again, so one step is enough and no loop is
    // needed. With count 5, an excluded 5 wraps to 1. With count 1 it wraps to itself, and the
    // excluded picture is returned after all, because there is no other.
    n = n + 1 > count ? 1 : n + 1;
    image = "Image/Chapter/bb_" + std::to_string(n) + ".jpg";
  }
  return std::make_pair(image, ARMATURE["BattleBack" + std::to_string(n)]);
}

std::string randomGetBattleBackMusic() {
  // Relies on tracks battle1.mp3 to battle5.mp3. The previous track is not excluded, so the same
  // one can come up twice in a row.
  return "Audio/Music/battle" + std::to_string(common_tools::randomInt(1, 5)) + ".mp3";
}

// --- Items and VIP ------------------------------------------------------------------

std::string getPropSmallFile(long long pid) {
  return "Image/Prop/Small/" + std::to_string(pid) + ".png";
}
std::string getPropBigFile(long long pid) {
  return "Image/Prop/Big/" + std::to_string(pid) + ".png";
}
std::string getSuiPianBorder(int color) {
  // The same name that getJiangBattleBackFrameName() gives a general of this colour. It takes a
  // bare number so that no card is needed.
  return "j_back_" + std::to_string(color) + ".png";
}
std::string getVipImg(int level) {
  return "Image/Common/VIP" + std::to_string(level) + ".png";
}

std::optional<std::pair<std::string, std::string>> getVipFaceBorder(int level) {
  // Each branch sets n or leaves the function, so it is never read unset. The bands are 0, 1 to 3,
  // 4 to 5, 6 to 8 and 9 to 10; a negative level or one above 10 has no border and returns
  // nothing, so a new VIP level needs a band here.
  int n;
  if (level == 0)
    n = 1;
  else if (level >= 1 && level <= 3)
    n = 2;
  else if (level >= 4 && level <= 5)
    n = 3;
  else if (level >= 6 && level <= 8)
    n = 4;
  else if (level >= 9 && level <= 10)
    n = 5;
  else
    return std::nullopt;
  // The top piece comes first in the pair and the bottom piece second: level 7 gives
  // face_4_top.png and face_4_bot.png.
  std::string base = "Image/Common/face_" + std::to_string(n);
  return std::make_pair(base + "_top.png", base + "_bot.png");
}

// --- State marks ---------------------------------------------------------------------

std::optional<ArmatureCfg> getBSAArmatureConfig(std::string_view mark) {
  // Only the first letter is tested, not membership in BSA: "ZJiaGong" gives node "bz" and "JDu"
  // gives "bj". An empty mark matches neither test and falls through to the empty result.
  if (mark.starts_with('Z')) return ARMATURE["BingZengYi"];
  if (mark.starts_with('J')) return ARMATURE["BingJianYi"];
  return std::nullopt;
}

std::optional<std::string> getBSAT(std::string_view mark) {
  // Sorts by the same letters as getBSAArmatureConfig(). Keep the two in step, or a mark could
  // have an animation and no text.
  if (mark.starts_with('Z')) return std::string(BSAT.ZengYi);
  if (mark.starts_with('J')) return std::string(BSAT.JianYi);
  return std::nullopt;
}

// --- Sheet and sizes -------------------------------------------------------------------

void loadSpriteFrameCache() {
  // The frames go into the engine's shared cache, so nothing is returned or kept here.
  engine::SpriteFrameCache::instance().addSpriteFramesWithFile(std::string(kUISheet));
}

namespace {

// Holds known sizes in two forms: names written out in full, and patterns that cover whole
// families such as numbered item pictures.
struct Manifest {
  std::map<std::string, engine::Size, std::less<>> exact;  // images and frames
  struct Pattern {
    std::string prefix, suffix;  // "*" between them, standing for text without "/"
    engine::Size size;
  };
  // A vector because order matters: assetSize() takes the first pattern that fits.
  std::vector<Pattern> patterns;
};

// Reads a field holding width and height, in that order. Zero and negative values are reported
// against the field, so the message points at the faulty entry in the file.
engine::Size readSize(const catalog_loader::Row& r, std::string_view field) {
  auto wh = r.numbers(field, 2);
  if (wh[0] <= 0 || wh[1] <= 0) r.fail(field, "a size must be positive");
  return {static_cast<float>(wh[0]), static_cast<float>(wh[1])};
}

Manifest loadManifest() {
  catalog_loader::CatalogFile file("asset_manifest.json");
  Manifest m;
  catalog_loader::Row top = file.top();
  // Both groups go into one map, so a name may not appear in images and in frames at once; it
  // would be reported as listed twice.
  for (const char* group : {"images", "frames"}) {
    catalog_loader::Row g = top.child(group);
    for (const auto& [path, value] : g.json().items()) {
      (void)value;
      // readSize() fetches the numbers through the row, using the path as the field name, which is
      // why the loop's own value goes unused.
      if (!m.exact.emplace(path, readSize(g, path)).second) g.fail(path, "listed twice");
    }
  }
  for (const catalog_loader::Row& r : file.rows("patterns", "pattern")) {
    std::string pattern = r.text("pattern");
    auto star = pattern.find('*');
    // The first test catches a pattern with no star, the second one with more than one. Matching
    // later knows just a single prefix and a single suffix.
    if (star == std::string::npos || pattern.find('*', star + 1) != std::string::npos)
      r.fail("pattern", "a pattern holds exactly one *");
    m.patterns.push_back({pattern.substr(0, star), pattern.substr(star + 1), readSize(r, "size")});
  }
  return m;
}

const Manifest& manifest() {
  // A local static is loaded on the first call and shared afterwards, and C++ makes that first
  // load safe across threads. If loading throws, the static stays unset and the next call tries
  // again.
  static const Manifest m = loadManifest();
  return m;
}

}  // namespace

std::optional<engine::Size> assetSize(const std::string& path) {
  // Full names are tried before patterns, so a single file can have its own size even when a
  // pattern also covers it.
  const Manifest& m = manifest();
  auto it = m.exact.find(path);
  if (it != m.exact.end()) return it->second;
  // Patterns in file order, so a narrower one listed first wins.
  for (const auto& p : m.patterns) {
    // Requires at least one character for the star and keeps prefix and suffix from overlapping,
    // which also stops the subtraction below from wrapping round. "Image/Prop/Small/.png" has 21
    // characters, the same as 17 + 4, and is skipped; "Image/Prop/Small/7.png" has 22 and goes on
    // with "7" as its middle.
    if (path.size() <= p.prefix.size() + p.suffix.size()) continue;
    if (!path.starts_with(p.prefix) || !path.ends_with(p.suffix)) continue;
    std::string_view middle(path.data() + p.prefix.size(),
                            path.size() - p.prefix.size() - p.suffix.size());
    // A slash in the middle means the file lies in a deeper folder, so this pattern does not
    // apply, and the loop moves on to the next one.
    if (middle.find('/') == std::string_view::npos) return p.size;
  }
  // Nothing in the manifest covers this path; the caller gets an empty optional, not a zero size.
  return std::nullopt;
}

void bindAssetSizes() {
  // Comes before the lookup is installed, so if loading throws, the engine is not given a lookup
  // that would fail in the middle of drawing a screen.
  manifest();  // a broken manifest fails here, at start
  // The lambda captures nothing, so the engine can keep it without any lifetime concern; the
  // manifest it reads is a static.
  engine::setAssetSizeLookup([](const std::string& path) { return assetSize(path); });
}

}  // namespace res_config
