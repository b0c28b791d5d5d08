"""The campaign: nine chapters of ten normal and five elite stages, their enemy
armies, costs and rewards, and the main-line tasks that follow the normal road.

Strength model. A stage's strength is the summed power of its enemy cards
(soldier power attack × 3 + life, general power with its star bonus), computed
with the card formulas. Along the normal road (and along the elite road) it
never falls: the enemy's main level follows the level a player reaches by then,
and the colour and grade of the enemy soldiers climb by the factor
0.2 + (colour − 1) × 0.15 + (grade − 1) × 0.05 of the experience formula.
"""

import math

CN = ["黄巾之乱", "讨伐董卓", "江夏之战", "兖州之战", "宛城之战", "易京之战", "官渡之战", "新野之战", "赤壁之战"]
STAGES_PER_CHAPTER = 10
ELITE_PER_CHAPTER = 5

# Normal road: (place, main general) in story order.
NORMAL = [
    [("宛县", "赵弘"), ("棘阳", "韩忠"), ("西鄂", "孙仲"), ("大兴", "邓茂"), ("涿郡", "程远志"),
     ("长社", "波才"), ("西华", "彭脱"), ("东郡", "卜己"), ("曲阳", "张宝"), ("广宗", "张角")],
    [("阳人", "胡轸"), ("鲁阳", "李肃"), ("成皋", "赵岑"), ("荥阳", "樊稠"), ("汜水", "华雄"),
     ("旋门", "张济"), ("虎牢", "郭汜"), ("孟津", "李傕"), ("汴水", "徐荣"), ("洛阳", "董卓")],
    [("邓县", "陈生"), ("樊城", "张虎"), ("岘山", "吕公"), ("沔口", "邓龙"), ("夏口", "黄射"),
     ("柴桑", "苏飞"), ("寻阳", "张硕"), ("沙羡", "陈就"), ("襄阳", "蔡瑁"), ("江夏", "黄祖")],
    [("钜野", "李封"), ("乘氏", "薛兰"), ("东阿", "曹性"), ("范县", "成廉"), ("濮阳", "高顺"),
     ("鄄城", "魏续"), ("定陶", "宋宪"), ("雍丘", "侯成"), ("山阳", "陈宫"), ("兖州", "吕布")],
    [("湖阳", "邓济"), ("舞阴", "雷叙"), ("叶县", "张先"), ("穰城", "刘磐"), ("淯水", "胡车儿"),
     ("安众", "蒯越"), ("南阳", "王威"), ("育阳", "刘表"), ("涅阳", "贾诩"), ("宛城", "张绣")],
    [("鲍丘", "邹丹"), ("涿县", "王门"), ("界桥", "严纲"), ("平原", "单经"), ("龙凑", "田楷"),
     ("蓟县", "公孙范"), ("渔阳", "田豫"), ("北平", "关靖"), ("黑山", "公孙续"), ("易京", "公孙瓒")],
    [("黎阳", "郭图"), ("白马", "颜良"), ("延津", "文丑"), ("故市", "韩猛"), ("官渡", "高览"),
     ("阳武", "张郃"), ("酸枣", "眭元进"), ("乌巢", "淳于琼"), ("仓亭", "审配"), ("冀州", "袁绍")],
    [("新野", "吕旷"), ("鹊尾", "吕翔"), ("樊口", "夏侯兰"), ("豫州", "韩浩"), ("博望", "夏侯惇"),
     ("八门", "李典"), ("白河", "于禁"), ("长坂", "曹洪"), ("当阳", "许褚"), ("汉津", "曹仁")],
    [("江陵", "焦触"), ("夏水", "张南"), ("陆口", "毛玠"), ("三江", "蔡中"), ("水寨", "张允"),
     ("江口", "蔡和"), ("巴丘", "文聘"), ("乌林", "徐晃"), ("华容", "张辽"), ("赤壁", "曹操")],
]

ELITE = [
    ["何仪", "黄邵", "管亥", "张曼成", "张梁"],
    ["牛辅", "董旻", "王方", "李儒", "吕布"],
    ["蒯良", "张虎", "甘宁", "文聘", "刘表"],
    ["郝萌", "张邈", "臧霸", "张辽", "高顺"],
    ["雷叙", "张先", "胡车儿", "贾诩", "张绣"],
    ["严纲", "单经", "田楷", "公孙续", "公孙瓒"],
    ["沮授", "田丰", "颜良", "文丑", "袁绍"],
    ["乐进", "李典", "曹洪", "夏侯惇", "曹仁"],
    ["蔡瑁", "张允", "徐晃", "张辽", "曹操"],
]

