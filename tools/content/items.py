"""The item catalogue: every category, in the row order of its ids."""

KINDS = "gbqyfw"
BNAME = ["短弓兵", "劲弩兵", "诸葛弩", "无当飞军", "横江射手",
         "校刀手", "青州兵", "陷阵营", "先登死士", "近卫甲兵",
         "轻骑兵", "铁骑兵", "骁骑营", "并州狼骑", "西凉铁骑",
         "药术士", "仙术士", "天术士", "驱妖法师", "度厄真人",
         "炎术士", "霜术士", "雷术士", "冰焰法师", "风雨天师",
         "禁术士", "咒术士", "妖术士", "邪魔法师", "太平术士"]
BLEVEL = ["戊", "丁", "丙", "乙", "甲"]
KIND_WORD = {"g": "弓兵", "b": "步兵", "q": "骑兵", "y": "药师", "f": "法师", "w": "巫师"}
COMPOSE_COUNT = {1: 10, 2: 20, 3: 30, 4: 50, 5: 80}

SOLDIER_CARD_BASE = 4273  # soldier card items follow the 273 general card items


def soldier_card_pid(kind, color, grade):
    return SOLDIER_CARD_BASE + (kind - 1) * 25 + (color - 1) * 5 + grade


def soldier_name(kind, color, grade):
    return BNAME[(kind - 1) * 5 + color - 1] + "·" + BLEVEL[grade - 1]


def row(pid, name, desc, pz, uselevel=1, **extra):
    r = {"pid": pid, "name": name, "desc": desc, "pz": pz, "uselevel": uselevel}
    r.update(extra)
    return r


def recovery():
    table = [
        (1001, "虎符", 3, "Writ", [[3, 10000]], "使用后获得3点军令。"),
        (1002, "高级虎符", 4, "Writ", [[10, 10000]], "使用后获得10点军令。"),
        (1003, "粮草包", 3, "Forage", [[15, 10000]], "使用后获得15点粮草。"),
        (1004, "高级粮草包", 4, "Forage", [[50, 10000]], "使用后获得50点粮草。"),
        (1005, "钱袋", 3, "Money", [[2000, 2000], [2200, 1500], [2400, 1500], [2600, 1500], [2800, 1500],
                                    [3000, 1000], [4000, 700], [5000, 300]], "使用后随机获得2000至5000铜板。"),
        (1006, "咸肉粽子", 3, "Forage", [[5, 2500], [10, 2500], [15, 2500], [20, 2500]], "端午佳品，使用后随机获得5至20点粮草。"),
        (1007, "蛋黄粽子", 3, "Money", [[500, 2500], [1000, 2500], [1500, 2500], [2000, 2500]], "端午佳品，使用后随机获得500至2000铜板。"),
        (1008, "蜜枣粽子", 3, "Ingot", [[10, 2500], [15, 2500], [20, 2500], [25, 2500]], "端午佳品，使用后随机获得10至25元宝。"),
        (1009, "初伏宝盒", 3, "Forage", [[5, 2500], [10, 2500], [15, 2500], [20, 2500]], "三伏消暑礼，使用后随机获得5至20点粮草。"),
        (1010, "中伏宝盒", 3, "Money", [[500, 2500], [1000, 2500], [1500, 2500], [2000, 2500]], "三伏消暑礼，使用后随机获得500至2000铜板。"),
        (1011, "三伏宝盒", 3, "Ingot", [[10, 2500], [15, 2500], [20, 2500], [25, 2500]], "三伏消暑礼，使用后随机获得10至25元宝。"),
    ]
    return [row(pid, name, desc, pz, prop=prop, value=value) for pid, name, pz, prop, value, desc in table]


def number_text(x):
    x = abs(x)
    return str(int(x)) if float(x).is_integer() else ("%.14g" % x)


def fill(desc, values):
    """A skill text with its numbers at one star, as the card shows it."""
    for name, key in (("ScopeArg1", "scope1"), ("ScopeArg2", "scope2"), ("SkillArg1", "skill1"),
                      ("SkillArg2", "skill2")):
        desc = desc.replace("<%s>" % name, number_text(values[key]) if values[key] != "NULL" else "")
    return desc


