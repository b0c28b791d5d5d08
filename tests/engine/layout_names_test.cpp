// Every layout file under assets/UI loads, and every widget name the code looks
// up exists in a layout its file loads (docs/layout-format.md, "Names the code
// looks up"). A source file that loads `LayoutReader::load("UI/...")` with a
// literal path and looks widgets up with literal names
// (`findWidget<T>(root, "name")`, `findWidgetOrNull`, `findNodeByName`,
// `getChildByName`, and `event::addEventListener(name, callback, root)` with a root) is
// checked against the names of the layouts it loads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/file_utils.h"
#include "engine/layout_reader.h"

namespace {

namespace fs = std::filesystem;
using engine::Headless;
using engine::LayoutReader;

// What one source file asks of the layouts.
struct Uses {
  std::vector<std::string> layouts;  // literal paths given to LayoutReader::load
  struct Lookup {
    std::string helper;
    std::string name;
    int line;
  };
  std::vector<Lookup> lookups;  // literal names looked up
};

// The text with comments blanked out (newlines kept, so lines still count)
// and string literals kept.
std::string withoutComments(const std::string& text) {
  std::string out = text;
  enum { Code, Line, Block, Str, Chr } state = Code;
  for (std::size_t i = 0; i < out.size(); ++i) {
    char c = out[i];
    char next = i + 1 < out.size() ? out[i + 1] : '\0';
    switch (state) {
      case Code:
        if (c == '/' && next == '/') {
          state = Line;
          out[i] = ' ';
        } else if (c == '/' && next == '*') {
          state = Block;
          out[i] = ' ';
        } else if (c == '"') {
          state = Str;
        } else if (c == '\'') {
          state = Chr;
        }
        break;
      case Line:
        if (c == '\n') {
          state = Code;
        } else {
          out[i] = ' ';
        }
        break;
      case Block:
        if (c == '*' && next == '/') {
          out[i] = out[i + 1] = ' ';
          ++i;
          state = Code;
        } else if (c != '\n') {
          out[i] = ' ';
        }
        break;
      case Str:
      case Chr:
        if (c == '\\') {
          ++i;
        } else if ((state == Str && c == '"') || (state == Chr && c == '\'')) {
          state = Code;
        }
        break;
    }
  }
  return out;
}

bool isIdentChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Skips blanks from `i`; gives the new place.
std::size_t skipBlanks(const std::string& s, std::size_t i) {
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

// The string literal starting at `i` ("..."), its text into `out`; gives the
// place after it, or npos when there is none.
std::size_t readLiteral(const std::string& s, std::size_t i, std::string& out) {
  if (i >= s.size() || s[i] != '"') return std::string::npos;
  out.clear();
  for (++i; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      out += s[++i];
    } else if (s[i] == '"') {
      return i + 1;
    } else {
      out += s[i];
    }
  }
  return std::string::npos;
}

// From the "(" of a call at `i`: the places of its top-level commas and, last, of its closing
// parenthesis; empty when unbalanced.
std::vector<std::size_t> argumentEnds(const std::string& s, std::size_t i) {
  std::vector<std::size_t> ends;
  int depth = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      std::string ignored;
      i = readLiteral(s, i, ignored);
      if (i == std::string::npos) return {};
      --i;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      if (--depth == 0) {
        ends.push_back(i);
        return ends;
      }
    } else if (c == ',' && depth == 1) {
      ends.push_back(i);
    }
  }
  return {};
}

// From the "(" of a call at `i`: the place of its top-level comma (or of the closing
// parenthesis when it has one argument); npos when unbalanced.
std::size_t firstArgumentEnd(const std::string& s, std::size_t i) {
  auto ends = argumentEnds(s, i);
  return ends.empty() ? std::string::npos : ends.front();
}

// Whether the word at `i` is called as a member (`x.f(`, `x->f(`), read backwards over blanks.
bool calledAsMember(const std::string& s, std::size_t i) {
  while (i > 0 && std::isspace(static_cast<unsigned char>(s[i - 1]))) --i;
  if (i >= 1 && s[i - 1] == '.') return true;
  return i >= 2 && s[i - 2] == '-' && s[i - 1] == '>';
}