TASK_VERBS = ["诛敌", "破敌", "斩将", "克城", "夺关", "退敌", "追击", "剿贼", "决战", "平定"]

# The forage every stage of a kind takes: the stage rows print these and the sweep checks them.
NORMAL_FORAGE = 3
ELITE_FORAGE = 5

# Rows fixed by the design of the first stages.
FIRST_NORMAL_SOLDIERS = {
    1: [(2, 1, 1), (1, 6, 3), (3, 6, 3), (5, 6, 3)],  # (kind, level, grade), all White
    2: [(2, 2, 4), (1, 9, 4), (3, 9, 4), (4, 9, 4)],
    3: [(1, 3, 4), (2, 11, 4), (3, 11, 4), (5, 11, 4)],
}
FIRST_ELITE = {"name": "第1关", "dMorale": 12, "dInForage": 5, "dInLevel": 1, "dOutMoney": 400, "dOutExp": 120,
               "bIsBoss": False, "nMainJiang": 1, "dOutProp": [5001, 5044, 9002, 9003, 9004, 9005]}

EXP_THRESHOLDS = [0, 200, 450, 750, 1100, 1500, 1950, 2450, 3000, 3600, 4250, 4950, 5700, 6500, 7350, 8250, 9200,
                  10200, 11250, 12350, 14250, 17050, 20750, 25350, 30850, 37250, 44550, 52750, 61850, 71850, 83850,
                  96900, 111000, 126150, 142350, 159600, 177900, 197250, 217650, 239100, 262100, 286700, 312900,
                  340700, 370100, 401100, 433700, 467900, 503700, 541100, 580100, 620850, 663350, 707600, 752100,
                  801350, 850850, 902100, 955100, 1009850, 1067850, 1127850, 1189850, 1253850, 1319850, 1387850,
                  1457850, 1529850, 1603850, 1679850, 1759850, 1843250, 1930050, 2020250, 2113850, 2210850, 2311250,
                  2415050, 2522250, 2632850, 2748850, 2869650, 2995250, 3125650, 3260850, 3400850, 3545650, 3695250,
                  3849650, 4008850, 4173850, 4345250, 4523050, 4707250, 4897850, 5094850, 5298250, 5508050, 5724250,
                  5946850]

KIND_SEQ = [2, 1, 3, 5, 4, 6]

# The first main-line task's award: the fragments of 纪灵 (general 19, Green, leads BuBing).
FIRST_TASK_FRAGMENT = 5019


# --- card numbers (the formulas of the card classes, in double precision) ---
def up_exp(level, color, g):
    return math.ceil(20000 * (0.03 + (level - 1) * 0.0049) * (0.2 + (color - 1) * 0.15 + g * 0.05))


def soldier_power(level, color, grade):
    e = up_exp(level, color, grade - 1)
    life = math.ceil(e / 2)
    attack = math.ceil(life / 3)
    return attack * 3 + life


def general_power(level, color, star):
    e = up_exp(level, color, star)
    life = math.ceil(e / 2)
    attack = math.ceil(life / 3)
    return math.ceil((attack * 3 + life) * (star * 0.2 + 1))


def strength(stage):
    return (sum(soldier_power(b["level"], b["color"], b["number"]) for b in stage["bings"])
            + sum(general_power(j["level"], j["color"], j["star"]) for j in stage["jiangs"] if j))


# --- curves ---
def main_level(n):
    """Level of the enemy's main soldier rows on normal stage n."""
    if n <= 3:
        return [6, 9, 11][n - 1]
    return round(11 + (n - 3) * (88 - 11) / 87)


def quality(n, elite_bonus=0.0):
    """Colour and grade from the target factor of normal stage n."""
    f = 0.35 + max(0, n - 4) * 0.5 / 86 + elite_bonus
    f = min(1.0, f)
    steps = int(round((f - 0.2) / 0.05, 6))  # 0 .. 16
    for color in range(1, 6):
        top = (color - 1) * 3 + 4  # grade 5 of this colour
        if steps <= top:
            return color, steps - (color - 1) * 3 + 1
    return 5, 5


def exp_span(level):
    level = max(1, min(99, level))
    return EXP_THRESHOLDS[level] - EXP_THRESHOLDS[level - 1]


def round10(x):
    return int(round(x / 10.0)) * 10


def stage_exp(level, factor=1.0):
    return max(40, round10(exp_span(level) / 25 * factor))


def stage_money(level, factor=1.0):
    return round10((200 + 5 * level ** 1.5) * factor)


