"""Skeletal-animation data: every animation the resource catalogue and the
game name, with the movements they play and how long each lasts.

Durations set the pace of a battle. An attack takes a fraction of a second, a
hit or a guard a little less, a death half a second; a skill shows for one to
two seconds; banners and result animations stay about a second before they
loop or end. Loops are marked: a loop never reports an end.
"""

from generals import SKILL_ANIMS

KIND_LETTERS = "gbqyfw"
KIND_ABBR = ["gb", "bb", "qb", "ys", "fs", "ws"]
RUSH = {"b", "q", "y"}  # the close fighters; archers, mages and sorcerers shoot
COLOR_LETTERS = "wgbpo"

BOOST_MARKS = ["ZJiaGong", "ZJiaXue", "ZJiaFang", "ZJianShang", "ZXiXue", "ZLianSuo", "ZFanJi", "ZZhanSha",
               "ZBaoJi", "ZShanBi", "ZShanDian", "ZZhunXin"]
WEAK_MARKS = ["JJianGong", "JJianXue", "JChenMo", "JShuFu", "JShiMing", "JYouTong", "JShao", "JYun", "JDu", "JBing",
              "JLeiZhen", "JJiu"]
JBS = ["Huo", "Lei", "Du", "Xin", "Dao", "Tao"]
MAX_COOLDOWN_NUMBER = 15


def mv(name, duration, loop=False):
    return {"name": name, "duration": duration, "loop": loop}


def armature(name, size, movements, default=None):
    d = {"armature": name, "contentSize": list(size), "anchor": [0.5, 0.5], "movements": movements}
    if default:
        d["defaultMovement"] = default
    return d


def soldier(letter, color, facing):
    rush = letter in RUSH
    moves = [
        mv("ZhanLi", 1.0, True),
        mv("ZengYi", 0.8, True),
        mv("YuBei", 0.3),
        mv("GongJi", 0.45 if rush else 0.35),
        mv("FangYu", 0.3),
        mv("BeiJi", 0.3),
        mv("ShengTian", 0.5),
        mv("PaoDong", 0.4, True),
        mv("BingQi", 0.15, True),
    ]
    return armature("%s%d%s" % (letter, color, facing), (80, 90), moves, "ZhanLi")


def skill_anim(name):
    mode, has_next, has_end, _ = SKILL_ANIMS[name]
    if mode == "whole":
        moves = [mv("Show1", 1.2)]
        if has_next:
            moves.append(mv("Show2", 0.5))
        if has_end:
            moves.append(mv("Show1End", 0.6))
        size = (360, 300)
    else:
        moves = [mv("Show3", 1.0)]
        if has_next:
            moves.append(mv("Show2", 0.4))
        if has_end:
            moves.append(mv("Show3End", 0.5))
        size = (120, 130)
    return armature(name, size, moves)


