/*
 * Paints soldiers, their weapons and missiles, and the busts of generals onto a Canvas out of
 * simple shapes. There is no depth, so the order of the calls decides what covers what: things
 * behind the body come first, then the body, the head and the headgear. Positions are written
 * relative to the figure or head and turned into pixels through a U built at the top of each
 * public painter, so one set of numbers serves every size. The soldier kind selects the weapon and
 * headgear, while the grade selects the metal. Busts also draw on a seed, and the same look gives
 * the same picture.
 */
#include "figures.h"

#include <vector>

#include "motifs.h"
#include "palette.h"

namespace artgen {

namespace {

const Col kSkin[] = {rgb(250, 218, 180), rgb(236, 196, 152), rgb(214, 168, 124)};

Col armourOf(int kind, int grade) {
  return mix(gradeMetal(grade), kindAccent(kind), 0.3f);
}

// The headgear of a soldier kind over a head at (0, hy) of radius hr (unit space).
void headgear(Canvas& c, const U& u, int kind, int grade, float hy, float hr) {
  // Outlines scale with the figure but never drop below one pixel, so small figures keep a visible
  // edge.
  float e = std::max(1.0f, u.l(0.025f));
  Col metal = shade(gradeMetal(grade), 0.95f);
  Col red = rgb(200, 40, 36);
  switch (kind) {
    case 1: {  // a hunter's cap with a feather
      Col cloth = rgb(90, 120, 60);
      edged(c, u.cap(0.05f, hy - hr * 0.9f, 0.42f, hy - hr * 2.0f, 0.05f), rgb(240, 236, 220), e);
      // HalfPlane keeps the side its normal points away from; with y down, {0, 1} keeps what lies
      // above the line. It goes second because intersect takes its bounding box from the first
      // shape: the other way round, a fill would visit the entire canvas.
      auto capShape = intersect(u.circle(0, hy - hr * 0.1f, hr * 1.08f),
                                HalfPlane{u.p(0, hy - hr * 0.25f), {0, 1}});
      // The stroke is centred on the shape's edge, and the fill that follows hides its inner half.
      // A width of e * 2 therefore leaves an outline e wide.
      c.fill(Stroke<decltype(capShape)>{capShape, e * 2}, kEdge);
      c.fill(capShape, Linear{u.p(0, hy - hr), u.p(0, hy), shade(cloth, 1.3f), shade(cloth, 0.8f)});
      c.fill(u.cap(-hr * 1.05f, hy - hr * 0.25f, hr * 1.05f, hy - hr * 0.25f, 0.035f),
             rgb(150, 110, 50));
      break;
    }
    case 2:
    case 3: {  // a helmet; cavalry add a tall plume and cheek guards
      if (kind == 3) {
        // Each tuft sits higher and is narrower than the last: from 1.25 hr above the head's
        // centre and 0.32 hr half width to 2.21 and 0.17. The dome comes afterwards and hides the
        // plume's root.
        for (int i = 0; i < 4; ++i)
          edged(c,
                u.ellipse(0.02f * i, hy - hr * (1.25f + i * 0.32f), hr * (0.32f - i * 0.05f),
                          hr * 0.26f),
                red, e * 0.7f);
      } else {
        edged(c, u.ellipse(0, hy - hr * 1.28f, hr * 0.22f, hr * 0.28f), red, e * 0.7f);
      }
      auto dome = intersect(u.circle(0, hy - hr * 0.05f, hr * 1.1f),
                            HalfPlane{u.p(0, hy - hr * 0.2f), {0, 1}});
      c.fill(Stroke<decltype(dome)>{dome, e * 2}, kEdge);
      c.fill(dome,
             Linear{u.p(0, hy - hr * 1.1f), u.p(0, hy), shade(metal, 1.4f), shade(metal, 0.7f)});
      edged(c, u.cap(-hr * 1.15f, hy - hr * 0.2f, hr * 1.15f, hy - hr * 0.2f, 0.045f),
            shade(metal, 0.8f), e * 0.7f);
      edged(c, u.cap(0, hy - hr * 1.1f, 0, hy - hr * 0.3f, 0.03f), shade(metal, 1.2f), e * 0.5f);
      if (kind == 3) {
        for (float sx : {-1.0f, 1.0f})
          edged(c, u.rect(sx * hr * 1.0f - hr * 0.2f, hy - hr * 0.2f, hr * 0.4f, hr * 0.8f, 0.04f),
                shade(metal, 0.85f), e * 0.6f);
      }
      break;
    }
    case 4: {  // a wide straw hat
      Col straw = rgb(220, 190, 110);
      // The crown goes first so that the brim overlaps its lower edge.
      edged(c, u.ellipse(0, hy - hr * 0.62f, hr * 1.0f, hr * 0.55f), straw, e);
      edged(c, u.ellipse(0, hy - hr * 0.35f, hr * 1.75f, hr * 0.32f), shade(straw, 0.95f), e);
      c.fill(u.cap(-hr * 0.95f, hy - hr * 0.42f, hr * 0.95f, hy - hr * 0.42f, 0.03f),
             rgb(120, 160, 70));
      break;
    }
    case 5: {  // a tall pointed hat
      Col hat = rgb(200, 70, 40);
      Poly cone = u.poly({{-hr * 1.0f, hy - hr * 0.3f},
                          {hr * 1.0f, hy - hr * 0.3f},
                          {hr * 0.35f, hy - hr * 1.5f},
                          {hr * 0.15f, hy - hr * 2.45f},
                          {-hr * 0.2f, hy - hr * 1.5f}});
      sheened(c, cone, hat, e);
      edged(c, u.rect(-hr * 1.05f, hy - hr * 0.55f, hr * 2.1f, hr * 0.3f, 0.03f), rgb(246, 200, 70),
            e * 0.7f);
      // This bead sits on the cone's topmost point, so the two positions must change together.
      edged(c, u.circle(hr * 0.15f, hy - hr * 2.45f, 0.045f), rgb(246, 200, 70), e * 0.6f);
      break;
    }
    default: {  // a pointed hood
      Col hood = rgb(100, 56, 140);
      Poly tip = u.poly(
          {{-hr * 0.9f, hy - hr * 0.5f}, {hr * 0.9f, hy - hr * 0.5f}, {hr * 0.1f, hy - hr * 1.9f}});
      sheened(c, tip, hood, e);
      // The ellipse cut out of the circle leaves the face visible, so the head must already be
      // painted. The opening ends at 0.18 + 0.8 = 0.98 hr below the centre, short of the circle's
      // 1.18, so the hood closes under the chin.
      auto cowl =
          minus(u.circle(0, hy, hr * 1.18f), u.ellipse(0, hy + hr * 0.18f, hr * 0.78f, hr * 0.8f));
      c.fill(Stroke<decltype(cowl)>{cowl, e * 2}, kEdge);
      c.fill(cowl, Linear{u.p(0, hy - hr), u.p(0, hy + hr), shade(hood, 1.3f), shade(hood, 0.7f)});
      c.fill(u.cap(-hr * 0.8f, hy - hr * 0.62f, hr * 0.8f, hy - hr * 0.62f, 0.03f),
             rgb(240, 200, 60));
      break;
    }
  }
}

}  // namespace

// These must agree with where soldierWeapon and soldierFigure put the weapon and hands. The bow's
// grip there is (-0.46, 0.2), measured from the box centre in half heights, which gives -0.46 / 2
// = -0.23 and 0.5 + 0.2 / 2 = 0.6 here.
Vec weaponGrip(int kind) {
  // Fractions of the figure box: x from the centre (width = height), y from the top.
  if (kind == 1) return {-0.23f, 0.6f};
  return {0.23f, 0.62f};
}

// Uses the same box and units as soldierFigure, so a weapon painted on its own with equal cx, top
// and h fits the hands of a figure painted without one. Kinds other than 1 to 5 get the talisman
// staff.
void soldierWeapon(Canvas& c, int kind, int grade, float cx, float top, float h) {
  U u{cx, top + h / 2, h / 2};
  float e = std::max(1.0f, u.l(0.025f));
  Col wood = rgb(130, 84, 44);
  Col steel = shade(gradeMetal(grade), 1.15f);
  switch (kind) {
    case 1: {  // a bow held upright in the left hand
      Vec grip = u.p(-0.46f, 0.2f);
      Circle bowArc{grip.x + u.l(0.62f), grip.y, u.l(0.78f)};
      auto limb =
          intersect(Stroke<Circle>{bowArc, u.l(0.07f)}, HalfPlane{{grip.x + u.l(0.1f), 0}, {1, 0}});
      c.fill(Stroke<decltype(limb)>{limb, e * 2}, kEdge);
      c.fill(limb, Linear{u.p(0, -0.6f), u.p(0, 1), rgb(200, 140, 70), rgb(120, 70, 30)});
      // Half the length of the string, by Pythagoras: the cut line is 0.62 - 0.1 = 0.52 from the
      // ring's centre, so the ends lie sqrt(0.78² - 0.52²), about 0.58, above and below the grip.
      // Changing the ring or the cut means changing 0.52 too.
      float half = std::sqrt(std::max(0.0f, bowArc.r * bowArc.r - u.l(0.52f) * u.l(0.52f)));
      c.fill(Capsule{{grip.x + u.l(0.1f), bowArc.cy - half},
                     {grip.x + u.l(0.1f), bowArc.cy + half},
                     std::max(0.6f, u.l(0.012f))},
             rgb(240, 236, 220));
      edged(c, u.rect(-0.53f, 0.12f, 0.12f, 0.16f, 0.03f), rgb(90, 50, 20), e * 0.5f);
      break;
    }
    case 2: {  // a broad blade raised in the right hand
      edged(c,
            u.poly(
                {{0.42f, 0.18f}, {0.52f, 0.14f}, {0.86f, -0.66f}, {0.84f, -0.82f}, {0.72f, -0.7f}}),
            steel, e);
      edged(c, u.cap(0.33f, 0.2f, 0.6f, 0.3f, 0.04f), rgb(236, 180, 50), e * 0.6f);
      edged(c, u.cap(0.45f, 0.26f, 0.4f, 0.42f, 0.04f), wood, e * 0.6f);
      break;
    }
    case 3: {  // a long spear with a red tassel
      edged(c, u.cap(0.58f, 0.98f, 0.34f, -0.82f, 0.035f), wood, e);
      // The tip at -1.18 rises above the figure box, whose top is -1, by 0.09 of h. With h = 100
      // that is 9 pixels the caller must leave free, or the canvas edge cuts the point off.
      edged(c, u.poly({{0.34f, -0.8f}, {0.26f, -0.92f}, {0.31f, -1.18f}, {0.4f, -0.93f}}), steel,
            e);
      for (int i = 0; i < 3; ++i)
        c.fill(u.cap(0.35f, -0.78f, 0.28f + i * 0.06f, -0.58f, 0.03f), rgb(210, 40, 36));
      break;
    }
    case 4: {  // a staff with a gourd
      edged(c, u.cap(0.55f, 0.96f, 0.44f, -0.7f, 0.035f), wood, e);
      kindEmblem(c, 4, u.p(0.44f, -0.78f).x, u.p(0.44f, -0.78f).y, u.l(0.42f), rgb(230, 190, 70));
      break;
    }
    case 5: {  // a staff crowned with fire
      edged(c, u.cap(0.55f, 0.96f, 0.44f, -0.64f, 0.035f), rgb(90, 60, 40), e);
      Vec orb = u.p(0.44f, -0.78f);
      // The glow goes under the flame. Its strength falls with the square of the distance left:
      // halfway out it is 0.5 * 0.5 * 0.6 = 0.15.
      c.glow(Circle{orb.x, orb.y, u.l(0.12f)}, rgb(255, 140, 40), u.l(0.22f), Blend::Over, 0.6f);
      kindEmblem(c, 5, orb.x, orb.y - u.l(0.05f), u.l(0.36f), rgb(240, 90, 30));
      break;
    }
    default: {  // a staff with a hanging talisman
      edged(c, u.cap(0.55f, 0.96f, 0.44f, -0.7f, 0.035f), rgb(70, 50, 60), e);
      edged(c, u.cap(0.44f, -0.7f, 0.62f, -0.78f, 0.03f), rgb(70, 50, 60), e * 0.6f);
      kindEmblem(c, 6, u.p(0.66f, -0.5f).x, u.p(0.66f, -0.5f).y, u.l(0.46f), rgb(200, 30, 30));
      break;
    }
  }
}

// Without `weapon` the hands stay empty, and a caller adding the weapon itself should keep the
// order used here: the bow before the figure, everything else after it.
void soldierFigure(Canvas& c, int kind, int grade, float cx, float top, float h, bool weapon) {
  U u{cx, top + h / 2, h / 2};
  float e = std::max(1.0f, u.l(0.025f));
  Col armour = armourOf(kind, grade);
  Col cloth = shade(kindAccent(kind), 0.75f);
  Col dark = rgb(50, 40, 38);
  Col skin = kSkin[0];
  // The head spans -0.67 to -0.17, so the chin overlaps the torso, which starts at -0.2. Headgear
  // is sized in multiples of hr, and the tallest goes slightly past the box: the pointed hat's tip
  // is at -0.42 - 2.45 * 0.25 = -1.03.
  float hy = -0.42f, hr = 0.25f;
  // A cape for the two highest grades, behind everything.
  if (grade >= 4) {
    Poly cape = u.poly({{-0.3f, -0.18f}, {0.3f, -0.18f}, {0.5f, 0.72f}, {0, 0.8f}, {-0.5f, 0.72f}});
    sheened(c, cape, shade(gradeColour(grade), 0.8f), e);
  }
  if (weapon && kind == 1) soldierWeapon(c, kind, grade, cx, top, h);
  // Legs and boots.
  for (float sx : {-1.0f, 1.0f}) {
    edged(c, u.cap(sx * 0.14f, 0.42f, sx * 0.17f, 0.84f, 0.095f), dark, e);
    edged(c, u.ellipse(sx * 0.2f, 0.9f, 0.14f, 0.08f), rgb(30, 24, 22), e * 0.6f);
  }
  // Torso with a skirt of plates.
  Poly skirt = u.poly({{-0.34f, 0.28f}, {0.34f, 0.28f}, {0.42f, 0.6f}, {-0.42f, 0.6f}});
  sheened(c, skirt, cloth, e);
  auto torso = u.rect(-0.34f, -0.2f, 0.68f, 0.56f, 0.12f);
  sheened(c, torso, armour, e);
  c.fill(u.rect(-0.36f, 0.26f, 0.72f, 0.09f, 0.02f), rgb(110, 70, 40));
  edged(c, u.rect(-0.06f, 0.25f, 0.12f, 0.11f, 0.02f), rgb(236, 186, 60), e * 0.5f);
  // The kind's emblem on the chest plate.
  Vec chest = u.p(0, 0.04f);
  kindEmblem(c, kind, chest.x, chest.y, u.l(0.34f), shade(gradeMetal(grade), 1.25f));
  // Arms.
  for (float sx : {-1.0f, 1.0f}) {
    edged(c, u.cap(sx * 0.33f, -0.12f, sx * 0.44f, 0.2f, 0.085f), armour, e);
    // The hand centres match weaponGrip: 0.45 / 2 is about 0.23, and 0.5 + 0.24 / 2 = 0.62.
    edged(c, u.circle(sx * 0.45f, 0.24f, 0.075f), skin, e * 0.7f);
    edged(c, u.ellipse(sx * 0.3f, -0.13f, 0.13f, 0.1f), shade(armour, 1.15f), e * 0.7f);
  }
  // Head.
  edged(c, u.circle(0, hy, hr), skin, e);
  c.fill(u.circle(-0.09f, hy + 0.02f, 0.033f), kEdge);
  c.fill(u.circle(0.09f, hy + 0.02f, 0.033f), kEdge);
  c.fill(u.cap(-0.05f, hy + 0.13f, 0.05f, hy + 0.13f, 0.015f), rgb(150, 60, 50));
  headgear(c, u, kind, grade, hy, hr);
  // Infantry carry a shield on the left arm.
  if (kind == 2) kindEmblem(c, 2, u.p(-0.46f, 0.12f).x, u.p(-0.46f, 0.12f).y, u.l(0.5f), armour);
  if (weapon && kind != 1) soldierWeapon(c, kind, grade, cx, top, h);
}

// Fills the canvas around its centre, sized by the shorter side. At rot 0 the arrow points up.
// Kinds 2, 3 and 4 share the plain ball in the default case.
void soldierMissile(Canvas& c, int kind, float rot) {
  float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  U u{w / 2, h / 2, std::min(w, h) / 2, rot};
  switch (kind) {
    case 1:
      edged(c, u.cap(0, 0.85f, 0, -0.4f, 0.07f), rgb(226, 204, 160), 1);
      edged(c, u.poly({{0, -0.95f}, {0.22f, -0.45f}, {-0.22f, -0.45f}}), rgb(220, 226, 236), 1);
      edged(c, u.poly({{0, 0.55f}, {0.25f, 0.95f}, {-0.25f, 0.95f}}), rgb(200, 60, 40), 1);
      break;
    case 5:
      // The glow fades out at 0.1 + 0.3 + 0.5 = 0.9 of the half side, just before the canvas edge,
      // so it is not cut off in a straight line.
      c.glow(u.circle(0, 0.1f, 0.3f), rgb(255, 140, 40), u.l(0.5f), Blend::Over, 0.8f);
      // The emblem is placed by pixel position and not through one of u's shapes, so the turn has
      // to be passed along.
      kindEmblem(c, 5, u.cx, u.cy, u.l(1.5f), rgb(240, 90, 30), u.rot);
      break;
    case 6:
      c.glow(u.circle(0, 0, 0.35f), rgb(170, 90, 230), u.l(0.55f), Blend::Over, 0.9f);
      c.fill(u.circle(0, 0, 0.3f), rgb(240, 220, 255));
      break;
    default:
      edged(c, u.circle(0, 0, 0.4f), rgb(150, 140, 130), 1);
      break;
  }
}

// One unit is r, about half the width of the face, and (cx, headY) is the centre of the head. The
// body reaches some 10 units down and is simply clipped where the canvas ends.
void generalBust(Canvas& c, const BustLook& look, float cx, float headY, float r) {
  U u{cx, headY, r};
  float e = std::max(1.0f, r * 0.05f);
  uint32_t s = look.seed;
  // Gives 0 to n - 1, fixed by the seed and the salt: pick(9, 2) is 0 for about one seed in nine.
  // Each trait has its own salt so that traits vary independently; changing a salt reshuffles that
  // trait for existing generals.
  auto pick = [&](int n, int salt) { return static_cast<int>(hash01(salt, 3, s) * n); };
  Col skin = kSkin[pick(3, 1)];
  if (pick(9, 2) == 0) skin = rgb(190, 90, 70);  // now and then the proverbial red face
  Col power = powerColour(look.power);
  Col metal = mix(gradeMetal(look.grade), shade(power, 1.2f), 0.35f);
  Col trim = look.grade >= 4 ? rgb(246, 196, 60) : shade(gradeMetal(look.grade), 1.2f);
  Col hair = pick(5, 3) == 0 ? rgb(140, 140, 140) : rgb(28, 24, 22);
  Col wood = rgb(120, 76, 40);

  // The weapon over the right shoulder.
  switch (look.kind) {
    case 1:
      // A whole ring, whose left edge comes in to 3.6 - 3.0 = 0.6. The head and body painted later
      // hide the part that passes behind them.
      c.fill(Stroke<Circle>{u.circle(3.6f, 0.9f, 3.0f), u.l(0.22f)}, wood);
      break;
    case 3:
      edged(c, u.cap(2.3f, 6.0f, 2.9f, -2.6f, 0.12f), wood, e);
      edged(c, u.poly({{2.9f, -2.5f}, {2.65f, -2.9f}, {2.95f, -3.9f}, {3.2f, -2.85f}}),
            rgb(220, 226, 236), e);
      break;
    case 5:
    case 6:
      edged(c, u.cap(2.4f, 6.0f, 2.6f, -2.2f, 0.12f), rgb(80, 60, 50), e);
      c.glow(u.circle(2.6f, -2.5f, 0.35f), look.kind == 5 ? rgb(255, 140, 40) : rgb(170, 90, 230),
             u.l(0.6f), Blend::Over, 0.8f);
      break;
    default:
      edged(c, u.poly({{2.2f, 6.0f}, {2.45f, 6.0f}, {2.95f, -2.2f}, {2.75f, -2.6f}, {2.6f, -2.2f}}),
            rgb(220, 226, 236), e);
      edged(c, u.cap(2.05f, 1.2f, 3.0f, 1.45f, 0.12f), trim, e);
      break;
  }
  // Cape, armour and shoulders.
  Poly cape = u.poly({{-2.2f, 1.2f}, {2.2f, 1.2f}, {3.4f, 9.5f}, {-3.4f, 9.5f}});
  sheened(c, cape, shade(power, 0.9f), e);
  auto body = u.rect(-2.1f, 1.1f, 4.2f, 9.0f, 1.0f);
  sheened(c, body, metal, e);
  for (int row = 0; row < 4; ++row)
    for (int col = -3; col <= 3; ++col) {
      float x = col * 0.55f + (row % 2) * 0.27f, y = 2.6f + row * 0.45f;
      // Odd rows shift by about half a column so the scales interlock. That puts their last one at
      // 3 * 0.55 + 0.27 = 1.92, too near the armour's edge at 2.1, and it is dropped.
      if (std::fabs(x) > 1.9f) continue;
      c.fill(Stroke<Circle>{u.circle(x, y, 0.3f), u.l(0.05f)}, shade(metal, 0.7f), Blend::Over,
             0.7f);
    }
  Poly collar = u.poly({{-0.9f, 0.95f}, {0.9f, 0.95f}, {0.35f, 2.1f}, {0, 2.3f}, {-0.35f, 2.1f}});
  sheened(c, collar, shade(power, 1.1f), e);
  edged(c, u.circle(0, 2.7f, 0.5f), trim, e);
  c.fill(u.circle(-0.12f, 2.58f, 0.18f), {1, 1, 1, 1}, Blend::Over, 0.5f);
  for (float sx : {-1.0f, 1.0f}) {
    edged(c, u.ellipse(sx * 1.95f, 1.6f, 0.95f, 0.62f), shade(metal, 1.1f), e);
    // The type argument has to name the turned ellipse, since that is what u.ellipse returns.
    c.fill(Stroke<Turned<Ellipse>>{u.ellipse(sx * 1.95f, 1.6f, 0.72f, 0.44f), u.l(0.1f)}, trim);
  }
  // Neck and head.
  edged(c, u.rect(-0.42f, 0.6f, 0.84f, 0.6f, 0.1f), shade(skin, 0.9f), e);
  // The ears reach in to 0.8, and the face painted next covers their inner part.
  for (float sx : {-1.0f, 1.0f}) edged(c, u.ellipse(sx * 0.98f, 0.08f, 0.18f, 0.25f), skin, e);
  edged(c, u.ellipse(0, 0, 1.0f, 1.08f), skin, e);
  // Hair, brows, eyes, nose, mouth.
  auto top = intersect(u.ellipse(0, -0.12f, 1.04f, 1.02f), HalfPlane{u.p(0, -0.42f), {0, 1}});
  c.fill(top, hair);
  // From 0.06 up to 0.18. It is subtracted from the y of the brow's outer end, and y runs down, so
  // a larger tilt lifts that end higher.
  float tilt = 0.06f + hash01(4, 4, s) * 0.12f;
  for (float sx : {-1.0f, 1.0f}) {
    c.fill(u.cap(sx * 0.22f, -0.2f, sx * 0.66f, -0.2f - tilt, 0.08f), hair);
    c.fill(u.ellipse(sx * 0.4f, 0.06f, 0.17f, 0.1f), rgb(255, 255, 255));
    c.fill(u.circle(sx * 0.37f, 0.07f, 0.08f), kEdge);
  }
  c.fill(u.cap(0.02f, 0.05f, 0.08f, 0.38f, 0.05f), shade(skin, 0.75f));
  // 0 is clean-shaven, 1 a moustache alone, 2 a goatee and 3 a long beard, the last two with the
  // moustache as well.
  int beard = pick(4, 5);
  Col beardCol = pick(4, 6) == 0 ? rgb(120, 120, 120) : hair;
  if (beard == 3) {  // a long beard
    std::vector<Vec> pts;
    // The outline runs from the left jaw down to the tip at (0, 2.3), up to the right jaw and back
    // just below the eyes' level, along y 0.62. The points are in head units until u.p turns them
    // into pixels.
    quadPath({-0.78f, 0.3f}, {-0.7f, 1.6f}, {0, 2.3f}, 8, pts);
    quadPath({0, 2.3f}, {0.7f, 1.6f}, {0.78f, 0.3f}, 8, pts);
    pts.push_back({0.4f, 0.62f});
    pts.push_back({-0.4f, 0.62f});
    Poly p;
    for (auto& v : pts) p.pts.push_back(u.p(v.x, v.y));
    c.fill(p, beardCol);
  } else if (beard == 2) {  // a goatee
    c.fill(u.poly({{-0.3f, 0.78f}, {0.3f, 0.78f}, {0.05f, 1.45f}}), beardCol);
  }
  // The mouth comes after the beard, whose upper edge would otherwise cover it.
  c.fill(u.cap(-0.2f, 0.62f, 0.2f, 0.62f, 0.05f), rgb(150, 50, 40));
  if (beard >= 1) {
    c.fill(u.cap(-0.05f, 0.5f, -0.5f, 0.68f, 0.07f), beardCol);
    c.fill(u.cap(0.05f, 0.5f, 0.5f, 0.68f, 0.07f), beardCol);
  }
  // Headgear by the kind the general leads, in the grade's trim.
  Col red = rgb(200, 40, 36);
  switch (look.kind) {
    case 1: {  // a topknot crown
      edged(c, u.circle(0, -1.15f, 0.35f), hair, e);
      edged(c, u.rect(-0.3f, -1.35f, 0.6f, 0.3f, 0.06f), trim, e);
      edged(c, u.cap(-0.55f, -1.25f, 0.55f, -1.25f, 0.05f), trim, e * 0.6f);
      break;
    }
    case 2:
    case 3: {
      if (look.kind == 3) {  // pheasant plumes
        for (float sx : {-1.0f, 1.0f}) {
          std::vector<Vec> pts;
          quadPath({sx * 0.2f, -1.0f}, {sx * 1.4f, -2.6f}, {sx * 2.6f, -2.2f}, 10, pts);
          // Starts at 1 because each piece joins a point to the one before it; the capsules' round
          // ends close the joints. The roots at y -1.0 vanish under the dome, which reaches up to
          // -1.29.
          for (size_t i = 1; i < pts.size(); ++i)
            c.fill(u.cap(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, 0.09f), rgb(170, 110, 40));
        }
      } else {
        edged(c, u.ellipse(0, -1.62f, 0.3f, 0.36f), red, e);
      }
      auto dome = intersect(u.circle(0, -0.15f, 1.14f), HalfPlane{u.p(0, -0.38f), {0, 1}});
      c.fill(Stroke<decltype(dome)>{dome, e * 2}, kEdge);
      c.fill(dome, Linear{u.p(0, -1.3f), u.p(0, -0.4f), shade(metal, 1.45f), shade(metal, 0.7f)});
      edged(c, u.cap(-1.18f, -0.4f, 1.18f, -0.4f, 0.1f), trim, e);
      edged(c, u.poly({{0, -1.05f}, {0.2f, -0.6f}, {0, -0.45f}, {-0.2f, -0.6f}}), trim, e);
      break;
    }
    case 4: {  // a scholar's cloth cap with tails
      Col cloth = rgb(40, 44, 52);
      auto capShape =
          intersect(u.ellipse(0, -0.3f, 1.08f, 1.0f), HalfPlane{u.p(0, -0.45f), {0, 1}});
      c.fill(Stroke<decltype(capShape)>{capShape, e * 2}, kEdge);
      c.fill(capShape, cloth);
      edged(c, u.rect(-0.5f, -1.55f, 1.0f, 0.4f, 0.12f), cloth, e);
      for (float sx : {-1.0f, 1.0f})
        edged(c, u.cap(sx * 0.8f, -0.6f, sx * 1.4f, 0.6f, 0.1f), cloth, e);
      c.fill(u.cap(-0.98f, -0.48f, 0.98f, -0.48f, 0.05f), trim);
      break;
    }
    case 5: {  // a tall crown
      Poly crown = u.poly({{-0.9f, -0.45f},
                           {0.9f, -0.45f},
                           {0.75f, -1.6f},
                           {0.35f, -1.25f},
                           {0, -1.9f},
                           {-0.35f, -1.25f},
                           {-0.75f, -1.6f}});
      sheened(c, crown, trim, e);
      edged(c, u.circle(0, -0.85f, 0.16f), red, e * 0.6f);
      break;
    }
    default: {  // a hood with a yellow band
      Col hood = shade(power, 0.8f);
      auto cowl = minus(u.ellipse(0, 0.1f, 1.3f, 1.35f), u.ellipse(0, 0.3f, 0.95f, 1.0f));
      // Cutting the hood off below 0.5 leaves it open at the bottom, so it doesn't paint over the
      // beard and collar already there.
      auto upper = intersect(cowl, HalfPlane{u.p(0, 0.5f), {0, 1}});
      c.fill(Stroke<decltype(upper)>{upper, e * 2}, kEdge);
      c.fill(upper, hood);
      c.fill(u.cap(-1.1f, -0.55f, 1.1f, -0.55f, 0.14f), rgb(236, 200, 50));
      break;
    }
  }
}

}  // namespace artgen
