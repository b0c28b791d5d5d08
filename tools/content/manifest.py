"""Sizes of the pictures the path builders produce for the game content
(cards, generals, skills, chapters, items, VIP badges), and of the pictures
whose size the UI kit's widgets fix, in design points."""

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
    # the chapter row is 668 x 164 and shows its picture centred inside it
    "chapter": [640, 140],
    "chapter_bg": [720, 1280],
    "battle_bg": [720, 1280],
    # the small tile is 60 x 60 and shows its icon at 0.9
    "prop_small": [64, 64],
    "prop_big": [120, 120],
    # every screen shows the VIP badge scaled down (0.5 in the bars, 0.3 on a face)
    "vip": [128, 64],
    "face": [120, 40],
    # frames of the shared UI sheet: a card's layers cover the card, 124 x 148 for a
    # general and 123 x 148 for a soldier; the general's top layer is a crest along its top
    "jiang_border": [124, 148],
    "jiang_border_top": [124, 40],
    "bing_border": [123, 148],
    "bing_back": [123, 148],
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
        frames["bing_border%d.png" % c] = SIZES["bing_border"]
        frames["bing_back_%d.png" % c] = SIZES["bing_back"]
        frames["zxbg%d.png" % c] = SIZES["zx_bg"]
        frames["jiang_border%d.png" % c] = SIZES["jiang_border"]
        frames["jiang_border%d_top.png" % c] = SIZES["jiang_border_top"]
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
    images.update(kit_images())
    return images, frames


# The UI kit's widgets have fixed sizes, and their backgrounds and plates are drawn at those
# sizes, so that nothing is stretched out of shape: tiles 158 x 158 (small 60 x 60), card-list
# cells 340 x 180, formation slots 172 x 330, mail and recharge rows 679 x 131, sign-in, task and
# tavern rows 680 x 190, chapter and stage rows 668 x 164, opponent rows 673 x 185, the dialog
# panel 708 x 407, the item-source panel 471 x 591. The toast, the tip banner and the guide
# bubble share one picture 620 x 170, the highlighted tip's bar, with the banner's text near
# its middle at (330, 85) and a bubble centred at x 420 of its 720-wide panel. The player menu
# stacks a 16-point bottom, 50-point entries and a 16-point top, 150 wide.
KIT = {
    "Image/Common/itemcell.png": [158, 158],
    "Image/Common/itemcellsel.png": [158, 158],
    "Image/Common/itemcells.png": [60, 60],
    "Image/Common/listitem.png": [340, 180],
    "Image/Common/listitemsel.png": [340, 180],
    "Image/Common/zxlistitem.png": [172, 330],
    "Image/Common/zxlistitemsel.png": [172, 330],
    "Image/Border/mail.png": [679, 131],
    "Image/Border/mailsel.png": [679, 131],
    "Image/Border/pay.png": [679, 131],
    "Image/Border/paysel.png": [679, 131],
    "Image/Border/default.png": [680, 190],
    "Image/Border/defaultsel.png": [680, 190],
    "Image/Border/chapter.png": [668, 164],
    "Image/Border/chaptersel.png": [668, 164],
    "Image/Border/barrier.png": [668, 164],
    "Image/Border/barriersel.png": [668, 164],
    "Image/Border/barrierboss.png": [668, 164],
    "Image/Border/barrierbosssel.png": [668, 164],
    "Image/Border/barrierlock.png": [668, 164],
    "Image/Border/user.png": [673, 185],
    "Image/Background/panel3.png": [708, 407],
    "Image/Background/panel4.png": [471, 591],
    "Image/Common/tips.png": [620, 170],
    "Image/Common/usershow1.png": [150, 16],
    "Image/Common/usershow2.png": [150, 50],
    "Image/Common/usershow3.png": [150, 16],
    # the adviser of the guide bubble, standing at the bubble's left end
    "Image/Common/npc.png": [180, 230],
    "Image/Common/huiche.png": [48, 48],
    # the name plates of the stage rows carry a name in 40-point type
    "Image/Common/isboss.png": [230, 64],
    "Image/Common/notboss.png": [230, 64],
    # the tavern row's backdrop, inside its border
    "Image/Common/jiuguan.png": [650, 160],
    # stand where a card would: the unload placeholder and the empty opponent slot
    "Image/Common/unloadcard.png": [124, 148],
    "Image/Common/jiangcarddefault.png": [124, 148],
    # a corner close button; the screen border's return button is a button of its own
    "Image/Button/close.png": [72, 72],
    "Image/Button/close_t.png": [72, 72],
    "Image/Button/return.png": [180, 70],
    "Image/Button/return_t.png": [180, 70],
    # the small ingot after a recharge row's amount, which steps right with its digits
    "Image/Common/imgyuanbao.png": [48, 48],
    # the mail screen's title on the screen border, a title plate like every other screen's
    "Image/Title/mail.png": [300, 60],
    # the month-card picture of the month-card row
    "Image/Common/com_yueka.png": [110, 110],
}


def kit_images():
    images = dict(KIT)
    # the quality filter's four boxes, 60 points apart in a 300 x 55 panel
    for q in range(2, 6):
        images["Image/Common/pz_%d.png" % q] = [55, 55]
        images["Image/Common/pz_%d_s.png" % q] = [55, 55]
    # the store tile's badge of the VIP level an item needs
    for v in range(1, 11):
        images["Image/Common/vip%d_prop.png" % v] = [80, 40]
    return images
