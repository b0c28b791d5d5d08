"""The general catalogue: skill templates, the placing of the roster on the
catalogue rows, and the seven star tables.

A skill template fixes the effect code, the scope, the targeting rules, the
state marks and the presentation of a skill, and how its numbers grow with the
stars and the colour grade. Three classes:
  P  lasting until its targets are gone (JLastRound 0): boosts, guards,
     weakenings, one-off actions;
  B  one strike (JLastRound 1): damage, heals, skill-point effects;
  T  timed (JLastRound 2 to 4): burns, poisons, regeneration, traps, fuses.
"""

import roster

KINDS = "gbqyfw"  # BT order 1..6
KIND_WORD = {"g": "弓兵", "b": "步兵", "q": "骑兵", "y": "药师", "f": "法师", "w": "巫师"}
POWER_NAME = {"wei": "魏", "shu": "蜀", "wu": "吴", "qun": "群"}
NULL = "NULL"
POOL_BOUND = 259

# Strength of a skill by the colour grade of its general.
GRADE_POWER = {1: 1.0, 2: 1.1, 3: 1.2, 4: 1.35, 5: 1.5}

ML_NO, ML_RESELECT, ML_ADDNEW = 1, 2, 3
MA_NO, MA_ADD = 1, 2


def mag(base, s, c):
    return round(base * GRADE_POWER[c] * (1 + 0.1 * s), 2)


def chance(base, s, c, top=90):
    return min(top, int(base + 2 * s + 3 * (c - 1)))


def steps(base, s, at):
    return base + sum(1 for a in at if s >= a)


# Skill animations in Armature/Jiang/: the movements each one has. "whole"
# animations play over the middle of the targets, "each" ones on every target.
SKILL_ANIMS = {
    "jn_gu": ("each", False, False, "skill_drum"),  # war drums over the boosted
    "jn_dun": ("each", False, False, "skill_shield"),
    "jn_feng": ("whole", False, False, "skill_wind"),
    "jn_lian": ("each", False, False, "skill_blade"),
    "jn_chuan": ("each", False, False, "skill_arrow"),
    "jn_sao": ("each", False, False, "skill_blade"),
    "jn_xi": ("each", False, False, "skill_heal"),
    "jn_bian": ("each", True, False, "skill_magic"),
    "jn_ma": ("whole", False, False, "skill_horse"),
    "jn_bing": ("whole", False, True, "skill_ice"),
    "jn_mi": ("each", False, True, "skill_curse"),
    "jn_ruo": ("each", False, True, "skill_curse"),
    "jn_hou": ("whole", False, False, "skill_roar"),
    "jn_qu": ("whole", False, False, "skill_magic"),
    "jn_jing": ("each", False, False, "skill_heal"),
    "jn_yin": ("each", False, True, "skill_soul"),
    "jn_huo": ("whole", True, True, "skill_fire"),
    "jn_lei": ("each", False, True, "skill_thunder"),
    "jn_dao": ("each", False, False, "skill_blade"),
    "jn_jian": ("whole", True, False, "skill_arrow"),
    "jn_jian2": ("each", False, False, "skill_arrow"),
    "jn_shi": ("whole", True, False, "skill_rock"),
    "jn_du": ("whole", False, True, "skill_poison"),
    "jn_zhi": ("each", False, False, "skill_heal"),
    "jn_zhi2": ("whole", False, False, "skill_heal"),
    "jn_hun": ("each", False, False, "skill_soul"),
    "jn_zhen": ("whole", True, True, "skill_magic"),
}


def T(cls, effect, scope, self_, args, desc, names, anim, ml=ML_NO, ma=MA_NO, bsa=None, jbs=None,
      two=False, cold=None, consume=None):
    return {
        "cls": cls, "effect": effect, "scope": scope, "self": self_, "args": args, "desc": desc,
        "names": names, "anim": anim, "ml": ml, "ma": ma, "bsa": bsa, "jbs": jbs, "two": two,
        "cold": cold if cold is not None else {"P": 3, "B": 2, "T": 3}[cls],
        "consume": consume if consume is not None else {"P": 6, "B": 4, "T": 5}[cls],
    }


def n(**kw):
    return kw


