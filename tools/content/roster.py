"""The generals of the catalogue: who they are, whom they serve, the soldiers
they lead and, for the well-known ones, the skill that fits them.

One line per general: name, power, kind, then optionally a skill template and
the skill's name. Powers: 魏 wei, 蜀 shu, 吴 wu, 群 qun (the other powers).
Kinds: g archers, b infantry, q cavalry, y apothecaries, f mages, w sorcerers.
A general without a template gets one chosen for its kind when it is placed
(see generals.py), named from the template's names by kind.

The sections are the colour grades: the grade decides which catalogue rows the
general may take (the grade of a row follows the price tier of its fragment in
the shops).
"""

ORANGE = """
吕布 qun q B_DMG_ROWFRONT 天下无双
关羽 shu b P_LRN 青龙偃月
张飞 shu b P_FLEE 长坂咆哮
赵云 shu q P_SROUND 七进七出
曹操 wei q P_CHARGE 虎豹骑
黄忠 shu g B_DMG_SNIPE 百步穿杨
华佗 qun y B_PURIFY 青囊妙手
诸葛亮 shu f T_LOCK 八阵图
周瑜 wu f T_BURN 火烧赤壁
司马懿 wei w B_JSTEAL 鹰视狼顾
张角 qun w B_DMG_RANDOM 黄天雷法
刘备 shu y B_HEAL_ALL 仁德
孙权 wu g B_JLIFECD 制衡
孙策 wu b B_DMG_COLRAND 小霸王
貂蝉 qun w P_BLIND 闭月离间
"""

PURPLE = """
张辽 wei q P_FLEE 威震逍遥
典韦 wei b P_STRIKEBACK 古之恶来
许褚 wei b P_ATK_ROW 虎痴裸衣
夏侯惇 wei b P_STRIKEBACK 刚烈
夏侯渊 wei g P_CHARGE 神速奔袭
马超 shu q P_MOVE_FRONT_ATK 西凉锦马
甘宁 wu b B_DMG_COLRAND 百骑劫营
太史慈 wu g P_BACKN 神射
孙坚 wu q P_ATK_KIND 江东猛虎
郭嘉 wei w T_DELAY_BOMB 十胜遗计
荀彧 wei y B_JLIFE 王佐之才
贾诩 qun w P_WEAK_ATK 乱武
庞统 shu f T_LOCK 连环计
姜维 shu q P_CRIT 困兽之斗
陆逊 wu f T_BURN 火烧连营
吕蒙 wu b B_DMG_STRONG 白衣渡江
魏延 shu b P_CHARGE 子午奇谋
徐晃 wei b P_LRN 长驱直入
张郃 wei q P_AVOID 巧变
庞德 wei q P_ATK_KIND 抬榇决死
颜良 qun b B_DMG_ROWFRONT 河北猛将
文丑 qun q P_SROUND 冲阵斩将
袁绍 qun g P_ATK_KIND 强弩齐射
董卓 qun w B_KILL 暴虐
孙尚香 wu g P_FFMIN_ALL 弓腰姬
大乔 wu y B_HEAL_MIN 国色
小乔 wu y T_REGEN 天香
甄姬 wei f P_LOCK 洛神冰封
祝融 shu g B_DMG_RANDOM 飞刀
孟获 shu b P_SPREAD 七擒不屈
左慈 qun w P_JLOCK 遁甲天书
于吉 qun w P_CLEAR_ENEMY 太平符水
邓艾 wei b B_2PHASE 偷渡阴平
钟会 wei f B_DMG_PCT 权计
法正 shu w P_BLIND 眩惑
鲁肃 wu y B_JLIFECD 榻上策
曹仁 wei b P_DEF 铁壁据守
黄月英 shu f B_DMG_CROSS 奇巧连弩
"""

