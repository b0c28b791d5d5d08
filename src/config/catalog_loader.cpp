/*
 * Loads a JSON catalogue and hands out its objects as checked, typed views. loadFile turns a name
 * into a path and decodes the text, CatalogFile keeps the decoded document, and the rows it gives
 * out point into that document instead of copying it. Typed getters go through Row::value, so a
 * missing field fails the same way for each of them, and the failures raised here end in a
 * CatalogError. The one piece of shared state is the folder override, read at the moment of
 * loading, so setDataDir has to run before the CatalogFile it should affect is built.
 */
#include "config/catalog_loader.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/file_utils.h"

namespace catalog_loader {

namespace {

// The static sits inside the function, so it is built on first use and can be reached even from
// another file's static initialisers. An empty text means no folder is set.
std::string& dataDirOverride() {
  static std::string dir;
  return dir;
}

// Empty parts are left out: file "a.json", row "#3", field "id" and "missing" give "catalogue
// a.json, row #3, field id: missing", while an empty row and field give "catalogue a.json:
// missing".
std::string message(const std::string& file, const std::string& row, const std::string& field,
                    const std::string& what) {
  std::string out = "catalogue " + file;
  if (!row.empty()) out += ", row " + row;
  if (!field.empty()) out += ", field " + field;
  return out + ": " + what;
}

std::string kindOf(const Json& v) {
  if (v.is_string()) return "a text";
  if (v.is_boolean()) return "true or false";
  if (v.is_number()) return "a number";
  if (v.is_array()) return "a list";
  if (v.is_object()) return "an object";
  return "nothing";
}

// The unsigned test must come first, because is_number_integer is true for unsigned values as
// well. A float passes when it has no fraction, so 3.0 is whole and 3.5 is not. The 9.0e15 limit
// lies below 2^53, where a double still holds each whole number exactly and the later cast to long
// long cannot overflow.
bool isWhole(const Json& v) {
  // An unsigned value past the signed range would wrap to a negative id.
  if (v.is_number_unsigned())
    return v.get<unsigned long long>() <= static_cast<unsigned long long>(LLONG_MAX);
  if (v.is_number_integer()) return true;
  if (!v.is_number_float()) return false;
  double d = v.get<double>();
  return std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.0e15;
}

}  // namespace

// The base class is initialised before the members, so message() reads the three texts before they
// are moved away.
CatalogError::CatalogError(std::string file, std::string row, std::string field,
                           const std::string& what)
    : std::runtime_error(message(file, row, field, what)),
      file_(std::move(file)),
      row_(std::move(row)),
      field_(std::move(field)) {}

std::string dataDir() {
  const std::string& dir = dataDirOverride();
  return dir.empty() ? std::string(SANGUO_ASSET_DIR) + "/data" : dir;
}

std::string setDataDir(std::string dir) {
  std::string previous = dataDirOverride();
  dataDirOverride() = std::move(dir);
  return previous;
}

Json loadFile(const std::string& name) {
  // The lookup rule of every file name that is not a literal of the code.
  if (!engine::file_utils::isSafeName(name))
    throw CatalogError(name, "", "", "the name is not a file name inside the data folder");
  // An update may replace a shipped file: the update folder's copy comes first.
  const std::string& dir = dataDirOverride();
  // A set folder bypasses the file lookup: with "/tmp/x" set, "a.json" is opened as
  // "/tmp/x/a.json" and nowhere else.
  std::string path = dir.empty() ? engine::file_utils::fullPath("data/" + name) : dir + "/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CatalogError(name, "", "", "the file " + path + " cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  Json doc;
  try {
    doc = common_tools::JSON.decode(text.str());
  } catch (const std::exception& e) {
    // The decoder's own exception is rethrown as a CatalogError, so callers have one type to catch
    // and still see the parser's message.
    throw CatalogError(name, "", "", std::string("malformed JSON: ") + e.what());
  }
  if (doc.is_null()) throw CatalogError(name, "", "", "the file is empty");
  return doc;
}

// --- Row ---------------------------------------------------------------------

Row::Row(std::string file, std::string name, const Json& json)
    : file_(std::move(file)), name_(std::move(name)), json_(&json) {
  if (!json_->is_object()) fail("", "the row is " + kindOf(*json_) + ", not an object");
}

void Row::fail(std::string_view field, const std::string& what) const {
  throw CatalogError(file_, name_, std::string(field), what);
}

// The has() test keeps value() from throwing "missing" while another error text is being put
// together.
std::string Row::describe(std::string_view field) const {
  return has(field) ? value(field).dump() : "nothing";
}

bool Row::has(std::string_view field) const {
  auto it = json_->find(field);
  return it != json_->end() && !it->is_null();
}

const Json& Row::value(std::string_view field) const {
  auto it = json_->find(field);
  if (it == json_->end() || it->is_null()) fail(field, "missing");
  return *it;
}

long long Row::integer(std::string_view field) const {
  const Json& v = value(field);
  if (!isWhole(v)) fail(field, v.dump() + " is not a whole number");
  // is_number_integer covers signed and unsigned values; what remains is a whole float such as
  // 12.0, which isWhole has already bounded for the cast.
  return v.is_number_integer() ? v.get<long long>() : static_cast<long long>(v.get<double>());
}

// The fallback stands in only for an absent or null field. A present value of the wrong kind still
// throws, as in the other Or getters.
long long Row::integerOr(std::string_view field, long long fallback) const {
  return has(field) ? integer(field) : fallback;
}

long long Row::integerIn(std::string_view field, long long lo, long long hi) const {
  long long v = integer(field);
  if (v < lo || v > hi)
    fail(field,
         std::to_string(v) + " is outside " + std::to_string(lo) + " to " + std::to_string(hi));
  return v;
}

double Row::number(std::string_view field) const {
  const Json& v = value(field);
  if (!v.is_number()) fail(field, v.dump() + " is not a number");
  return v.get<double>();
}

double Row::numberOr(std::string_view field, double fallback) const {
  return has(field) ? number(field) : fallback;
}

std::string Row::text(std::string_view field) const {
  const Json& v = value(field);
  if (!v.is_string()) fail(field, v.dump() + " is not a text");
  return v.get<std::string>();
}

std::string Row::textOr(std::string_view field, std::string fallback) const {
  return has(field) ? text(field) : std::move(fallback);
}

bool Row::flag(std::string_view field) const {
  const Json& v = value(field);
  if (!v.is_boolean()) fail(field, v.dump() + " is not true or false");
  return v.get<bool>();
}

bool Row::flagOr(std::string_view field, bool fallback) const {
  return has(field) ? flag(field) : fallback;
}

// A count of 0 is an exact length too and demands an empty list; only kAnyLength turns the check
// off.
const Json& Row::list(std::string_view field, std::size_t count) const {
  const Json& v = value(field);
  if (!v.is_array()) fail(field, "is " + kindOf(v) + ", not a list");
  if (count != kAnyLength && v.size() != count)
    fail(field, "holds " + std::to_string(v.size()) + " entries, not " + std::to_string(count));
  return v;
}

// Errors count entries from 1: [4, 2.5] fails with "entry 2 (2.5) is not a whole number". A null
// entry fails too, since it is not skipped.
std::vector<long long> Row::integers(std::string_view field, std::size_t count) const {
  std::vector<long long> out;
  std::size_t i = 0;
  for (const auto& e : list(field, count)) {
    ++i;
    if (!isWhole(e))
      fail(field, "entry " + std::to_string(i) + " (" + e.dump() + ") is not a whole number");
    out.push_back(e.is_number_integer() ? e.get<long long>()
                                        : static_cast<long long>(e.get<double>()));
  }
  return out;
}

std::vector<double> Row::numbers(std::string_view field, std::size_t count) const {
  std::vector<double> out;
  std::size_t i = 0;
  for (const auto& e : list(field, count)) {
    ++i;
    if (!e.is_number())
      fail(field, "entry " + std::to_string(i) + " (" + e.dump() + ") is not a number");
    out.push_back(e.get<double>());
  }
  return out;
}

std::vector<std::string> Row::texts(std::string_view field, std::size_t count) const {
  std::vector<std::string> out;
  std::size_t i = 0;
  for (const auto& e : list(field, count)) {
    ++i;
    if (!e.is_string())
      fail(field, "entry " + std::to_string(i) + " (" + e.dump() + ") is not a text");
    out.push_back(e.get<std::string>());
  }
  return out;
}

// The child points into the document and not into this Row, so it may outlive its parent row but
// not the document.
Row Row::child(std::string_view field) const {
  const Json& v = value(field);
  if (!v.is_object()) fail(field, "is " + kindOf(v) + ", not an object");
  return Row(file_, name_ + "." + std::string(field), v);
}

// --- CatalogFile ---------------------------------------------------------------

CatalogFile::CatalogFile(std::string name) : name_(std::move(name)), doc_(loadFile(name_)) {}

// The document skips loadFile's checks, so a null one is accepted here and fails only when top()
// or rows() looks at its shape.
CatalogFile::CatalogFile(std::string name, Json doc)
    : name_(std::move(name)), doc_(std::move(doc)) {}

void CatalogFile::fail(const std::string& what) const {
  throw CatalogError(name_, "", "", what);
}

Row CatalogFile::top() const {
  if (!doc_.is_object()) fail("the top level is " + kindOf(doc_) + ", not an object");
  return Row(name_, "-", doc_);
}

std::vector<Row> CatalogFile::rows(std::string_view member, std::string_view idField) const {
  const Json* list = &doc_;
  if (!member.empty()) {
    if (!doc_.is_object()) fail("the top level is " + kindOf(doc_) + ", not an object");
    auto it = doc_.find(member);
    if (it == doc_.end()) throw CatalogError(name_, "", std::string(member), "missing");
    list = &*it;
  }
  // The game's writer puts an empty list and an empty object alike as "[]", so
  // an empty object is an empty list too.
  if (list->is_object() && list->empty()) return {};
  if (!list->is_array())
    throw CatalogError(name_, "", std::string(member), "is " + kindOf(*list) + ", not a list");
  std::vector<Row> out;
  out.reserve(list->size());
  std::size_t place = 0;
  for (const auto& e : *list) {
    ++place;
    // The place is the name to fall back on. An entry that is not an object keeps it, so the error
    // thrown by the Row constructor below still tells which entry is wrong, and one such entry
    // fails the whole call.
    std::string rowName = "#" + std::to_string(place);
    if (!idField.empty() && e.is_object()) {
      auto id = e.find(idField);
      if (id != e.end() && (id->is_number() || id->is_string()))
        rowName =
            std::string(idField) + " " + (id->is_string() ? id->get<std::string>() : id->dump());
    }
    out.emplace_back(name_, std::move(rowName), e);
  }
  return out;
}

// --- IdSet ---------------------------------------------------------------------

long long IdSet::add(const Row& row) {
  // Ids are compared after conversion, so 12 and 12.0 count as the same id. With 3, 5, 3 the third
  // row is the one reported.
  long long id = row.integer(field_);
  if (!ints_.insert(id).second) row.fail(field_, "the id " + std::to_string(id) + " is repeated");
  return id;
}

// Text ids have a set of their own: "12" does not clash with the number 12, and contains() does
// not see it.
std::string IdSet::addText(const Row& row) {
  std::string id = row.text(field_);
  if (!texts_.insert(id).second) row.fail(field_, "the id \"" + id + "\" is repeated");
  return id;
}

}  // namespace catalog_loader