def strategy(tactic_rows):
    out = []
    for i, t in enumerate(tactic_rows):
        pz = 3 + (i % 3)  # three qualities, the better ones rarer in the shops
        star = pz - 3
        out.append(row(2001 + i, t["sName"], "战前选用的兵法：" + fill(t["sDesc"], t["stars"][star]), pz,
                       uselevel=1, jtype=t["jtype"], color=pz, star=star, level=1))
    return out


def lottery():
    table = [
        (3001, "招贤令", 3, "可在酒馆招募一名武将。"),
        (3002, "高级招贤令", 4, "可在酒馆招募一名高品质武将，蓝色以上品质几率大增。"),
        (3003, "募兵令", 3, "可在酒馆招募一名士兵。"),
        (3004, "高级募兵令", 4, "可在酒馆招募一名高品质士兵。"),
        (3005, "绿将招贤令", 2, "可招募一名绿色品质的武将。"),
        (3006, "蓝将招贤令", 3, "可招募一名蓝色品质的武将。"),
        (3007, "紫将招贤令", 4, "可招募一名紫色品质的武将。"),
        (3008, "绿兵募兵令", 2, "可招募一名绿色品质的士兵。"),
        (3009, "蓝兵募兵令", 3, "可招募一名蓝色品质的士兵。"),
        (3010, "精兵令", 4, "可招募一名紫色以上品质的精锐士兵。"),
        (3011, "名将令", 5, "可招募一名紫色以上品质的名将。"),
    ]
    return [row(pid, name, desc, pz) for pid, name, pz, desc in table]


# The new-player tutorial's cards, by item id. Its six soldiers (granted with the save of step 5) are
# Green cards of the first formation's kinds, so that every slot is swapped and the fix-ups of the
# next step find Green cards only; its general card of step 11 is the gift general's (type 18, Blue),
# so that the star raise finds a source of the same type and grade.
TUTORIAL_SOLDIERS = {4340: 1, 4365: 2, 4390: 3, 4415: 5, 4440: 6, 4465: 1}  # id -> kind, Green 1
TUTORIAL_GENERAL = (4047, 18)
# Card items after the regular soldier block: the four Purple soldiers and the general card whose
# ids the tutorial took, then Green recruits of the six kinds in turn up to the last tutorial id.
EXTRA_FIRST = 4424
EXTRA_LAST = 4465
MOVED_GENERAL_CARD = 4428  # the card of general 47, whose fragments compose it


def general_card(pid, g):
    return row(pid, g["sName"], "武将卡：%s，统领%s，技能「%s」。" % (g["sName"], KIND_WORD[g["kind"]], g["sSkill"]),
               g["grade"], jtype=g["jtype"], color=g["grade"])


def soldier_card(pid, k, c, gr):
    name = soldier_name(k, c, gr)
    return row(pid, name, "士兵卡：%s。" % name, c, btype=k, color=c, numstar=gr)


def general_card_pid(jtype):
    """The card item a general's fragments compose into."""
    if jtype == 47:
        return MOVED_GENERAL_CARD
    return 4000 + jtype


def bingjiang(generals):
    by_type = {g["jtype"]: g for g in generals[:273]}
    out = [general_card(4000 + g["jtype"], g) for g in generals[:273]]
    out[TUTORIAL_GENERAL[0] - 4001] = general_card(TUTORIAL_GENERAL[0], by_type[TUTORIAL_GENERAL[1]])
    displaced = []
    for k in range(1, 7):
        for c in range(1, 6):
            for gr in range(1, 6):
                pid = soldier_card_pid(k, c, gr)
                if pid in TUTORIAL_SOLDIERS:
                    displaced.append((k, c, gr))
                    out.append(soldier_card(pid, TUTORIAL_SOLDIERS[pid], 2, 1))
                else:
                    out.append(soldier_card(pid, k, c, gr))
    extra = [soldier_card(EXTRA_FIRST + i, k, c, gr) for i, (k, c, gr) in enumerate(displaced)]
    extra.append(general_card(MOVED_GENERAL_CARD, by_type[47]))
    recruit = 0
    for pid in range(EXTRA_FIRST + len(extra), EXTRA_LAST + 1):
        if pid in TUTORIAL_SOLDIERS:
            extra.append(soldier_card(pid, TUTORIAL_SOLDIERS[pid], 2, 1))
        else:
            extra.append(soldier_card(pid, recruit % 6 + 1, 2, 1))
        recruit += 1
    assert extra[0]["pid"] == EXTRA_FIRST and extra[-1]["pid"] == EXTRA_LAST
    assert extra[MOVED_GENERAL_CARD - EXTRA_FIRST]["jtype"] == 47
    out += extra
    assert [r["pid"] for r in out] == list(range(4001, EXTRA_LAST + 1))
    return out