def generals_count(chapter, pos):
    base = [1, 2, 2, 3, 3, 3, 4, 4, 4][chapter - 1]
    if chapter == 1 and pos > 6:
        base = 2
    if chapter == 3 and pos > 5:
        base = 3
    if chapter == 6 and pos > 5:
        base = 4
    if pos in (5, 10):
        base += 1
    return min(4, base)


def star_for(chapter, pos, elite):
    table = [(0, 0), (0, 1), (1, 1), (1, 2), (2, 2), (2, 3), (3, 3), (3, 4), (4, 5)]
    s = table[chapter - 1][0 if pos <= 5 else 1]
    return min(5, s + (1 if elite else 0))


def slots_for(count, n):
    if count == 1:
        return [1]
    if count == 2:
        return [1, 2] if n % 3 else [1, 3]
    if count == 3:
        return [1, 3, 4] if n % 2 == 0 else [1, 2, 3]
    return [1, 2, 3, 4]


def faction_pool(chapter):
    names = [m for _, m in NORMAL[chapter - 1]] + ELITE[chapter - 1]
    seen = []
    for x in names:
        if x not in seen:
            seen.append(x)
    return seen


def boxes(chapter):
    return {1: [9002], 2: [9002], 3: [9002, 9003], 4: [9002, 9003], 5: [9003], 6: [9003, 9004], 7: [9004],
            8: [9004], 9: [9004, 9005]}[chapter]


def build_army(n, chapter, pos, level, color, grade, weak, kinds, main_name, jt, elite, kind_of):
    bings = []
    for i, k in enumerate(kinds):
        lv = level
        if i < weak:
            lv = weak_level(n, level)
        bings.append({"level": lv, "number": grade, "btype": k, "color": color})
    count = generals_count(chapter, pos)
    slots = slots_for(count, n)
    # Generals whose soldiers stand on the field, so that skills built on their
    # own soldiers' strength work.
    everyone = [x for x in faction_pool(chapter) if x != main_name]
    pool = [x for x in everyone if kind_of[x] in kinds] or everyone
    star = star_for(chapter, pos, elite)
    jiangs = [None] * 4
    main_slot = slots[-1] if (pos == 10 and len(slots) > 1) else slots[0]
    others = [s for s in slots if s != main_slot]
    main_color = min(5, color + (1 if pos in (5, 10) else 0))
    jiangs[main_slot - 1] = {"jtype": jt[main_name], "star": star, "color": main_color, "level": level}
    for i, s in enumerate(others):
        name = pool[(n * 3 + i * 5) % len(pool)]
        jiangs[s - 1] = {"jtype": jt[name], "star": max(0, star - 1), "color": color, "level": level}
    return bings, jiangs, main_slot


def weak_level(n, level):
    if n <= 8:
        return max(1, round(level * 0.35))
    return max(1, round(level * 0.7))


def with_kind(kinds, kind):
    """The four kinds, holding `kind` (it replaces the last one when missing)."""
    if kind in kinds:
        return kinds
    return kinds[:3] + [kind]