int lineOf(const std::string& s, std::size_t at) {
  return 1 + static_cast<int>(std::count(s.begin(), s.begin() + static_cast<long>(at), '\n'));
}

// The layouts a source text loads and the names it looks up, literal ones only.
Uses scan(const std::string& source) {
  const std::string s = withoutComments(source);
  Uses uses;
  // `helper` is a lookup whose name is its second argument (a root first) or,
  // for getChildByName, its only one.
  const std::vector<std::pair<std::string, bool>> lookups = {{"findWidget", true},
                                                             {"findWidgetOrNull", true},
                                                             {"findNodeByName", true},
                                                             {"getChildByName", false}};
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\'') {  // a character literal, '"' among them
      for (++i; i < s.size() && s[i] != '\''; ++i)
        if (s[i] == '\\') ++i;
      continue;
    }
    if (s[i] == '"') {  // a call written inside a text is no call
      std::string ignored;
      std::size_t after = readLiteral(s, i, ignored);
      if (after == std::string::npos) break;
      i = after - 1;
      continue;
    }
    if (!isIdentChar(s[i]) || (i > 0 && isIdentChar(s[i - 1]))) continue;
    std::size_t end = i;
    while (end < s.size() && isIdentChar(s[end])) ++end;
    const std::string word = s.substr(i, end - i);
    std::size_t at = skipBlanks(s, end);
    std::string literal;
    if (word == "LayoutReader" && s.compare(at, 2, "::") == 0) {
      at = skipBlanks(s, at + 2);
      if (s.compare(at, 4, "load") == 0 && !isIdentChar(s[at + 4])) {
        at = skipBlanks(s, at + 4);
        if (at < s.size() && s[at] == '(' &&
            readLiteral(s, skipBlanks(s, at + 1), literal) != std::string::npos)
          uses.layouts.push_back(literal);
      }
    }
    // The UI event helper names its widget first and its root last; without a root it looks
    // under the hall's UI layer, which no one file's layouts describe.
    if (word == "addEventListener" && at < s.size() && s[at] == '(' && !calledAsMember(s, i)) {
      auto ends = argumentEnds(s, at);
      if (ends.size() == 3 && readLiteral(s, skipBlanks(s, at + 1), literal) != std::string::npos &&
          skipBlanks(s, readLiteral(s, skipBlanks(s, at + 1), literal)) == ends[0])
        uses.lookups.push_back({word, literal, lineOf(s, i)});
    }
    for (const auto& [helper, rootFirst] : lookups) {
      if (word != helper) continue;
      std::size_t p = at;
      if (p < s.size() && s[p] == '<') {  // template arguments
        int depth = 0;
        for (; p < s.size(); ++p) {
          if (s[p] == '<') ++depth;
          if (s[p] == '>' && --depth == 0) break;
        }
        p = skipBlanks(s, p + 1);
      }
      if (p >= s.size() || s[p] != '(') continue;
      std::size_t arg = p + 1;
      if (rootFirst) {
        std::size_t comma = firstArgumentEnd(s, p);
        if (comma == std::string::npos || s[comma] != ',') continue;
        arg = comma + 1;
      }
      arg = skipBlanks(s, arg);
      std::size_t after = readLiteral(s, arg, literal);
      if (after == std::string::npos) continue;  // a name made at run time: not ours to check
      after = skipBlanks(s, after);
      if (after < s.size() && s[after] == ')')
        uses.lookups.push_back({helper, literal, lineOf(s, i)});
    }
    i = end - 1;
  }
  return uses;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void collectNames(const engine::Node* node, std::set<std::string>& names) {
  if (!node->getName().empty()) names.insert(node->getName());
  for (const auto& child : node->getChildren()) collectNames(child.get(), names);
}