def material(generals):
    out = []
    for g in generals[:273]:
        count = COMPOSE_COUNT[g["grade"]]
        out.append(row(5000 + g["jtype"], g["sName"] + "碎片", "集齐%d个可合成武将%s。" % (count, g["sName"]), g["grade"],
                       count=count, target=general_card_pid(g["jtype"])))
    out += [
        row(5274, "募兵残卷", "集齐10张可合成一张募兵令。", 3, count=10, target=0),
        row(5275, "高级募兵残卷", "集齐10张可合成一张高级募兵令。", 4, count=10, target=0),
        row(5276, "招贤残卷", "集齐10张可合成一张招贤令。", 3, count=10, target=0),
        row(5277, "高级招贤残卷", "集齐10张可合成一张高级招贤令。", 4, count=10, target=0),
    ]
    return out


def special():
    table = [
        (6001, "守城令", 3, "参加一次“兵临城下”活动的凭证。"),
        (6002, "讨伐令", 2, "扫荡一次已通关的关卡时消耗。"),
        (6003, "铜板", 2, "游戏中的基础货币。"),
        (6004, "元宝", 4, "游戏中的高级货币。"),
        (6005, "积分", 3, "可在积分商店兑换武将碎片。"),
        (6006, "铜雀钥匙", 2, "可开启一个铜雀宝箱。"),
        (6007, "银虎钥匙", 3, "可开启一个银虎宝箱。"),
        (6008, "金凤钥匙", 4, "可开启一个金凤宝箱。"),
        (6009, "玉龙钥匙", 5, "可开启一个玉龙宝箱。"),
    ]
    return [row(pid, name, desc, pz) for pid, name, pz, desc in table]


def random_items():
    table = [
        (9001, "锦囊", 3, "打开后随机获得一张兵法或一件物品。"),
        (9002, "铜雀宝箱", 2, "需要铜雀钥匙开启，可获得铜板、粮草或武将碎片。"),
        (9003, "银虎宝箱", 3, "需要银虎钥匙开启，可获得招募令或武将碎片。"),
        (9004, "金凤宝箱", 4, "需要金凤钥匙开启，可获得高级招募令或紫色武将碎片。"),
        (9005, "玉龙宝箱", 5, "需要玉龙钥匙开启，可获得名将令或橙色武将碎片。"),
    ]
    return [row(pid, name, desc, pz) for pid, name, pz, desc in table]


NEWBIE_LEVELS = list(range(5, 100, 5))  # 10004 is the pack of level 5
PAY_PRICES = [5, 10, 20, 50, 100, 200, 500, 800, 1000, 1500, 2000]
FESTIVALS = [
    (10024, "端午礼包", 3, {1006: 5, 1007: 5, 1008: 2}, "端午节活动奖励，内含各色粽子。"),
    (10025, "三伏礼包", 3, {1009: 3, 1010: 3, 1011: 1}, "三伏消暑礼包，内含三伏宝盒。"),
    (10026, "中秋礼包", 3, {1003: 3, 3001: 1, 9001: 5}, "中秋节活动奖励。"),
    (10027, "国庆礼包", 4, {1004: 1, 3002: 1, 7001: 1}, "国庆节活动奖励。"),
    (10028, "春节礼包", 4, {3002: 2, 3004: 2, 9001: 10}, "春节活动奖励。"),
    (10029, "元宵礼包", 3, {1001: 2, 3003: 2, 9001: 5}, "元宵节活动奖励。"),
    (10030, "周年礼包", 5, {3011: 1, 3010: 1, 9005: 1, 6009: 1}, "开服周年纪念礼包。"),
]


