#include "testserver/player_names.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "testserver/bot_players.h"
#include "testserver/player_store.h"

namespace player_names {

namespace {

// The code points of a text, none when it is not valid UTF-8 (a stray or
// missing continuation byte, an overlong form, a surrogate, past U+10FFFF).
std::optional<std::vector<char32_t>> namesDecode(std::string_view text) {
  std::vector<char32_t> out;
  std::size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra;
    char32_t cp;
    if (lead < 0x80) {
      extra = 0;
      cp = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      return std::nullopt;
    }
    if (i + extra >= text.size()) return std::nullopt;
    for (std::size_t k = 1; k <= extra; ++k) {
      auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

struct NamesRange {
  char32_t first, last;
};

// Characters that show nothing or change how the text around them shows:
// controls, every space and separator, the format characters and the other
// default-ignorable code points (Unicode 15), the Hangul fillers, the braille
// blank and the noncharacters of the Basic Multilingual Plane.
constexpr NamesRange kNamesInvisible[] = {
    {0x0000, 0x0020},   {0x007F, 0x00A0},   {0x00AD, 0x00AD},   {0x034F, 0x034F},
    {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x115F, 0x1160},   {0x1680, 0x1680},
    {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x2000, 0x200F},   {0x2028, 0x202F},
    {0x205F, 0x206F},   {0x2800, 0x2800},   {0x3000, 0x3000},   {0x3164, 0x3164},
    {0xFDD0, 0xFDEF},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},
    {0xFFF0, 0xFFFB},   {0xFFFE, 0xFFFF},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

// The blocks of combining marks, which show only over another character.
constexpr NamesRange kNamesCombining[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x20D0, 0x20FF}, {0x3099, 0x309A}, {0xFE20, 0xFE2F},
};

template <std::size_t N>
bool namesIn(const NamesRange (&ranges)[N], char32_t cp) {
  for (const auto& r : ranges)
    if (cp >= r.first && cp <= r.last) return true;
  return false;
}

// The generated names try this many times before the numbered form.
constexpr int kNamesRandomTries = 20;

}  // namespace

bool valid(std::string_view name) {
  auto cps = namesDecode(name);
  if (!cps || cps->empty() || cps->size() > kMaxChars) return false;
  bool shows = false;
  for (char32_t cp : *cps) {
    if (namesIn(kNamesInvisible, cp)) return false;
    // The last two of every plane are noncharacters too.
    if ((cp & 0xFFFE) == 0xFFFE) return false;
    if (!namesIn(kNamesCombining, cp)) shows = true;
  }
  return shows;
}

bool heldByAnother(const player_store::CPlayerStore& store, std::string_view name, long long self) {
  auto holder = store.playerOfName(name);
  return holder && *holder != self;
}

std::string freeName(const player_store::CPlayerStore& store, std::mt19937_64& rng,
                     long long self) {
  for (int tries = 0; tries < kNamesRandomTries; ++tries) {
    std::string name = bot_players::randomName(rng);
    if (valid(name) && !heldByAnother(store, name, self)) return name;
  }
  // "主公" and up to ten digits: a free one always comes, as only so many
  // names are held.
  for (std::uint64_t n = static_cast<std::uint64_t>(self > 0 ? self : 1);; ++n) {
    std::string name = "主公" + std::to_string(n % 10000000000ULL);
    if (!heldByAnother(store, name, self)) return name;
  }
}

std::string forNewPlayer(const player_store::CPlayerStore& store, std::mt19937_64& rng,
                         const std::string& wanted, long long id) {
  for (const std::string& name : {wanted, wanted + std::to_string(id)})
    if (valid(name) && !heldByAnother(store, name, id)) return name;
  return freeName(store, rng, id);
}

}  // namespace player_names