# args(s, c, k, L) -> (scope1, scope2, skill1, skill2); k is the kind number.
TEMPLATES = {
    # --- lasting (P) ---
    "P_ATK_KIND": T("P", "1_2_1", "8_2", True, lambda s, c, k, L: (k, NULL, mag(0.15, s, c), NULL),
                    "本方全体{kind}士气大振，攻击时额外造成相当于自身攻击力<SkillArg1>倍的伤害，新上阵的{kind}同样受益。",
                    n(g="强弩", b="锐卒", q="骁骑", y="药勇", f="炎威", w="邪力"), "jn_gu", ml=ML_ADDNEW, bsa="ZJiaGong"),
    "P_ATK_ROW": T("P", "1_2_1", "2_3", True, lambda s, c, k, L: (4, NULL, mag(0.25, s, c), NULL),
                   "本方最前排士兵攻击时额外造成相当于自身攻击力<SkillArg1>倍的伤害。",
                   n(g="前锋弩", b="先锋", q="突前", y="壮胆", f="前阵火", w="血祭"), "jn_gu", ml=ML_ADDNEW, bsa="ZJiaGong"),
    "P_CRIT": T("P", "1_2_1", "9_3", True, lambda s, c, k, L: (NULL, NULL, mag(0.8, s, c), chance(15, s, c)),
                "本方{kind}攻击时有<SkillArg2>%的几率暴击，额外造成相当于自身攻击力<SkillArg1>倍的伤害。",
                n(g="穿甲", b="破阵", q="突骑", y="刺穴", f="烈焰", w="噬魂"), "jn_gu", ml=ML_ADDNEW, bsa="ZBaoJi"),
    "P_DEF": T("P", "1_3_3", "2_3", True, lambda s, c, k, L: (4, NULL, mag(0.2, s, c), NULL),
               "本方最前排士兵受到攻击时获得相当于自身攻击力<SkillArg1>倍的防御。",
               n(g="盾弩", b="坚阵", q="铁甲", y="护体", f="冰甲", w="魔障"), "jn_dun", ml=ML_ADDNEW, bsa="ZJiaFang"),
    "P_STRIKEBACK": T("P", "1_7_1", "9_3", True, lambda s, c, k, L: (NULL, NULL, mag(0.3, s, c), NULL),
                      "本方{kind}受到攻击时必定反击，反击额外造成相当于本方{kind}攻击力<SkillArg1>倍的伤害。",
                      n(g="还射", b="反戈", q="回马", y="还击", f="反噬", w="咒反"), "jn_dun", ml=ML_ADDNEW, bsa="ZFanJi"),
    "P_AVOID": T("P", "1_10", "9_3", True, lambda s, c, k, L: (NULL, NULL, chance(12, s, c, 60), NULL),
                 "本方{kind}身法轻灵，受到攻击时约有<SkillArg1>%的几率闪避。",
                 n(g="游射", b="藏锋", q="轻骑", y="身法", f="幻影", w="隐形"), "jn_feng", ml=ML_ADDNEW, bsa="ZShanBi"),
    "P_SROUND": T("P", "1_6_1", "9_3", True, lambda s, c, k, L: (NULL, NULL, steps(1, s, (3,)), mag(0.1, s, c)),
                  "本方{kind}攻击时波及目标周围<SkillArg1>名敌人，并额外造成相当于自身攻击力<SkillArg2>倍的伤害。",
                  n(g="散射", b="横冲", q="冲锋", y="毒雾", f="爆炎", w="瘟疫"), "jn_lian", ml=ML_ADDNEW, bsa="ZLianSuo"),
    "P_BACKN": T("P", "1_6_2", "9_3", True, lambda s, c, k, L: (NULL, NULL, steps(1, s, (3,)), mag(0.1, s, c)),
                 "本方{kind}的攻击可贯穿目标身后<SkillArg1>名敌人，并额外造成相当于自身攻击力<SkillArg2>倍的伤害。",
                 n(g="穿云", b="突刺", q="贯阵", y="透骨", f="贯雷", w="穿魂"), "jn_chuan", ml=ML_ADDNEW, bsa="ZZhunXin"),
    "P_LRN": T("P", "1_6_3", "9_3", True, lambda s, c, k, L: (NULL, NULL, 2, mag(0.1, s, c)),
               "本方{kind}攻击时横扫目标左右<SkillArg1>名敌人，并额外造成相当于自身攻击力<SkillArg2>倍的伤害。",
               n(g="连珠", b="横扫", q="扫荡", y="旋针", f="火墙", w="咒链"), "jn_sao", ml=ML_ADDNEW, bsa="ZShanDian"),
    "P_FFMIN_COL": T("P", "1_8_1", "9_3", True, lambda s, c, k, L: (NULL, NULL, mag(0.2, s, c), NULL),
                     "本方{kind}攻击时专挑所在列生命最低的敌人下手，并额外造成相当于本方{kind}攻击力<SkillArg1>倍的伤害。",
                     n(g="追射", b="追斩", q="追击", y="点穴", f="锁敌", w="索命"), "jn_chuan", ml=ML_ADDNEW, bsa="ZZhunXin"),
    "P_FFMIN_ALL": T("P", "1_8_2", "9_3", True, lambda s, c, k, L: (NULL, NULL, mag(0.15, s, c), NULL),
                     "本方{kind}攻击时专挑全场生命最低的敌人下手，并额外造成相当于本方{kind}攻击力<SkillArg1>倍的伤害。",
                     n(g="神臂", b="斩首", q="奔袭", y="寻隙", f="天眼", w="勾魂"), "jn_chuan", ml=ML_ADDNEW, bsa="ZZhunXin"),
    "P_LIFESTEAL": T("P", "1_9_1", "9_3", True, lambda s, c, k, L: (NULL, NULL, mag(0.3, s, c), NULL),
                     "本方{kind}每次攻击后，为本方受伤士兵恢复共计相当于自身攻击力<SkillArg1>倍的生命。",
                     n(g="箭疗", b="饮血", q="战意", y="吸元", f="炼气", w="吸魂"), "jn_xi", ml=ML_ADDNEW, bsa="ZXiXue"),
    "P_SPREAD": T("P", "1_9_2", "11_1", True, lambda s, c, k, L: (-1, steps(2, s, (2, 4)), 0.6, NULL),
                  "生命最低的<ScopeArg2>名本方士兵受到的攻击由所在的最大兵团分担，伤害总量降为<SkillArg1>倍。",
                  n(g="掩护", b="共济", q="护主", y="同心", f="护阵", w="替身"), "jn_dun", bsa="ZJianShang"),
    "P_TRANS_ARCHER": T("P", "1_5_1", "2_3", True, lambda s, c, k, L: (4, NULL, 1, mag(0.1, s, c)),
                        "本方最前排士兵化身为弓兵，攻击额外增加相当于本方{kind}攻击力<SkillArg2>倍的伤害。",
                        n(g="神射营", b="弓阵", q="弓骑", y="弓阵", f="弓阵", w="弓阵"), "jn_bian"),
    "P_TRANS_ARCHER_COL": T("P", "1_5_1", "1_2", True, lambda s, c, k, L: (2, NULL, 1, mag(0.1, s, c)),
                            "本方随机<ScopeArg1>列士兵化身为弓兵，攻击额外增加相当于本方{kind}攻击力<SkillArg2>倍的伤害。",
                            n(g="弓阵", b="弓阵", q="弓阵", y="弓阵", f="弓阵", w="弓阵"), "jn_bian"),
    "P_MOVE_FRONT_DEF": T("P", "5_2_1", "11_1", True, lambda s, c, k, L: (1, steps(2, s, (3,)), mag(0.25, s, c), NULL),
                          "本方生命最高的<ScopeArg2>名士兵移至阵前，并获得相当于本方{kind}攻击力<SkillArg1>倍的防御。",
                          n(g="列盾", b="前盾", q="铁壁", y="护阵", f="石肤", w="骨盾"), "jn_dun", bsa="ZJiaFang"),
    "P_MOVE_BACK_ATK": T("P", "5_2_2", "9_3", True, lambda s, c, k, L: (NULL, NULL, mag(0.3, s, c), NULL),
                         "本方{kind}退至阵后，攻击额外增加相当于本方{kind}攻击力<SkillArg1>倍的伤害。",
                         n(g="退射", b="诱敌", q="回旋", y="后援", f="后阵", w="遁术"), "jn_feng", bsa="ZJiaGong"),
    "P_MOVE_FRONT_ATK": T("P", "5_2_3", "9_3", True, lambda s, c, k, L: (NULL, NULL, mag(0.3, s, c), NULL),
                          "本方{kind}冲至阵前，攻击额外增加相当于本方{kind}攻击力<SkillArg1>倍的伤害。",
                          n(g="抵近", b="争先", q="冲阵", y="驰援", f="临阵", w="突魂"), "jn_ma", bsa="ZJiaGong"),
    "P_CHARGE": T("P", "5_1_1", "9_3", True, lambda s, c, k, L: (NULL, NULL, mag(0.3, s, c), NULL),
                  "本方{kind}立即发起一次齐攻，此后攻击额外增加相当于本方{kind}攻击力<SkillArg1>倍的伤害。",
                  n(g="急射", b="先登", q="突击", y="奋勇", f="齐诵", w="狂乱"), "jn_ma", bsa="ZJiaGong"),
    "P_LOCK": T("P", "1_4_1", "2_2", False, lambda s, c, k, L: (1, NULL, chance(20, s, c, 60), NULL),
                "冰封敌方随机<ScopeArg1>排士兵，被冰封的士兵每次行动约有<SkillArg1>%的几率无法攻击。",
                n(g="钉足", b="绊马", q="套索", y="麻药", f="冰封", w="定身"), "jn_bing", bsa="JBing"),
    "P_BLIND": T("P", "1_4_2", "7_1", False, lambda s, c, k, L: (steps(1, s, (3,)), NULL, chance(20, s, c, 60), NULL),
                 "迷惑敌方随机<ScopeArg1>个十字区域的士兵，使其攻击时约有<SkillArg1>%的几率失误。",
                 n(g="乱目", b="疑兵", q="扬尘", y="迷香", f="烟幕", w="迷魂"), "jn_mi", bsa="JShiMing"),
    "P_WEAK_ATK": T("P", "1_2_1", "5_2", False, lambda s, c, k, L: (2, steps(1, s, (3,)), -mag(0.2, s, c), NULL),
                    "削弱敌方随机<ScopeArg2>块<ScopeArg1>×<ScopeArg1>区域的士兵，使其攻击降低自身攻击力的<SkillArg1>倍。",
                    n(g="射腕", b="缴械", q="惊马", y="软筋", f="冰寒", w="削弱"), "jn_ruo", bsa="JJianGong"),
    "P_WEAK_DEF": T("P", "1_3_3", "2_2", False, lambda s, c, k, L: (1, NULL, -mag(0.2, s, c), NULL),
                    "破除敌方随机<ScopeArg1>排士兵的防护，使其受到攻击时防御降低自身攻击力的<SkillArg1>倍。",
                    n(g="破甲箭", b="破甲", q="冲垮", y="蚀骨", f="熔甲", w="破防"), "jn_ruo", bsa="JYouTong"),
    "P_FLEE": T("P", "2_3", "10_3", False, lambda s, c, k, L: (steps(2, s, (2, 4)), NULL, chance(15, s, c, 60), NULL),
                "威慑敌方随机<ScopeArg1>名士兵，每名约有<SkillArg1>%的几率吓得临阵脱逃。",
                n(g="惊弦", b="威吓", q="威慑", y="恐吓", f="天威", w="恐惧"), "jn_hou", jbs="Xin"),
    "P_CLEAR_ENEMY": T("P", "2_1_4", "11_2", False, lambda s, c, k, L: (0, NULL, 1, NULL),
                       "驱散敌方所有士兵身上的增益效果。",
                       n(g="破法箭", b="破势", q="搅阵", y="解咒", f="破法", w="驱散"), "jn_qu", jbs="Lei", cold=4, consume=5),
    "P_CLEAR_SELF": T("P", "2_1_4", "11_2", True, lambda s, c, k, L: (-1, NULL, -1, NULL),
                      "清除本方所有士兵身上的减益效果。",
                      n(g="振奋", b="振作", q="驰援", y="清心", f="净化", w="祛邪"), "jn_jing", jbs="Tao", cold=4, consume=5),
    "P_JLOCK": T("P", "3_1", "12_1", False, lambda s, c, k, L: (1, NULL, chance(20, s, c, 60), NULL),
                 "封印敌方随机<ScopeArg1>名武将，使其施放技能时约有<SkillArg1>%的几率失败。",
                 n(g="封喉", b="震慑", q="擒将", y="迷心", f="禁咒", w="封印"), "jn_yin", jbs="Xin"),
    # --- one strike (B) ---
    "B_DMG_COLCENTER": T("B", "2_4_2", "1_1", False, lambda s, c, k, L: (3, NULL, -mag(0.6, s, c), NULL),
                         "对敌方中间<ScopeArg1>列士兵造成相当于本方{kind}攻击力<SkillArg1>倍的伤害。",
                         n(g="中军箭雨", b="中路突破", q="中军冲击", y="毒烟", f="火计", w="妖火"), "jn_huo", jbs="Huo"),
    "B_DMG_ROWMIN": T("B", "2_4_2", "2_5", False, lambda s, c, k, L: (-1, 1, -mag(0.9, s, c), NULL),
                      "对敌方平均生命最低的<ScopeArg2>排士兵造成相当于本方{kind}攻击力<SkillArg1>倍的伤害。",
                      n(g="补射", b="补刀", q="追亡", y="毒针", f="落雷", w="诅咒"), "jn_lei", jbs="Lei"),
    "B_DMG_ROWFRONT": T("B", "2_4_2", "2_3", False, lambda s, c, k, L: (4, NULL, -mag(0.9, s, c), NULL),
                        "对敌方最前排士兵造成相当于本方{kind}攻击力<SkillArg1>倍的伤害。",
                        n(g="齐射", b="斩击", q="踏阵", y="毒刃", f="火浪", w="血咒"), "jn_dao", jbs="Dao"),
    "B_DMG_COLRAND": T("B", "2_4_2", "1_2", False, lambda s, c, k, L: (steps(1, s, (3,)), NULL, -mag(0.8, s, c), NULL),
                       "对敌方随机<ScopeArg1>列士兵造成相当于本方{kind}攻击力<SkillArg1>倍的伤害。",
                       n(g="乱箭", b="突阵", q="纵横", y="毒针", f="火龙", w="黑焰"), "jn_dao", jbs="Dao"),
    "B_DMG_CROSS": T("B", "2_4_2", "7_1", False, lambda s, c, k, L: (steps(1, s, (3,)), NULL, -mag(1.0, s, c), NULL),
                     "对敌方随机<ScopeArg1>个十字区域的士兵造成相当于本方{kind}攻击力<SkillArg1>倍的伤害。",
                     n(g="连弩", b="十字斩", q="穿插", y="毒雾", f="雷暴", w="邪雷"), "jn_lei", jbs="Lei"),
    "B_DMG_RECT": T("B", "2_4_2", "5_2", False, lambda s, c, k, L: (2, steps(1, s, (3,)), -mag(0.9, s, c), NULL),
                    "对敌方随机<ScopeArg2>块<ScopeArg1>×<ScopeArg1>区域的士兵造成相当于本方{kind}攻击力<SkillArg1>倍的伤害。",
                    n(g="抛射", b="落石", q="践踏", y="毒瘴", f="陨石", w="鬼火"), "jn_shi", jbs="Huo"),
    "B_DMG_RANDOM": T("B", "2_4_2", "10_3", False, lambda s, c, k, L: (steps(3, s, (1, 3, 5)), NULL, -mag(1.0, s, c), NULL),
                      "对敌方随机<ScopeArg1>名士兵造成相当于本方{kind}攻击力<SkillArg1>倍的伤害。",
                      n(g="箭雨", b="乱战", q="游击", y="飞针", f="天雷", w="落魂"), "jn_jian", jbs="Lei"),
    "B_DMG_SNIPE": T("B", "2_4_2", "11_1", False, lambda s, c, k, L: (-1, steps(1, s, (3, 5)), -mag(1.8, s, c), NULL),
                     "对敌方生命最低的<ScopeArg2>名士兵造成相当于本方{kind}攻击力<SkillArg1>倍的伤害。",
                     n(g="穿杨", b="斩首", q="追斩", y="封喉", f="灼心", w="夺命"), "jn_jian2", jbs="Dao"),
    "B_DMG_STRONG": T("B", "2_4_2", "11_3", False, lambda s, c, k, L: (1, steps(1, s, (3, 5)), -mag(1.6, s, c), NULL),
                      "对敌方攻击最高的<ScopeArg2>名士兵造成相当于本方{kind}攻击力<SkillArg1>倍的伤害。",
                      n(g="射将", b="擒王", q="斩将", y="刺心", f="焚心", w="噬心"), "jn_dao", jbs="Dao"),
    "B_DMG_ALLSHARE": T("B", "2_7_2", "0_1", False, lambda s, c, k, L: (NULL, NULL, -mag(6.0, s, c), NULL),
                        "对敌方全体士兵造成共计相当于本方{kind}攻击力<SkillArg1>倍的伤害，由全体平均分摊。",
                        n(g="万箭", b="横行", q="席卷", y="瘟瘴", f="燎原", w="天灾"), "jn_huo", jbs="Huo"),
    "B_DMG_GROUP": T("B", "2_4_2", "6_3", False, lambda s, c, k, L: (1, 1, -mag(0.9, s, c), NULL),
                     "对敌方数量最多的<ScopeArg2>个兵团造成相当于本方{kind}攻击力<SkillArg1>倍的伤害。",
                     n(g="围射", b="分割", q="围歼", y="疫气", f="焚营", w="埋伏"), "jn_du", jbs="Du"),
    "B_DMG_BTYPE": T("B", "2_4_2", "8_3", False, lambda s, c, k, L: (1, 1, -mag(0.7, s, c), NULL),
                     "对敌方数量最多的<ScopeArg2>种兵种的士兵造成相当于本方{kind}攻击力<SkillArg1>倍的伤害。",
                     n(g="克制", b="破军", q="破军", y="克毒", f="克火", w="克魂"), "jn_dao", jbs="Dao"),
    "B_DMG_PCT": T("B", "1_1_1", "2_2", False, lambda s, c, k, L: (1, NULL, -mag(0.12, s, c), NULL),
                   "对敌方随机<ScopeArg1>排士兵造成相当于其最大生命<SkillArg1>倍的伤害。",
                   n(g="重弩", b="重击", q="重骑", y="剧毒", f="雷殛", w="噬血"), "jn_lei", jbs="Lei"),
    "B_DMG_SRL": T("B", "2_4_3", "1_4", False, lambda s, c, k, L: (3, 5, -mag(0.25, s, c), NULL),
                   "对敌方第<ScopeArg1>至第<ScopeArg2>列士兵造成相当于本方{kind}最大生命<SkillArg1>倍的伤害。",
                   n(g="覆射", b="碾压", q="铁蹄", y="毒海", f="焚天", w="血海"), "jn_shi", jbs="Huo"),
    "B_KILL": T("B", "2_2", "11_3", False, lambda s, c, k, L: (1, steps(1, s, (4,)), chance(10, s, c, 40), NULL),
                "攻击力最高的<ScopeArg2>名敌方士兵约有<SkillArg1>%的几率当场阵亡。",
                n(g="绝杀", b="斩杀", q="枭首", y="绝命", f="天诛", w="夺魂"), "jn_yin", jbs="Xin"),
    "B_DISPEL_DMG": T("B", "5_3_2", "0_1", False, lambda s, c, k, L: (NULL, NULL, -mag(0.4, s, c), NULL),
                      "驱散敌方全体士兵的增益效果，并造成相当于本方{kind}攻击力<SkillArg1>倍的伤害。",
                      n(g="破法", b="破势", q="冲散", y="化功", f="破灭", w="散魂"), "jn_qu", jbs="Lei"),
    "B_2PHASE": T("B", "2_4_2", "2_3", True, lambda s, c, k, L: (4, NULL, -mag(1.0, s, c), NULL),
                  "本方最前排士兵奇袭正对面的敌人，造成相当于本方{kind}攻击力<SkillArg1>倍的伤害。",
                  n(g="对射", b="奇袭", q="突袭", y="暗器", f="对轰", w="摄魂"), "jn_dao", jbs="Dao", two=True),
    "B_HEAL_MIN": T("B", "2_5_2", "11_1", True, lambda s, c, k, L: (-1, steps(2, s, (2, 4)), mag(1.5, s, c), NULL),
                    "为本方生命最低的<ScopeArg2>名士兵恢复相当于本方{kind}攻击力<SkillArg1>倍的生命。",
                    n(g="包扎", b="急救", q="救援", y="回春", f="甘霖", w="续命"), "jn_zhi", jbs="Tao"),
    "B_HEAL_ROW": T("B", "2_5_1", "2_5", True, lambda s, c, k, L: (-1, 1, mag(0.3, s, c), NULL),
                    "为本方平均生命最低的<ScopeArg2>排士兵恢复其最大生命<SkillArg1>倍的生命。",
                    n(g="休整", b="整军", q="轮换", y="妙手", f="春雨", w="聚魂"), "jn_zhi", jbs="Tao"),
    "B_HEAL_ALL": T("B", "2_5_2", "0_1", True, lambda s, c, k, L: (NULL, NULL, mag(0.8, s, c), NULL),
                    "为本方全体士兵恢复相当于本方{kind}攻击力<SkillArg1>倍的生命。",
                    n(g="犒军", b="犒军", q="犒军", y="仁心", f="甘霖", w="回魂"), "jn_zhi2", jbs="Tao"),
    "B_PURIFY": T("B", "5_3_1", "0_1", True, lambda s, c, k, L: (NULL, NULL, mag(0.8, s, c), NULL),
                  "清除本方全体士兵的减益效果，并恢复相当于本方{kind}攻击力<SkillArg1>倍的生命。",
                  n(g="振军", b="振军", q="振军", y="妙手回春", f="清风", w="祛邪"), "jn_zhi2", jbs="Tao"),
    "B_MOVE_HEAL_B": T("B", "5_2_5", "11_1", True, lambda s, c, k, L: (-1, steps(2, s, (3,)), mag(1.2, s, c), NULL),
                       "生命最低的<ScopeArg2>名本方士兵退至阵后休整，并恢复相当于本方{kind}攻击力<SkillArg1>倍的生命。",
                       n(g="掩退", b="轮守", q="撤援", y="救护", f="退守", w="遁形"), "jn_zhi", jbs="Tao"),
    "B_MOVE_HEAL_F": T("B", "5_2_4", "11_1", True, lambda s, c, k, L: (1, steps(2, s, (3,)), mag(1.0, s, c), NULL),
                       "生命最高的<ScopeArg2>名本方士兵冲至阵前，并恢复相当于本方{kind}攻击力<SkillArg1>倍的生命。",
                       n(g="壮行", b="奋进", q="驰骋", y="激励", f="鼓气", w="狂化"), "jn_zhi", jbs="Tao"),
    "B_JLIFE": T("B", "3_3_1", "12_3", True, lambda s, c, k, L: (-1, steps(1, s, (3,)), steps(1, s, (2, 4)), NULL),
                 "为本方技能点最少的<ScopeArg2>名其他武将增加<SkillArg1>点技能点。",
                 n(g="鼓舞", b="鼓舞", q="鼓舞", y="献策", f="献策", w="献策"), "jn_hun", jbs="Tao"),
    "B_JSTEAL": T("B", "3_3_2", "12_2", False, lambda s, c, k, L: (1, 1, steps(1, s, (2, 4)), NULL),
                  "夺取敌方技能点最多的武将<SkillArg1>点技能点，交给本方技能点最少的其他武将。",
                  n(g="夺气", b="夺气", q="夺气", y="夺气", f="窃法", w="摄魄"), "jn_hun", jbs="Xin"),
    "B_JCOLD": T("B", "3_2_1", "12_1", False, lambda s, c, k, L: (steps(1, s, (3,)), NULL, steps(1, s, (4,)), NULL),
                 "使敌方随机<ScopeArg1>名武将的技能冷却增加<SkillArg1>回合。",
                 n(g="扰敌", b="扰敌", q="扰敌", y="扰敌", f="缓兵", w="乱神"), "jn_yin", jbs="Xin"),
    "B_JLIFECD": T("B", "3_4_1", "12_3", True, lambda s, c, k, L: (-1, steps(1, s, (3,)), steps(1, s, (2, 4)), -1),
                   "为本方技能点最少的<ScopeArg2>名其他武将增加<SkillArg1>点技能点，并减少<SkillArg2>回合技能冷却。",
                   n(g="运筹", b="运筹", q="运筹", y="运筹", f="运筹", w="运筹"), "jn_hun", jbs="Tao"),
    "B_JDRAIN": T("B", "3_3_1", "12_2", False, lambda s, c, k, L: (1, 1, -steps(1, s, (2, 4)), NULL),
                  "使敌方技能点最多的武将失去<SkillArg1>点技能点。",
                  n(g="断弦", b="挫锐", q="挫锐", y="散气", f="断法", w="吸魄"), "jn_yin", jbs="Xin"),
    # --- timed (T) ---
    "T_BURN": T("T", "1_1_1", "5_2", False, lambda s, c, k, L: (2, steps(1, s, (3,)), -mag(0.07, s, c), NULL),
                "点燃敌方随机<ScopeArg2>块<ScopeArg1>×<ScopeArg1>区域，{L}回合内每回合造成其最大生命<SkillArg1>倍的伤害。",
                n(g="火箭", b="火攻", q="火牛阵", y="火油", f="烈火", w="业火"), "jn_huo", bsa="JShao", jbs="Huo"),
    "T_POISON": T("T", "2_4_2", "1_2", False, lambda s, c, k, L: (steps(1, s, (3,)), NULL, -mag(0.35, s, c), NULL),
                  "对敌方随机<ScopeArg1>列士兵施毒，{L}回合内每回合造成相当于本方{kind}攻击力<SkillArg1>倍的伤害。",
                  n(g="毒箭", b="毒刃", q="毒枪", y="施毒", f="毒火", w="蛊毒"), "jn_du", bsa="JDu", jbs="Du"),
    "T_REGEN": T("T", "2_5_1", "0_1", True, lambda s, c, k, L: (NULL, NULL, mag(0.1, s, c), NULL),
                 "{L}回合内每回合为本方全体士兵恢复其最大生命<SkillArg1>倍的生命。",
                 n(g="休养", b="休养", q="休养", y="调息", f="春风", w="聚灵"), "jn_zhi2", bsa="ZJiaXue", jbs="Tao"),
    "T_BUFF_ATK": T("T", "1_2_1", "9_3", True, lambda s, c, k, L: (NULL, NULL, mag(0.4, s, c), NULL),
                    "{L}回合内本方{kind}攻击额外造成相当于自身攻击力<SkillArg1>倍的伤害。",
                    n(g="狂射", b="狂战", q="狂骑", y="激发", f="灌注", w="狂咒"), "jn_gu", ml=ML_ADDNEW, bsa="ZJiaGong"),
    "T_LOCK": T("T", "1_4_1", "2_2", False, lambda s, c, k, L: (steps(1, s, (4,)), NULL, chance(45, s, c), NULL),
                "困住敌方随机<ScopeArg1>排士兵{L}回合，被困士兵每次行动约有<SkillArg1>%的几率无法攻击。",
                n(g="箭阵", b="围困", q="拒马", y="迷阵", f="石阵", w="困魂阵"), "jn_zhen", bsa="JYun"),
    "T_DELAY_BOMB": T("T", "2_6_1", "10_3", False, lambda s, c, k, L: (steps(1, s, (3,)), NULL, L, -mag(1.2, s, c)),
                      "在敌方随机<ScopeArg1>名士兵身上埋下伏兵，{L}回合后发动，对其及周围士兵造成相当于本方{kind}攻击力<SkillArg2>倍的伤害。",
                      n(g="伏弩", b="伏兵", q="伏骑", y="毒计", f="雷符", w="遗计"), "jn_lei", bsa="JLeiZhen", jbs="Lei"),
    "T_DELAY_FLEE": T("T", "2_6_2", "10_3", False, lambda s, c, k, L: (steps(2, s, (3,)), NULL, L, chance(30, s, c)),
                      "蛊惑敌方随机<ScopeArg1>名士兵，{L}回合后每名约有<SkillArg2>%的几率逃离战场。",
                      n(g="离间", b="离间", q="离间", y="迷心", f="惑众", w="蛊惑"), "jn_mi", bsa="JJiu", jbs="Xin"),
    "T_DELAY_CROSSFLEE": T("T", "2_6_3", "7_1", False, lambda s, c, k, L: (1, NULL, L, chance(25, s, c)),
                           "扰乱敌方随机<ScopeArg1>个十字区域，{L}回合后区域内每名士兵约有<SkillArg2>%的几率溃逃。",
                           n(g="疑阵", b="疑阵", q="疑阵", y="乱心", f="乱阵", w="乱心"), "jn_mi", bsa="JJiu", jbs="Xin"),
    "T_DELAY_HEAL": T("T", "2_6_4", "11_1", True, lambda s, c, k, L: (-1, steps(1, s, (3,)), L, mag(1.0, s, c)),
                      "{L}回合后为本方生命最低的<ScopeArg2>名士兵及其周围士兵恢复相当于本方{kind}攻击力<SkillArg2>倍的生命。",
                      n(g="后援", b="援军", q="援军", y="妙药", f="甘露", w="还魂"), "jn_jing", bsa="ZJiaXue"),
    "T_AVOID": T("T", "1_10", "9_3", True, lambda s, c, k, L: (NULL, NULL, chance(30, s, c, 70), NULL),
                 "{L}回合内本方{kind}受到攻击时约有<SkillArg1>%的几率闪避。",
                 n(g="游走", b="闪躲", q="疾风", y="避毒", f="风遁", w="鬼步"), "jn_feng", ml=ML_ADDNEW, bsa="ZShanBi"),
    "T_BLIND": T("T", "1_4_2", "2_2", False, lambda s, c, k, L: (1, NULL, chance(40, s, c, 80), NULL),
                 "{L}回合内敌方随机<ScopeArg1>排士兵攻击时约有<SkillArg1>%的几率失误。",
                 n(g="扬尘", b="疑兵", q="扬尘", y="迷雾", f="大雾", w="障目"), "jn_mi", bsa="JShiMing"),
    "T_JCOLD": T("T", "3_2_1", "12_1", False, lambda s, c, k, L: (steps(1, s, (3,)), NULL, 1, NULL),
                 "{L}回合内每回合使敌方随机<ScopeArg1>名武将的技能冷却增加<SkillArg1>回合。",
                 n(g="拖延", b="拖延", q="拖延", y="拖延", f="缓兵", w="乱神"), "jn_yin", jbs="Xin"),
    # --- tactic cards ---
    "TAC_FIRE": T("B", "1_1_1", "5_2", False, lambda s, c, k, L: (3, 1, -round(0.15 + 0.02 * s, 2), NULL),
                  "火烧敌方随机一块<ScopeArg1>×<ScopeArg1>区域，造成其最大生命<SkillArg1>倍的伤害。", n(), "jn_huo",
                  jbs="Huo", cold=1, consume=1),
    "TAC_ROCK": T("B", "1_1_2", "1_2", False, lambda s, c, k, L: (2, NULL, -(60 + 15 * s), NULL),
                  "滚石砸向敌方随机<ScopeArg1>列士兵，每名造成<SkillArg1>点伤害。", n(), "jn_shi", jbs="Dao", cold=1, consume=1),
    "TAC_DRUM": T("T", "1_2_2", "0_1", True, lambda s, c, k, L: (NULL, NULL, 30 + 10 * s, NULL),
                  "擂鼓助威，{L}回合内本方全体士兵攻击额外增加<SkillArg1>点。", n(), "jn_gu", bsa="ZJiaGong", cold=1,
                  consume=1),
    "TAC_ARROWS": T("B", "2_4_1", "10_3", False, lambda s, c, k, L: (6, NULL, -(80 + 20 * s), NULL),
                    "万箭齐发，对敌方随机<ScopeArg1>名士兵各造成<SkillArg1>点伤害。", n(), "jn_jian", jbs="Dao", cold=1,
                    consume=1),
    "TAC_PLAGUE": T("B", "2_7_1", "0_1", False, lambda s, c, k, L: (NULL, NULL, -(600 + 150 * s), NULL),
                    "散布疫病，对敌方全体士兵造成共计<SkillArg1>点伤害，由全体平均分摊。", n(), "jn_du", jbs="Du", cold=1,
                    consume=1),
    "TAC_HEAL": T("B", "2_5_1", "0_1", True, lambda s, c, k, L: (NULL, NULL, round(0.2 + 0.03 * s, 2), NULL),
                  "为本方全体士兵恢复其最大生命<SkillArg1>倍的生命。", n(), "jn_zhi2", jbs="Tao", cold=1, consume=1),
    "TAC_FREEZE": T("T", "1_4_1", "2_2", False, lambda s, c, k, L: (1, NULL, 50 + 5 * s, NULL),
                    "冰封敌方随机<ScopeArg1>排士兵{L}回合，被冰封的士兵约有<SkillArg1>%的几率无法攻击。", n(), "jn_bing",
                    bsa="JBing", cold=1, consume=1),
    "TAC_THUNDER": T("B", "2_2", "10_3", False, lambda s, c, k, L: (2, NULL, 15 + 3 * s, NULL),
                     "天雷降世，敌方随机<ScopeArg1>名士兵约有<SkillArg1>%的几率当场阵亡。", n(), "jn_lei", jbs="Lei",
                     cold=1, consume=1),
    "TAC_AMBUSH": T("T", "2_6_3", "7_1", False, lambda s, c, k, L: (1, NULL, L, 40 + 5 * s),
                    "在敌方随机<ScopeArg1>个十字区域设伏，{L}回合后区域内每名士兵约有<SkillArg2>%的几率溃逃。", n(),
                    "jn_mi", bsa="JJiu", cold=1, consume=1),
    "TAC_EMPTYFORT": T("T", "1_3_2", "0_1", True, lambda s, c, k, L: (NULL, NULL, 40 + 10 * s, NULL),
                       "大开城门，{L}回合内本方全体士兵受到攻击时防御增加<SkillArg1>点。", n(), "jn_dun", bsa="ZJiaFang",
                       cold=1, consume=1),
    "TAC_CLEANSE": T("B", "2_1_1", "0_1", True, lambda s, c, k, L: (NULL, NULL, -1, NULL),
                     "清除本方全体士兵身上持续损失生命的减益效果。", n(), "jn_jing", jbs="Tao", cold=1, consume=2),
    "TAC_BORROW": T("B", "2_1_2", "0_1", False, lambda s, c, k, L: (NULL, NULL, 1, NULL),
                    "清除敌方全体士兵身上增加攻击的增益效果。", n(), "jn_qu", jbs="Lei", cold=1, consume=2),
}

