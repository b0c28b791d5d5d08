/*
 * Checks the catalogue reader from the bottom up: single typed fields, then row names and unique
 * ids, then whole loads of the shipped catalogues with one thing broken in them. Faulty input must
 * end in a CatalogError whose file, row and field point at the exact spot, which is what
 * expectError compares. The BrokenCatalogue tests edit the data files through their fixture, then
 * call game_config::load and look at the error. The last test moves the process-wide writable
 * path, so it saves the old one first and puts it back at the end.
 */
#include "config/catalog_loader.h"

#include <gtest/gtest.h>

#include <functional>

#include "config/data_dir_fixture.h"
#include "config/game_config.h"
#include "engine/file_utils.h"

using catalog_loader::CatalogError;
using catalog_loader::CatalogFile;
using catalog_loader::Row;
using common_tools::Json;

namespace {

// Runs `f`, which must fail with a CatalogError naming exactly this file, row and field.
void expectError(const std::function<void()>& f, const std::string& file, const std::string& row,
                 const std::string& field, const std::string& words = "") {
  // Only a CatalogError is caught. Anything else thrown passes through and is not taken for the
  // expected error.
  try {
    f();
    ADD_FAILURE() << "no error for " << file << " / " << row << " / " << field;
  } catch (const CatalogError& e) {
    EXPECT_EQ(e.file(), file) << e.what();
    EXPECT_EQ(e.row(), row) << e.what();
    EXPECT_EQ(e.field(), field) << e.what();
    std::string what = e.what();
    EXPECT_NE(what.find(file), std::string::npos) << what;
    // An empty `row` or `field` has already been compared above, where it means that the error
    // belongs to no row or field. Only the search in the text is skipped for it.
    if (!row.empty()) {
      EXPECT_NE(what.find("row " + row), std::string::npos) << what;
    }
    if (!field.empty()) {
      EXPECT_NE(what.find("field " + field), std::string::npos) << what;
    }
    if (!words.empty()) {
      EXPECT_NE(what.find(words), std::string::npos) << what;
    }
  }
}

TEST(Rows, TypedFieldsAndTheirErrors) {
  // One row carries good values of each type next to values that must fail, such as 2.5 read as a
  // whole number or 2^64 - 1 read as a signed one.
  CatalogFile file("t.json",
                   Json{{"rows", Json::array({Json{{"id", 4},
                                                   {"n", 2.5},
                                                   {"s", "x"},
                                                   {"f", true},
                                                   {"l", {1, 2, 3}},
                                                   {"o", {{"k", 1}}},
                                                   {"kind", 3},
                                                   {"code", "1_2"},
                                                   {"huge", 18446744073709551615ULL},
                                                   {"hugeList", {1, 9223372036854775808ULL}}}})}});
  auto rows = file.rows("rows", "id");
  ASSERT_EQ(rows.size(), 1u);
  const Row& r = rows[0];
  // A row is named by its id field and that field's value, and its errors report this name.
  EXPECT_EQ(r.name(), "id 4");
  EXPECT_EQ(r.integer("id"), 4);
  EXPECT_EQ(r.number("n"), 2.5);
  EXPECT_EQ(r.text("s"), "x");
  EXPECT_TRUE(r.flag("f"));
  EXPECT_EQ(r.integers("l", 3), (std::vector<long long>{1, 2, 3}));
  EXPECT_EQ(r.child("o").integer("k"), 1);
  EXPECT_EQ(r.integerOr("absent", 9), 9);
  EXPECT_EQ(r.textOr("absent", "d"), "d");
  // A code may be a number or a text, depending on the table it is looked up in: 3 in BT, "1_2" in
  // MS.
  EXPECT_EQ(r.code("kind", game_config::BT, "BT"), 3);
  EXPECT_EQ(r.code("code", game_config::MS, "MS"), "1_2");

  expectError([&] { r.integer("absent"); }, "t.json", "id 4", "absent", "missing");
  expectError([&] { r.integer("n"); }, "t.json", "id 4", "n", "whole number");
  expectError([&] { r.text("id"); }, "t.json", "id 4", "id", "not a text");
  expectError([&] { r.flag("s"); }, "t.json", "id 4", "s");
  // The list holds three entries, so asking for exactly six fails although each entry is a good
  // number.
  expectError([&] { r.integers("l", 6); }, "t.json", "id 4", "l", "not 6");
  expectError([&] { r.integerIn("id", 5, 9); }, "t.json", "id 4", "id", "outside");
  expectError([&] { r.code("id", game_config::M2, "M2"); }, "t.json", "id 4", "id", "M2");
  // A child adds its field name to the row's name, so a fault inside `o` is reported as row "id
  // 4.o" and field `k`.
  expectError([&] { r.child("o").text("k"); }, "t.json", "id 4.o", "k");
  // Past the signed range a value would wrap to a negative id.
  expectError([&] { r.integer("huge"); }, "t.json", "id 4", "huge", "whole number");
  // 2^63 is one more than the largest signed 64-bit value. The message counts list entries from 1,
  // so index 1 is entry 2.
  expectError([&] { r.integers("hugeList"); }, "t.json", "id 4", "hugeList", "entry 2");
}

TEST(Rows, CatalogueNamesStayInsideTheDataFolder) {
  // The layout sample is valid JSON one folder up: it must not be reachable.
  for (const std::string name : {"../UI/sample/Sample.ExportJson", "/etc/hostname", ""}) {
    SCOPED_TRACE(name);
    try {
      (void)catalog_loader::loadFile(name);
      ADD_FAILURE() << "loaded";
    } catch (const catalog_loader::CatalogError& e) {
      // The reason is checked too: a name that was let through could also end in a CatalogError,
      // just one about an unreadable file.
      EXPECT_NE(std::string(e.what()).find("not a file name inside the data folder"),
                std::string::npos)
          << e.what();
    }
  }
}

TEST(Rows, UnnamedRowsAreNamedByPlaceAndIdsMustBeUnique) {
  CatalogFile file("u.json", Json::array({Json{{"id", 1}}, Json{{"id", 2}}, Json{{"id", 1}}}));
  catalog_loader::IdSet ids("id");
  // An empty list name makes the document itself the list. Called without a name, as for v.json
  // and w.json below, `rows` looks for the field "rows".
  auto rows = file.rows("");
  EXPECT_EQ(rows[1].name(), "#2");
  ids.add(rows[0]);
  ids.add(rows[1]);
  // The first row with id 1 stands. The later one that repeats it gets the blame, named by its
  // place counted from 1.
  expectError([&] { ids.add(rows[2]); }, "u.json", "#3", "id", "repeated");
  expectError([] { CatalogFile("v.json", Json{{"rows", 3}}).rows(); }, "v.json", "", "rows");
  expectError(
      [] {
        CatalogFile("w.json", Json{{"other", 3}}).rows();
      },
      "w.json", "", "rows", "missing");
  // The entry is no object, so the fault lies in the row as a whole and the field stays empty.
  expectError([] { CatalogFile("x.json", Json::array({1})).rows(""); }, "x.json", "#1", "",
              "not an object");
}

// --- Broken files stop the start ---------------------------------------------------

class BrokenCatalogue : public DataDirFixture {
 protected:
  // The shipped general catalogue with one change to its row `jtype`.
  void breakJiang(int jtype, const std::function<void(Json&)>& change) {
    // The file is read anew and written back, so the changes of several calls pile up. A test that
    // goes on to a second fault has to mend the first one, or the load may stop there again.
    Json doc = read("jiangs.json");
    // The row is found by the `jtype` it has now. Once a change has touched that field, the old
    // number finds nothing and later calls with it change nothing.
    for (auto& row : doc["rows"])
      if (row["jtype"] == jtype) change(row);
    write("jiangs.json", doc);
  }
};

// The baseline for the tests below: with nothing changed the same load passes, so their errors
// come from the break.
TEST_F(BrokenCatalogue, ShippedFilesLoad) {
  EXPECT_NO_THROW(game_config::load());
}

TEST_F(BrokenCatalogue, ABadCodeNamesFileRowAndField) {
  breakJiang(2, [](Json& r) { r["oScopeType"] = "4_1"; });
  expectError([] { game_config::load(); }, "jiangs.json", "jtype 2", "oScopeType",
              "\"4_1\" is no value of MS");
  // Mends the scope with a code that MS knows before breaking the next field.
  breakJiang(2, [](Json& r) {
    r["oScopeType"] = "0_1";
    r["oBType"] = 7;
  });
  expectError([] { game_config::load(); }, "jiangs.json", "jtype 2", "oBType", "BT");
  breakJiang(2, [](Json& r) {
    r["oBType"] = 1;
    r["sBSA"] = "QFoo";
  });
  expectError([] { game_config::load(); }, "jiangs.json", "jtype 2", "sBSA");
}

TEST_F(BrokenCatalogue, AMissingFieldNamesIt) {
  breakJiang(3, [](Json& r) { r.erase("sName"); });
  expectError([] { game_config::load(); }, "jiangs.json", "jtype 3", "sName", "missing");
}

TEST_F(BrokenCatalogue, ARepeatedIdNamesTheRowThatRepeatsIt) {
  Json doc = read("jiangs.json");
  Json copy = doc["rows"][0];
  // The copy of the first row goes to the end, away from the original, so the repeat has to be
  // found across the whole table and not just between neighbours.
  doc["rows"].push_back(copy);
  write("jiangs.json", doc);
  expectError([] { game_config::load(); }, "jiangs.json", "jtype 1", "jtype", "repeated");
}

TEST_F(BrokenCatalogue, StarTablesMustBeComplete) {
  // A star table has one entry for each star from 0 to 5. Taking out index 5 leaves five entries.
  breakJiang(4, [](Json& r) { r["JColdRound"].erase(5); });
  expectError([] { game_config::load(); }, "jiangs.json", "jtype 4", "JColdRound", "not 6");
  // The length is right again. Now the text at index 5 is the fault, reported as star 5.
  breakJiang(4, [](Json& r) { r["JColdRound"] = {1, 1, 1, 1, 1, "NULL"}; });
  expectError([] { game_config::load(); }, "jiangs.json", "jtype 4", "JColdRound", "star 5");
  // Mends the rounds first. The broken entry at index 1 is itself a list with a text in it, and
  // the error still names the star it belongs to.
  breakJiang(4, [](Json& r) {
    r["JColdRound"] = {1, 1, 1, 1, 1, 1};
    r["JSkillArg2"] = {1, {1, "a"}, 1, 1, 1, 1};
  });
  expectError([] { game_config::load(); }, "jiangs.json", "jtype 4", "JSkillArg2", "star 1");
}

TEST_F(BrokenCatalogue, TypesMustRunWithoutGaps) {
  // Type 5 drops out of the run and 500 takes its place. The error names the missing type 5, not
  // the 500 that stands in the file.
  breakJiang(5, [](Json& r) { r["jtype"] = 500; });
  expectError([] { game_config::load(); }, "jiangs.json", "jtype 5", "jtype", "gaps");
}

// 2^32 + 1 and 2^32 + 5 cut to an int are kind 1 and type 5: they must be
// refused, not loaded as the row they wrap onto.
TEST_F(BrokenCatalogue, WholeNumbersPastAnIntAreRefusedNotWrapped) {
  breakJiang(2, [](Json& r) { r["oBType"] = 4294967297LL; });
  expectError([] { game_config::load(); }, "jiangs.json", "jtype 2", "oBType", "outside");
  breakJiang(2, [](Json& r) { r["oBType"] = 1; });
  // The row's name keeps the full number. Cut to an int it would read "jtype 5" and look like a
  // proper row.
  breakJiang(5, [](Json& r) { r["jtype"] = 4294967301LL; });
  expectError([] { game_config::load(); }, "jiangs.json", "jtype 4294967301", "jtype", "outside");
}

TEST_F(BrokenCatalogue, DescriptionsMustCoverEveryUnit) {
  Json doc = read("bings.json");
  // With five colours to a kind, indexes 0 to 4 are kind 1, so index 7 is the third colour of kind
  // 2. The error has to name that unit.
  doc["descriptions"].erase(7);
  write("bings.json", doc);
  expectError([] { game_config::load(); }, "bings.json", "", "descriptions", "kind 2 colour 3");
}

TEST_F(BrokenCatalogue, MissingOrMalformedFilesNameTheFile) {
  // Row and field stay empty here and in the next check, as the file fails before there is a row
  // to name.
  remove("jiangs.json");
  expectError([] { game_config::load(); }, "jiangs.json", "", "", "cannot be read");
  write("jiangs.json", std::string("{\"rows\": [ {\"jtype\": 1,, } ]"));
  expectError([] { game_config::load(); }, "jiangs.json", "", "", "malformed");
  // A failed load leaves nothing half-built: the next access tries again.
  write("jiangs.json", std::string("{\"rows\": []}"));
  // An empty list of rows is a valid catalogue, so this load passes after two failed ones and
  // gives a table of size 0.
  EXPECT_NO_THROW(game_config::load());
  EXPECT_EQ(game_config::Jiangs().size(), 0u);
}

// An applied update replaces shipped catalogues: the update folder's copy is read first, and
// a catalogue the update leaves alone still comes from the assets.
TEST(CatalogFiles, AnUpdatedFileIsReadBeforeTheShippedOne) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes that run side by side out of each other's
  // folder.
  fs::path dir = fs::temp_directory_path() / ("catalog_update_" + std::to_string(::getpid()));
  std::string saved = engine::file_utils::writablePath();
  engine::file_utils::setWritablePath(dir.string());
  // Has to follow setWritablePath: the update folder lies below that path, which is also why
  // removing `dir` later takes the update away.
  engine::file_utils::writeText(engine::file_utils::updatePath() + "/data/settings.json",
                                R"({"environment": "Lan"})");
  EXPECT_EQ(catalog_loader::loadFile("settings.json").value("environment", ""), "Lan");
  // Only settings.json was put into the update folder, so this one has to come from the assets.
  // Its content doesn't matter here; an object or a list will do.
  EXPECT_TRUE(catalog_loader::loadFile("exp.json").is_object() ||
              catalog_loader::loadFile("exp.json").is_array());
  fs::remove_all(dir);
  // The same name gives the shipped value as soon as the update copy is gone, so the earlier
  // answer must not have been kept.
  EXPECT_EQ(catalog_loader::loadFile("settings.json").value("environment", ""), "Remote");
  engine::file_utils::setWritablePath(saved);
}

}  // namespace