TEST(LayoutNames, TheScannerSeesEveryFormTheCodeUses) {
  const std::string source = R"src(
    auto root = engine::LayoutReader::load("UI/Login/Login.ExportJson");
    auto other = LayoutReader :: load ( "UI/Common/Box.ExportJson" );
    auto ok = engine::findWidget<engine::Button>(root.get(), "btn_ok");
    auto list = findWidget<engine::ListView>(
        findWidget(root.get(), "pal_top").get(),
        "list_zones");
    auto maybe = engine::findWidgetOrNull<std::map<int, int>>(pick(a, b), "img_new");
    auto node = engine::findNodeByName(root.get(), "lbl_name");
    auto child = root->getChildByName("pal_bottom");
    auto dynamic = findWidget(root.get(), "btn_" + std::to_string(i));  // built at run time
    auto byName = findWidget(root.get(), name);
    // findWidget(root.get(), "in_a_comment");
    /* LayoutReader::load("UI/Commented/Out.ExportJson"); */
    std::string text = "findWidget(root.get(), \"in_a_string\")";
    if (c == '"') quote = findWidget(root.get(), "btn_after_a_quote");
    event::addEventListener("btn_close", [this](const engine::WidgetPtr& w, int t) {
      onClose(w, t, {1, 2});
    }, root);
    addEventListener( "btn_help" , onHelp, panel(a, b));
    event::addEventListener("btn_on_the_ui_layer", onTap);  // no root: the hall's UI layer
    event::addEventListener("btn_" + kind, onTap, root);     // built at run time
    box->addEventListener([](const auto& b, int e) { use(b, e); });
    list . addEventListener("not_a_lookup", onTap, root);
  )src";
  Uses uses = scan(source);
  EXPECT_EQ(uses.layouts,
            (std::vector<std::string>{"UI/Login/Login.ExportJson", "UI/Common/Box.ExportJson"}));
  std::vector<std::string> names;
  for (const auto& l : uses.lookups) names.push_back(l.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"btn_ok", "list_zones", "pal_top", "img_new", "lbl_name",
                                      "pal_bottom", "btn_after_a_quote", "btn_close", "btn_help"}));
}

TEST(LayoutNames, EveryLayoutLoadsAndEveryNameTheCodeLooksUpIsInOne) {
  Headless app;
  const fs::path assets = fs::path(engine::file_utils::assetRoot());
  std::map<std::string, std::set<std::string>> namesOf;  // layout path -> widget names
  for (const auto& entry : fs::recursive_directory_iterator(assets / "UI")) {
    if (entry.path().extension() != ".ExportJson") continue;
    std::string rel = fs::relative(entry.path(), assets).generic_string();
    try {
      auto root = LayoutReader::load(rel);
      collectNames(root.get(), namesOf[rel]);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
  EXPECT_FALSE(namesOf.empty());

  const fs::path src = fs::path(SANGUO_TEST_DATA_DIR).parent_path() / "src";
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    const std::string file = fs::relative(entry.path(), src.parent_path()).generic_string();
    Uses uses = scan(readAll(entry.path()));
    std::set<std::string> known;
    for (const auto& layout : uses.layouts) {
      auto it = namesOf.find(layout);
      if (it == namesOf.end()) {
        ADD_FAILURE() << file << " loads " << layout << ", which is no layout under assets/UI";
        continue;
      }
      known.insert(it->second.begin(), it->second.end());
    }
    for (const auto& l : uses.lookups) {
      if (uses.layouts.empty()) {
        // Nodes a file builds in code are looked up with the scene-graph helpers;
        // a widget of a layout comes from the layout its own file loads.
        if (l.helper == "findWidget" || l.helper == "findWidgetOrNull" ||
            l.helper == "addEventListener")
          ADD_FAILURE() << file << ":" << l.line << " looks up \"" << l.name
                        << "\" but loads no layout file with a literal path";
        continue;
      }
      if (!known.count(l.name))
        ADD_FAILURE() << file << ":" << l.line << ": " << l.helper << " \"" << l.name
                      << "\" is in none of the layouts the file loads";
    }
  }
}

}  // namespace