# Templates for generals without one of their own, by kind and class.
AUTO = {
    "P": {
        "g": ["P_ATK_KIND", "P_CRIT", "P_BACKN", "P_FFMIN_COL", "P_MOVE_BACK_ATK", "P_CHARGE", "P_AVOID"],
        "b": ["P_DEF", "P_STRIKEBACK", "P_LRN", "P_ATK_ROW", "P_CHARGE", "P_SPREAD", "P_MOVE_FRONT_DEF"],
        "q": ["P_SROUND", "P_MOVE_FRONT_ATK", "P_CHARGE", "P_ATK_KIND", "P_AVOID", "P_LRN", "P_FLEE"],
        "y": ["P_LIFESTEAL", "P_SPREAD", "P_CLEAR_SELF", "P_MOVE_FRONT_DEF", "P_AVOID", "P_STRIKEBACK"],
        "f": ["P_LOCK", "P_WEAK_DEF", "P_CLEAR_ENEMY", "P_BLIND", "P_FFMIN_ALL", "P_MOVE_BACK_ATK"],
        "w": ["P_BLIND", "P_WEAK_ATK", "P_FLEE", "P_JLOCK", "P_CLEAR_ENEMY", "P_WEAK_DEF", "P_LOCK"],
    },
    "B": {
        "g": ["B_DMG_RANDOM", "B_DMG_SNIPE", "B_DMG_COLRAND", "B_2PHASE"],
        "b": ["B_DMG_ROWFRONT", "B_DMG_STRONG", "B_2PHASE", "B_DMG_CROSS"],
        "q": ["B_DMG_COLRAND", "B_DMG_CROSS", "B_DMG_BTYPE", "B_DMG_STRONG"],
        "y": ["B_HEAL_MIN", "B_HEAL_ROW", "B_MOVE_HEAL_B", "B_JLIFE", "B_PURIFY", "B_MOVE_HEAL_F"],
        "f": ["B_DMG_RECT", "B_DMG_COLCENTER", "B_DMG_PCT", "B_DMG_SRL", "B_DMG_ALLSHARE"],
        "w": ["B_DMG_ROWMIN", "B_DMG_GROUP", "B_JCOLD", "B_DISPEL_DMG", "B_KILL", "B_JDRAIN", "B_JSTEAL"],
    },
    "T": {
        "g": ["T_BUFF_ATK", "T_POISON"],
        "b": ["T_BUFF_ATK", "T_BLIND"],
        "q": ["T_BUFF_ATK", "T_AVOID"],
        "y": ["T_REGEN", "T_DELAY_HEAL"],
        "f": ["T_BURN", "T_LOCK", "T_DELAY_BOMB"],
        "w": ["T_POISON", "T_DELAY_FLEE", "T_JCOLD", "T_DELAY_CROSSFLEE"],
    },
}