BLUE = """
严颜 shu g P_TRANS_ARCHER 老当益壮
于禁 wei b P_DEF 毅重
乐进 wei b P_CHARGE 骁果先登
李典 wei g P_BACKN 破阵强弩
曹洪 wei q P_SPREAD 舍命护主
曹纯 wei q P_ATK_KIND 虎豹骑督
曹休 wei q P_MOVE_FRONT_ATK 千里驹
曹真 wei b P_DEF 大司马
文聘 wei b P_STRIKEBACK 江夏坚守
臧霸 wei b P_LRN 泰山横扫
满宠 wei g P_MOVE_BACK_ATK 合肥筑城
荀攸 wei w B_JCOLD 奇策
程昱 wei w B_DMG_GROUP 十面埋伏
刘晔 wei f B_DMG_RECT 霹雳车
郝昭 wei b P_DEF 陈仓坚守
郭淮 wei g P_CRIT 精弩
王双 wei q B_DMG_SNIPE 流星锤
司马师 wei w P_WEAK_ATK 兵谏
曹丕 wei w P_JLOCK 放逐
曹植 wei y B_JLIFE 七步成诗
曹彰 wei q P_ATK_KIND 黄须儿
文鸯 wei q P_FLEE 单骑退敌
马岱 shu q B_DMG_COLRAND 潜袭
关平 shu b P_ATK_ROW 父子同心
关兴 shu b P_LRN 青龙刀法
张苞 shu q P_SROUND 丈八蛇矛
王平 shu g P_DEF 持重
马良 shu y B_HEAL_ROW 白眉
徐庶 shu w T_LOCK 八门金锁
廖化 shu b P_CHARGE 先锋
周仓 shu b P_STRIKEBACK 扛刀护主
关银屏 shu b P_CRIT 武姬
霍峻 shu g P_DEF 孤城死守
陈到 shu b P_AVOID 白毦精兵
程普 wu b P_DEF 老将持重
韩当 wu g P_BACKN 弓骑
周泰 wu b P_SPREAD 不屈
凌统 wu q P_LRN 旋风
徐盛 wu f B_JCOLD 疑城
丁奉 wu g B_DMG_CROSS 雪中奋短
朱然 wu f B_DMG_COLRAND 火攻
诸葛瑾 wu y B_PURIFY 缓释
陆抗 wu f T_BURN 克敌
黄盖 wu f B_DMG_ALLSHARE 苦肉计
高顺 qun b P_CHARGE 陷阵营
陈宫 qun w T_DELAY_FLEE 智计
张绣 qun q P_SROUND 北地枪王
公孙瓒 qun q P_ATK_KIND 白马义从
马腾 qun q P_CHARGE 西凉铁骑
华雄 qun b B_DMG_ROWFRONT 耀武扬威
田丰 qun w B_JCOLD 刚直
沮授 qun f B_DMG_RECT 监军
张任 qun g B_DMG_SNIPE 落凤
审配 qun g P_DEF 死守邺城
李儒 qun w T_POISON 鸩毒
袁术 qun w P_WEAK_ATK 伪帝
张鲁 qun y T_REGEN 五斗米道
徐荣 qun q B_DMG_COLRAND 汴水伏击
黄祖 qun g P_MOVE_BACK_ATK 江夏弩手
"""

GREEN = """
段煨 qun g
张南 wei w
夏侯兰 wei q
韩浩 wei b
史涣 wei f
毛玠 wei y
蔡瑁 wei f B_DMG_RECT 水军都督
张允 wei f
李通 wei q
吕虔 wei g
牛金 wei b
夏侯尚 wei g
夏侯霸 wei q
王基 wei f
郭图 qun w
逢纪 qun w
高览 qun b
淳于琼 qun b
韩猛 qun w
蒋奇 qun f
纪灵 qun b P_LRN 三尖两刃
张燕 qun q P_AVOID 飞燕
刘表 qun y
蒯越 qun w
苏飞 qun g
张济 qun q
李傕 qun w
郭汜 qun q
樊稠 qun w
公孙续 qun q
田楷 qun g
张邈 qun y
刘璋 qun y
马玩 qun f
韩遂 qun q
邓芝 shu y
黄权 shu g
李严 shu b
吴懿 shu q
马忠 shu g
张嶷 shu b
向宠 shu b
关索 shu q
孙乾 shu y
简雍 shu y
刘封 shu b
冯习 shu f
蒋钦 wu b
潘璋 wu b
朱桓 wu b
吕范 wu y
张昭 wu y
虞翻 wu f
步骘 wu y
全琮 wu q
陈武 wu b
董袭 wu w
贺齐 wu q
孙韶 wu g
孙桓 wu g
凌操 wu g
诸葛恪 wu w
步练师 wu y
魏续 qun b
宋宪 qun q
侯成 qun q
"""

