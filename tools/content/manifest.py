"""Sizes of the pictures the path builders produce for the game content
(cards, generals, skills, chapters, items, VIP badges), in design points."""

ABBR = ["gb", "bb", "qb", "ys", "fs", "ws"]

SIZES = {
    "jiang_icon": [120, 130],
    "jiang_small": [100, 100],
    "jiang_big": [300, 400],
    "skill_name": [200, 60],
    "bing_small": [100, 100],
    "bing_big": [320, 420],
    "bing_icon": [80, 90],
    "bullet": [32, 32],
    "name_small": [120, 32],
    "name_big": [200, 52],
    "stage": [420, 420],
    "jiang_flag_small": [40, 40],
    "chapter": [680, 200],
    "chapter_bg": [720, 1280],
    "battle_bg": [720, 1280],
    "prop_small": [80, 80],
    "prop_big": [120, 120],
    "vip": [64, 32],
    "face": [120, 40],
    # frames of the shared UI sheet
    "card_border": [120, 160],
    "card_back": [120, 160],
    "zx_bg": [130, 170],
    "flag": [36, 44],
    "j_back": [120, 130],
    "bf_bg": [120, 130],
}


def build(general_rows, props):
    images, frames = {}, {}
    for i, ab in enumerate(ABBR):
        images["Image/Bing/%s.png" % ab] = SIZES["bing_icon"]
        for d in "ud":
            images["Image/Bing/%s_bullet_%s.png" % (ab, d)] = SIZES["bullet"]
        for c in range(1, 6):
            images["Image/Bing/%s%d_1.png" % (ab, c)] = SIZES["bing_small"]
            images["Image/Bing/%s%d_2.png" % (ab, c)] = SIZES["bing_big"]
            images["Image/Bing/Name/Small/%s_%d.png" % (ab, c)] = SIZES["name_small"]
            images["Image/Bing/Name/Big/%s_%d.png" % (ab, c)] = SIZES["name_big"]
            frames["%s_%d.png" % (ab, c)] = SIZES["flag"]
    for c in range(1, 6):
        images["Image/Background/bingjiang_stage_%d.png" % c] = SIZES["stage"]
        images["Image/Common/jiang_flag%d_small.png" % c] = SIZES["jiang_flag_small"]
        frames["bing_border%d.png" % c] = SIZES["card_border"]
        frames["bing_back_%d.png" % c] = SIZES["card_back"]
        frames["zxbg%d.png" % c] = SIZES["zx_bg"]
        frames["jiang_border%d.png" % c] = SIZES["card_border"]
        frames["jiang_border%d_top.png" % c] = [120, 40]
        frames["j_back_%d.png" % c] = SIZES["j_back"]
    frames["bf_bg.png"] = SIZES["bf_bg"]
    for g in general_rows:
        images["Image/Jiang/%s.png" % g["sAbbr"]] = SIZES["jiang_icon"]
        images["Image/Jiang/%s_1.png" % g["sAbbr"]] = SIZES["jiang_small"]
        images["Image/Jiang/%s_2.png" % g["sAbbr"]] = SIZES["jiang_big"]
        images["Image/JSkillName/%s.png" % g["sSName"]] = SIZES["skill_name"]
    for i in range(1, 10):
        images["Image/Chapter/%d.png" % i] = SIZES["chapter"]
        images["Image/Chapter/%d_1.png" % i] = SIZES["chapter"]
        images["Image/Chapter/lbn_%d.jpg" % i] = SIZES["chapter_bg"]
        images["Image/Chapter/lbh_%d.jpg" % i] = SIZES["chapter_bg"]
        images["Image/Chapter/bb_%d.jpg" % i] = SIZES["battle_bg"]
    for table in props.values():
        for r in table:
            images["Image/Prop/Small/%d.png" % r["pid"]] = SIZES["prop_small"]
            images["Image/Prop/Big/%d.png" % r["pid"]] = SIZES["prop_big"]
    for v in range(0, 11):
        images["Image/Common/VIP%d.png" % v] = SIZES["vip"]
    for f in range(1, 6):
        images["Image/Common/face_%d_top.png" % f] = SIZES["face"]
        images["Image/Common/face_%d_bot.png" % f] = SIZES["face"]
    return images, frames