# The first rows of the catalogue follow a fixed pattern of effect lengths:
# every row up to 111 lasts 0 rounds except these.
FIXED_LAST = {6: 1, 7: 1, 8: 1, 9: 3, 10: 3, 11: 1, 12: 1, 13: 2, 14: 2, 40: 4}
PATTERN_BOUND = 111

# Rows that the tutorial and the first main-line task rely on.
PINNED = {1: "吴兰", 6: "阚泽", 12: "张宝", 18: "严颜", 262: "刘备", 265: "孙权", 270: "孙策", 273: "貂蝉"}
GREEN_FOR_FIRST_TASK = 44  # its fragment is the reward of the first main-line task

# --- colour grades of the rows, from the price tiers of their fragments ---
ORANGE_IDS = [38, 39, 110, 128, 136, 174, 199, 204, 224, 235, 257, 262, 265, 270, 273]
TIER_500 = [20, 24, 37, 40, 41, 42, 43, 60, 65, 75, 76, 80, 85, 90, 95, 100, 105, 109, 115, 118, 123, 127, 133, 135,
            139, 144, 149, 154, 159, 164, 169, 173, 179, 184, 189, 194, 198, 203, 209, 214, 219, 223, 227, 231, 234,
            237, 242, 247, 252, 256, 261, 264, 269]