WHITE = """
吴兰 shu g P_TRANS_ARCHER_COL 弓阵
阚泽 wu f B_DMG_COLCENTER 火计
张宝 qun w B_DMG_ROWMIN 地公妖术
赵弘 qun b
韩忠 qun w
孙仲 qun y
程远志 qun f
邓茂 qun q
波才 qun w
彭脱 qun y
卜己 qun g
张曼成 qun q
张梁 qun w
何仪 qun y
黄邵 qun w
何曼 qun f
刘辟 qun y
龚都 qun w
管亥 qun b
裴元绍 qun q
高升 qun f
严政 qun y
胡轸 qun q
李肃 qun w
赵岑 qun f
牛辅 qun q
董旻 qun y
李蒙 qun w
王方 qun f
陈生 qun b
张虎 qun b
吕公 qun g
邓龙 qun f
张硕 qun y
陈就 qun f
黄射 qun g
刘磐 qun b
蒯良 qun y
王威 qun q
薛兰 qun b
李封 qun g
郝萌 qun w
成廉 qun q
曹性 qun g
胡车儿 qun b
邓济 qun g
雷叙 qun y
张先 qun f
邹丹 qun q
王门 qun y
严纲 qun q
单经 qun f
关靖 qun y
公孙范 qun g
田豫 qun q
眭元进 qun w
吕威璜 qun y
韩莒子 qun g
赵叡 qun f
马延 qun f
张顗 qun w
吕旷 wei b
吕翔 wei q
焦触 wei g
蔡中 wei f
蔡和 wei y
卞喜 wei w
孔秀 wei y
韩福 wei g
秦琪 wei f
夏侯恩 wei y
雷铜 shu b
糜芳 shu y
傅士仁 shu g
陈式 shu g
高翔 shu q
杨仪 shu y
祖茂 wu b
宋谦 wu g
贾华 wu f
留赞 wu w
骆统 wu y
吾粲 wu f
陶谦 qun y
孔融 qun f
张卫 qun w
杨昂 qun g
阎圃 qun f
高沛 qun y
杨怀 qun g
冷苞 qun f
邓贤 qun g
刘焉 qun w
成宜 qun w
杨秋 qun y
"""

# Tactic cards: rows after the generals that no pool draws from and no fragment
# builds; each is the catalogue row of one strategy item (2001 onwards).
TACTICS = """
火计 q TAC_FIRE
落石 b TAC_ROCK
鼓舞 b TAC_DRUM
乱箭 g TAC_ARROWS
疫病 w TAC_PLAGUE
回春术 y TAC_HEAL
冰封术 f TAC_FREEZE
雷击 f TAC_THUNDER
奇袭 q TAC_AMBUSH
空城计 w TAC_EMPTYFORT
刮骨疗毒 y TAC_CLEANSE
釜底抽薪 g TAC_BORROW
"""


def parse(block):
    rows = []
    for line in block.strip().splitlines():
        parts = line.split()
        name, power, kind = parts[0], parts[1], parts[2]
        template = parts[3] if len(parts) > 3 else None
        skill = parts[4] if len(parts) > 4 else None
        rows.append({"name": name, "power": power, "kind": kind, "template": template, "skill": skill})
    return rows


def parse_tactics(block):
    rows = []
    for line in block.strip().splitlines():
        name, kind, template = line.split()
        rows.append({"name": name, "kind": kind, "template": template})
    return rows


GRADES = {5: parse(ORANGE), 4: parse(PURPLE), 3: parse(BLUE), 2: parse(GREEN), 1: parse(WHITE)}
TACTIC_ROWS = parse_tactics(TACTICS)