def build(generals):
    jt = {g["sName"]: g["jtype"] for g in generals}
    kind_of = {g["sName"]: g["oBType"] for g in generals}
    normal, elite = [], []
    prev, prev_any, prev_level, prev_exp, prev_money = 0, 0, 0, 0, 0
    for c in range(1, 10):
        for p in range(1, 11):
            n = (c - 1) * 10 + p
            place, main = NORMAL[c - 1][p - 1]
            level = max(main_level(n), prev_level)
            if n in FIRST_NORMAL_SOLDIERS:
                color, grade = 1, None
            else:
                color, grade = quality(n)
            if n <= 8:
                weak = 1 if n <= 3 else (2 if n % 2 == 0 else 1)
            else:
                weak = 0 if p in (5, 10) else (1 if p % 2 else 0)
            kinds = with_kind([KIND_SEQ[(n + j * 2 + (j > 1)) % 6] for j in range(4)], kind_of[main])
            while True:
                bings, jiangs, main_slot = build_army(n, c, p, level, color, grade or 1, weak, kinds, main, jt, False,
                                                       kind_of)
                if n in FIRST_NORMAL_SOLDIERS:
                    bings = [{"level": lv, "number": gr, "btype": k, "color": 1}
                             for k, lv, gr in FIRST_NORMAL_SOLDIERS[n]]
                stage = {"bings": bings, "jiangs": jiangs}
                if strength(stage) >= (prev_any if p in (5, 10) else prev) or n in FIRST_NORMAL_SOLDIERS or level >= 100:
                    break
                if weak and n > 8:
                    weak -= 1
                else:
                    level += 1
            prev_any, prev_level = strength(stage), level
            if p not in (5, 10):
                prev = strength(stage)
            prev_exp = max(prev_exp, stage_exp(level))
            prev_money = max(prev_money, stage_money(level))
            boss = p in (5, 10)
            drops = [5000 + jt[main]]
            other = [j for j in jiangs if j and j["jtype"] != jt[main]]
            if other:
                drops.append(5000 + other[0]["jtype"])
            if p % 2:
                drops.append(1003)
            if p % 3 == 0:
                drops.append(3003)
            drops += boxes(c)
            normal.append({
                "nIndex": n, "nChapter": c, "name": place, "main": main,
                "dMorale": 8 + n * 12 // 90 + (2 if boss else 0),
                "dInForage": NORMAL_FORAGE, "dInLevel": max(1, level - 5),
                "dOutMoney": prev_money, "dOutExp": prev_exp,
                "dOutProp": drops, "bIsBoss": boss, "nMainJiang": main_slot,
                "bings": bings, "jiangs": jiangs, "strength": strength(stage), "level": level,
            })
    prev, prev_any, prev_level, prev_exp, prev_money = 0, 0, 0, 0, 0
    for c in range(1, 10):
        for j in range(1, 6):
            m = (c - 1) * 5 + j
            main = ELITE[c - 1][j - 1]
            ref = (c - 1) * 10 + 2 * j
            level = max(prev_level, min(100, main_level(ref) + 2 + c))
            color, grade = quality(ref, 0.1)
            kinds = with_kind([KIND_SEQ[(m * 5 + k * 2 + (k > 1)) % 6] for k in range(4)], kind_of[main])
            weak = 0
            while True:
                bings, jiangs, main_slot = build_army(m + 1000, c, 2 * j, level, color, grade, weak, kinds, main, jt,
                                                      True, kind_of)
                if m == 1:
                    # the first elite stage keeps its main general in slot 1
                    if main_slot != 1:
                        jiangs[0], jiangs[main_slot - 1] = jiangs[main_slot - 1], jiangs[0]
                        main_slot = 1
                stage = {"bings": bings, "jiangs": jiangs}
                if strength(stage) >= (prev_any if j == 5 else prev) or level >= 100:
                    break
                level += 1
            prev_any, prev_level = strength(stage), level
            if j != 5:
                prev = strength(stage)
            prev_exp = max(prev_exp, 120, stage_exp(level, 1.6))
            prev_money = max(prev_money, 400, stage_money(level, 1.6))
            boss = j == 5
            row = {
                "nIndex": m, "nChapter": c, "name": "第%d关" % m, "main": main,
                "dMorale": 12 + (m - 1) * 10 // 44 + (2 if boss else 0),
                "dInForage": ELITE_FORAGE, "dInLevel": max(1, level - 5),
                "dOutMoney": prev_money, "dOutExp": prev_exp,
                "dOutProp": [5000 + jt[main]] + [x for x in (9002, 9003, 9004, 9005) if x >= boxes(c)[0]],
                "bIsBoss": boss, "nMainJiang": main_slot,
                "bings": bings, "jiangs": jiangs, "strength": strength(stage), "level": level,
            }
            if m == 1:
                row.update(FIRST_ELITE)
            elite.append(row)
    return normal, elite


def main_tasks(normal):
    tasks = []
    for st in normal:
        n, c = st["nIndex"], st["nChapter"]
        p = (n - 1) % 10 + 1
        name = st["name"] + TASK_VERBS[p - 1]
        desc = "击败%s-%s" % (CN[c - 1], st["main"])
        if n == 1:
            # Fragments of a Green general leading BuBing: the tutorial composes it and deploys it
            # in slot 2, whose soldier is a BuBing.
            tasks.append({"barrierID": 1, "name": name, "desc": desc, "exp": 100, "money": 500,
                          "propIDs": [FIRST_TASK_FRAGMENT], "propCounts": [20]})
            continue
        if p == 10:
            ids, counts = [3001, 3003, 1003], [1, 2, 2]
        elif p == 5:
            ids, counts = [3003, 1003], [1, 2]
        else:
            main_frag = 5000 + st["jiangs"][st["nMainJiang"] - 1]["jtype"]
            ids, counts = [main_frag, 1001], [5, 1]
        task = {"barrierID": n, "name": name, "desc": desc, "exp": st["dOutExp"] * 2,
                "money": round10(500 + st["dOutMoney"] * 1.5), "propIDs": ids, "propCounts": counts}
        if p == 10:
            task["ingot"] = 10 * c
        tasks.append(task)
    return tasks