TIER_100 = (list(range(1, 14)) + [15, 17, 21, 25, 27, 29, 31, 33, 35, 56, 58, 61, 63, 66, 68, 70, 71, 73, 78, 81, 83,
            86, 88, 91, 93, 96, 98, 101, 103, 106, 111, 113, 116, 119, 121, 124, 129, 131, 137, 140, 142, 145, 147, 150,
            152, 155, 157, 160, 162, 165, 167, 170, 175, 177, 180, 182, 185, 187, 190, 192, 195, 200, 205, 207, 210,
            212, 215, 217, 220, 225, 228, 232, 238, 240, 243, 245, 248, 250, 253, 258, 266, 271])
POINT_100 = [178, 117, 148, 241, 84, 114, 36, 208, 176, 239, 206, 54, 82, 34, 55, 112, 146, 272, 222]
POINT_250 = [179, 118, 149, 242, 85, 115, 43, 209, 223]
GENERAL_COUNT = 273


def grade_of_rows():
    """Colour grade of rows 1..273."""
    grade = {}
    for t in ORANGE_IDS:
        grade[t] = 5
    for t in TIER_100:
        grade[t] = 1
    tier200 = [t for t in range(1, GENERAL_COUNT + 1) if t not in grade and t not in TIER_500]
    blue = set(POINT_100) | {18}
    rest = [t for t in tier200 if t not in blue and t != GREEN_FOR_FIRST_TASK]
    need = 44 - len(blue)
    for i, t in enumerate(rest):
        if need and i % 3 == 1:
            blue.add(t)
            need -= 1
    for t in tier200:
        grade[t] = 3 if t in blue else 2
    purple_first = set(POINT_250) | {40}
    rest = [t for t in TIER_500 if t not in purple_first]
    need = 15
    blue500 = set()
    for i, t in enumerate(rest):
        if need and i % 3 == 0:
            blue500.add(t)
            need -= 1
    for t in TIER_500:
        grade[t] = 3 if t in blue500 else 4
    return grade