def sets(generals):
    out = [
        row(10001, "银虎礼包", "VIP礼包之一：每日可领取招贤令、兵法锦囊和虎符，并开启自动战斗功能，持续30天。", 3,
            money=0, ingot=0, props={"1001": 2, "3001": 1, "9001": 5}),
        row(10002, "金凤礼包", "VIP礼包之一：每日可领取高级招贤令、锦囊、虎符、双倍经验石和粮草包，开启自动战斗与二倍速，持续30天。", 4,
            money=0, ingot=0, props={"3002": 1, "9001": 10, "1001": 5, "7001": 2, "1003": 2}),
        row(10003, "玉龙礼包", "VIP礼包之一：每日可领取高级招贤令、锦囊、高级虎符、高级粮草包和双倍经验石，开启自动战斗与三倍速，持续30天。", 5,
            money=0, ingot=0, props={"3002": 5, "9001": 20, "1002": 2, "1004": 1, "7001": 2}),
    ]
    # New-player packs, one per five levels; each holds the next one.
    for i, lv in enumerate(NEWBIE_LEVELS):
        pid = 10004 + i
        props = {"1003": 1 + lv // 25, "3003": 1 + lv // 20, "1001": 1 + lv // 30}
        if lv >= 10:
            props["3001"] = 1 + lv // 40
        if lv >= 30:
            props["7001"] = 1
        if lv >= 50:
            props["3002"] = 1
        if lv >= 70:
            props["3010"] = 1
        if lv < NEWBIE_LEVELS[-1]:
            props[str(pid + 1)] = 1
        pz = 3 if lv < 40 else (4 if lv < 80 else 5)
        out.append(row(pid, "%d级新手礼包" % lv, "主公达到%d级即可打开，内含成长所需的物品和铜板。" % lv, pz, uselevel=lv,
                       money=lv * 1000, ingot=0, props=dict(sorted(props.items()))))
    assert out[-1]["pid"] == 10022
    heroes = [g for g in generals[:259] if g["grade"] in (2, 3)][::7][:10]
    out.append(row(10023, "群英礼包", "打开后获得十名武将（营帐内武将不超过30名时可以使用）。", 4,
                   money=0, ingot=0, props={str(4000 + g["jtype"]): 1 for g in heroes}))
    for pid, name, pz, props, desc in FESTIVALS:
        out.append(row(pid, name, desc, pz, money=0, ingot=0, props={str(k): v for k, v in props.items()}))
    for v in range(1, 11):
        props = {"3001": v, "9001": 5 * v, "1002": 1 + v // 3}
        if v >= 3:
            props["3002"] = v // 3
        if v >= 6:
            props["3011"] = v // 6
        pz = 3 if v < 4 else (4 if v < 8 else 5)
        out.append(row(10030 + v, "VIP%d特权礼包" % v, "达到VIP%d时赠送的特权礼包。" % v, pz, money=10000 * v, ingot=0,
                       props=dict(sorted(props.items()))))
    for i, price in enumerate(PAY_PRICES):
        out.append(row(10041 + i, "充值回馈礼包(%d元)" % price, "单笔充值%d元的回馈礼包。" % price, 3 if price < 100 else 4,
                       money=price * 100, ingot=0, props={"9001": max(1, price // 20), "1003": 1 + price // 200}))
    for d in range(1, 9):
        out.append(row(10051 + d, "登录礼包(第%d天)" % d, "连续登录第%d天的奖励。" % d, 3, money=1000 * d, ingot=0,
                       props={"1003": 1, "9001": d}))
    out.append(row(10060, "暑期签到礼包", "暑期活动期间签到赠送。", 4, money=5000, ingot=0,
                   props={"1009": 1, "1010": 1, "1011": 1, "3001": 1}))
    ids = [r["pid"] for r in out]
    assert ids == list(range(10001, 10061)), ids
    return out


def build(generals, tactic_rows):
    return {
        "PRecovery": recovery(),
        "PStrategy": strategy(tactic_rows),
        "PLottery": lottery(),
        "PBingJiang": bingjiang(generals),
        "PMaterial": material(generals),
        "PSpecial": special(),
        "PFilter": [row(7001, "双倍经验石", "使用后接下来的10场战斗获得双倍经验。", 4, lastRound=10)],
        "PFunctional": [row(8001, "-", "", 1)],
        "PRandom": random_items(),
        "PSet": sets(generals),
    }