UI = [
    # (folder, node, size, movements)
    ("Battle", "bt_skillcd", (40, 40), [mv(str(i), 0.5) for i in range(MAX_COOLDOWN_NUMBER + 1)]),
    ("Battle", "bt_f2end", (720, 1280), [mv("Default", 0.5)]),
    ("Battle", "sdx", (720, 1280), [mv("Default", 1.0, True)]),
    ("Battle", "uizdks2", (720, 1280), [mv("Start", 1.0), mv("NormalEnd", 0.8), mv("StrongEnd", 1.2)]),
    ("Battle", "sfhh", (420, 120), [mv("wfhh", 1.2), mv("dfhh", 1.2)]),
    ("UI", "uizdl", (200, 60), [mv("Default", 2.0, True)]),
    ("UI", "uizbvs", (720, 400), [mv("Default", 1.5)]),
    ("UI", "uizbsd", (720, 400), [mv("Default", 2.0, True)]),
    ("UI", "uizdsl", (600, 300), [mv("Start", 1.0), mv("Loop", 1.5, True)]),
    ("UI", "uizdsb", (600, 300), [mv("Start", 1.0), mv("Loop", 1.5, True)]),
    ("UI", "uiqdqd", (200, 200), [mv("Default", 0.8)]),
    ("UI", "uiqdlq", (200, 200), [mv("Default", 0.8)]),
    ("UI", "uild", (160, 160), [mv("Default", 1.0, True)]),
    ("UI", "uijj", (300, 400), [mv("Default", 1.5)]),
    ("UI", "uisj", (300, 400), [mv("ExpUp", 0.8), mv("LevelUp", 1.0)]),
    ("UI", "jianxue2", (200, 80), [mv("jianxue", 0.6), mv("jianxue2", 0.6)]),
    ("UI", "zlbz", (200, 160), [mv("guang", 1.2, True), mv("planted1", 1.0, True), mv("planted2", 1.0, True),
                                mv("planted3", 1.0, True), mv("bozhong", 1.0)]),
    ("UI", "zlgc", (200, 160), [mv("qing", 2.0, True), mv("yin", 2.0, True), mv("yu", 2.0, True),
                                mv("lei", 2.0, True)]),
    ("UI", "zlsh", (200, 160), [mv("1", 1.0), mv("2", 1.0), mv("3", 1.0)]),
    ("UI", "arrow_light", (80, 80), [mv("Default", 1.0, True)]),
    ("UI", "uihcwj", (720, 720), [mv("1", 1.5), mv("2", 1.0)]),
    ("UI", "uizbs", (680, 150), [mv("Default", 1.2)]),
    ("UI", "uizbf", (680, 150), [mv("Default", 1.2)]),
    ("UI", "uisq", (120, 120), [mv("Default", 0.5)]),
    ("UI", "uirwjs", (120, 120), [mv("1", 0.5), mv("2", 0.3)]),
    ("UI", "uizgsj", (400, 300), [mv("Default", 1.5)]),
    ("UI", "kpsg_Purple", (200, 260), [mv("Default", 1.5, True)]),
    ("UI", "kpsg_Orange", (200, 260), [mv("Default", 1.5, True)]),
    ("UI", "qrj", (720, 1280), [mv("Default", 4.0, True)]),
    ("UI", "cj", (720, 1280), [mv("Default", 3.0, True)]),
    ("UI", "sc3b", (80, 80), [mv("Default", 1.5, True)]),
    ("UI", "uizdxj", (400, 160), [mv("1", 0.6), mv("2", 0.9), mv("3", 1.2)]),
    # the kit shows it at 0.3 to 0.7 behind cards, tiles and pictures, wider than they are
    ("UI", "light", (480, 480), [mv("Default", 2.0, True)]),
    ("UI", "lq", (120, 120), [mv("Default", 1.0, True)]),
]


def build(general_rows):
    """Path (under assets/) -> animation document."""
    files = {}

    def put(folder, data):
        files["Armature/%s/%s.ExportJson" % (folder, data["armature"])] = data

    for letter in KIND_LETTERS:
        for c in range(1, 6):
            for facing in "ud":
                put("Bing", soldier(letter, c, facing))
    put("Bing", armature("bz", (60, 60), [mv(m, 1.0, True) for m in BOOST_MARKS]))
    put("Bing", armature("bj", (60, 60), [mv(m, 1.0, True) for m in WEAK_MARKS]))
    put("Jiang", armature("j_bstate", (100, 100), [mv(m, 0.6) for m in JBS]))
    for name in sorted({g["sSAbbr"] for g in general_rows}):
        put("Jiang", skill_anim(name))
    # standing figures in the card detail: one for Blue, one per kind for Purple and Orange
    put("Jiang", armature("uiwj_b", (240, 300), [mv("Default", 2.0, True)]))
    for cl in "po":
        for k in KIND_LETTERS:
            put("Jiang", armature("uiwj_%s%s" % (cl, k), (240, 300), [mv("Default", 2.0, True)]))
    # skill-show backdrops
    for cl in "wgb":
        put("Battle", armature("sjbk_" + cl, (720, 320), [mv("In", 0.3), mv("Out", 0.3)]))
    for cl in "po":
        for ab in KIND_ABBR:
            put("Battle", armature("sjbk_%s_%s" % (cl, ab), (720, 320), [mv("In", 0.3), mv("Out", 0.3)]))
    for folder, node, size, moves in UI:
        put(folder, armature(node, size, moves))
    for i in range(1, 10):
        put("BattleBack", armature("%02d" % i, (720, 1280), [mv("Default", 4.0, True)]))
    return files