def last_rounds_for(t):
    """The JLastRound a row must have, or None when it is free."""
    if t in FIXED_LAST:
        return FIXED_LAST[t]
    if t <= PATTERN_BOUND:
        return 0
    return None


def class_for_last(last):
    return "P" if last == 0 else ("B" if last == 1 else "T")


def place_roster():
    """Assigns every general of the roster to a catalogue row."""
    grade = grade_of_rows()
    by_name = {}
    for g, rows in roster.GRADES.items():
        for r in rows:
            r = dict(r, grade=g)
            by_name[r["name"]] = r
    placed = {}
    used = set()
    for t, name in PINNED.items():
        r = by_name[name]
        assert grade[t] == r["grade"], (t, name)
        placed[t] = r
        used.add(name)
    for g, rows in roster.GRADES.items():
        ids = [t for t in range(1, GENERAL_COUNT + 1) if grade[t] == g and t not in placed]
        pending = [dict(r, grade=g) for r in rows if r["name"] not in used]

        def take(pred):
            for i, r in enumerate(pending):
                if pred(r):
                    return pending.pop(i)
            return None

        def cls_of(r):
            return TEMPLATES[r["template"]]["cls"] if r["template"] else None

        # rows with a fixed length of effect first, then the rest of the
        # pattern rows, then the free ones
        order = ([t for t in ids if t in FIXED_LAST] + [t for t in ids if t not in FIXED_LAST and t <= PATTERN_BOUND]
                 + [t for t in ids if t > PATTERN_BOUND])
        for t in order:
            last = last_rounds_for(t)
            if last is None:
                r = take(lambda r: True)
            else:
                want = class_for_last(last)
                r = take(lambda r, w=want: cls_of(r) == w) or take(lambda r: r["template"] is None)
            assert r is not None, ("no general for row", t, g)
            placed[t] = r
        assert not pending, [r["name"] for r in pending]
    return placed, grade


