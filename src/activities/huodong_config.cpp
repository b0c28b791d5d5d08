#include "activities/huodong_config.h"

#include <functional>
#include <map>

#include "activities/chongzhi.h"
#include "activities/duihuan_ui.h"
#include "activities/food.h"
#include "activities/leiji.h"
#include "activities/qiandao.h"
#include "activities/shengji.h"
#include "activities/zaixian.h"
#include "activities/zhanyi.h"
#include "common/logger.h"

namespace huodong_config {

namespace {

std::vector<HDRow> shippedRows() {
  return {
      {true, "fd", "food", false, std::nullopt},    {true, "qd", "qiandao", false, std::nullopt},
      {true, "zy", "zhanyi", false, std::nullopt},  {true, "zx", "zaixian", false, std::nullopt},
      {true, "sj", "shengji", false, std::nullopt}, {true, "cz", "chongzhi", false, std::nullopt},
      {true, "lj", "leiji", false, std::nullopt},   {true, "dh", "duihuan_ui", true, std::nullopt},
  };
}

// The entry modules by path, and the ones made so far.
const std::map<std::string, std::function<huodong_entry::EntryPtr()>>& registryMakers() {
  static const std::map<std::string, std::function<huodong_entry::EntryPtr()>> makers = {
      {"food", food::makeEntry},
      {"qiandao", qiandao::makeEntry},
      {"zhanyi", huodong_zhanyi::makeEntry},
      {"zaixian", zaixian::makeEntry},
      {"shengji", shengji::makeEntry},
      {"chongzhi", chongzhi::makeEntry},
      {"leiji", leiji::makeEntry},
      {"duihuan_ui", duihuan_ui::makeEntry},
  };
  return makers;
}
std::map<std::string, huodong_entry::EntryPtr>& registryLoaded() {
  static std::map<std::string, huodong_entry::EntryPtr> loaded;
  return loaded;
}

}  // namespace

std::vector<HDRow>& HD() {
  static std::vector<HDRow> rows = shippedRows();
  return rows;
}

const HDRow* rowNamed(const std::string& name) {
  for (const auto& row : HD())
    if (row.Name == name) return &row;
  return nullptr;
}

const common_tools::FrozenMap<std::string> RES{
    {"BackDH", "Image/Huodong/duihuan.jpg"},
    {"EntryCZ", "Image/Huodong/enter_chongzhi.png"},
    {"EntryDH", "Image/Huodong/entry_duihuan.png"},
    {"EntryFD1", "Image/Huodong/entry_food1.png"},
    {"EntryFD2", "Image/Huodong/entry_food2.png"},
    {"EntryFD3", "Image/Huodong/entry_food3.png"},
    {"EntryLJ", "Image/Huodong/enter_leijichongzhi.png"},
    {"EntryQD", "Image/Huodong/enter_qiandao.png"},
    {"EntryQD3", "Image/Huodong/enter_qiandao3.png"},
    {"EntrySJ", "Image/Huodong/enter_shengji.png"},
    {"EntryZX", "Image/Huodong/enter_zaixian.png"},
    {"EntryZY", "Image/Huodong/entry_zhanyi1.png"},
};

huodong_entry::EntryPtr entryOf(const HDRow& row) {
  auto& loaded = registryLoaded();
  if (auto it = loaded.find(row.Path); it != loaded.end()) return it->second;
  auto maker = registryMakers().find(row.Path);
  if (maker == registryMakers().end()) {
    logger::warn("huodong_config: no activity module " + row.Path + " for row " + row.Name);
    return nullptr;
  }
  return loaded[row.Path] = maker->second();
}

void getEntry(const HDRow& row, huodong_entry::TileCallback callback) {
  if (!row.Enabled) return;
  if (auto entry = entryOf(row)) entry->getEntry(std::move(callback));
}

void getLayout(const HDRow& row, const std::shared_ptr<engine::Layout>& frame) {
  if (auto entry = entryOf(row)) entry->getLayout(frame);
}

void loginCheck(const HDRow& row) {
  if (!row.Enabled) return;
  if (auto entry = entryOf(row); entry && entry->hasLoginCheck()) entry->loginCheck();
}

void loginCheckAll() {
  for (const auto& row : HD()) loginCheck(row);
}

namespace testing {
void reset() {
  HD() = shippedRows();
  registryLoaded().clear();
}
}  // namespace testing

}  // namespace huodong_config