def auto_template(t, kind, last):
    if last is None:
        cls = "B" if t % 5 in (0, 1) else ("T" if t % 5 == 2 else "P")
    else:
        cls = class_for_last(last)
    options = AUTO[cls][kind]
    return options[(t // 7) % len(options)]


def build():
    """The catalogue rows 1..273 and the tactic rows after them."""
    placed, grade = place_roster()
    rows = []
    for t in range(1, GENERAL_COUNT + 1):
        r = placed[t]
        kind = r["kind"]
        last = last_rounds_for(t)
        key = r["template"] or auto_template(t, kind, last)
        tp = TEMPLATES[key]
        if last is None:
            last = {"P": 0, "B": 1, "T": 2 + t % 3}[tp["cls"]]
        assert class_for_last(last) == tp["cls"], (t, key, last)
        skill = r["skill"] or tp["names"][kind]
        rows.append(make_row(t, r["name"], r["power"], kind, grade[t], key, skill, last, "j%03d" % t))
    for i, tac in enumerate(roster.TACTIC_ROWS):
        t = GENERAL_COUNT + 1 + i
        tp = TEMPLATES[tac["template"]]
        last = 2 if tp["cls"] == "T" else 1
        rows.append(make_row(t, tac["name"], "tactic", tac["kind"], 3, tac["template"], tac["name"], last,
                             "bf%02d" % (i + 1)))
    return rows


def make_row(t, name, power, kind, grade, key, skill, last, stem):
    tp = TEMPLATES[key]
    k = KINDS.index(kind) + 1
    anim = tp["anim"]
    mode, _, _, sound = SKILL_ANIMS[anim]
    stars = []
    for s in range(6):
        sa1, sa2, k1, k2 = tp["args"](s, grade, k, last)
        cold = max(1, tp["cold"] - (1 if s >= 4 else 0))
        consume = max(1, tp["consume"] - (1 if s >= 5 else 0))
        stars.append({"last": last, "cold": cold, "consume": consume, "scope1": sa1, "scope2": sa2,
                      "skill1": k1, "skill2": k2})
    desc = tp["desc"].replace("{kind}", KIND_WORD[kind]).replace("{L}", str(last))
    finish = "skill_end" if (not tp["self"] and last >= 2) else ""
    return {
        "jtype": t, "sName": name, "power": power, "kind": kind, "oBType": k, "grade": grade, "template": key,
        "class": tp["cls"], "sAbbr": stem, "sSkill": skill, "sDesc": desc, "sSName": "s" + stem,
        "sSAbbr": anim, "sSEShow": sound, "sSEFinish": finish, "sJBS": tp["jbs"], "sBSA": tp["bsa"],
        "oScopeType": tp["scope"], "oSkillType": tp["effect"], "oSkillLast": tp["ml"], "oSkillAdd": tp["ma"],
        "o2PhaseType": 1, "bIs2Self": tp["self"], "bIs2Phase": tp["two"], "stars": stars,
    }
