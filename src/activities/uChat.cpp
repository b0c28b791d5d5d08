#include "activities/uChat.h"

#include <algorithm>
#include <vector>

#include "common/event.h"
#include "common/global.h"
#include "common/logger.h"
#include "config/game_config.h"
#include "config/res_config.h"
#include "data/data_manager_login.h"
#include "data/user.h"
#include "engine/image_view.h"
#include "engine/layout_reader.h"
#include "engine/sprite.h"
#include "engine/weak_ref.h"
#include "modules/chat_data.h"
#include "widgets/border.h"
#include "widgets/game_tools.h"
#include "widgets/items.h"
#include "widgets/widget_tools.h"

namespace uChat {

namespace {

namespace MT = event::MessageType;
namespace wt = widget_tools;
using common_tools::Json;

constexpr engine::Size kChatRow{680, 100};
constexpr engine::Size kChatFace{80, 90};
constexpr float kChatIconInner = 70;
constexpr float kChatIconScale = 0.8f;
constexpr float kChatTextWidth = 560;
constexpr int kChatLines = 2;

// What lasts from the first opening until LOGOUT.
struct ChatCache {
  std::optional<std::deque<Json>> messages;
  std::optional<std::int64_t> lastSend;
  bool fetching = false;
  std::vector<Json> held;  // pushes that came during the history's fetch
  std::uint64_t login = 0;
};
ChatCache& chatCache() {
  static ChatCache c;
  return c;
}

struct ChatScreenState {
  engine::WeakRef layer;
  engine::WidgetPtr self;
  std::shared_ptr<engine::ListView> list;
  std::shared_ptr<engine::Button> send;
  std::shared_ptr<engine::TextField> field;
  std::shared_ptr<engine::Text> cooldown;
  engine::WeakRef userPanel;
  bool viewing = false;  // a formation view (or its lookup) stands
  std::uint64_t opening = 0;
};
ChatScreenState& chatScreen() {
  static ChatScreenState s;
  return s;
}

const char kChatOwner = 0;
const common::ListenerId kChatMessageId(&kChatOwner, "uChat.message");
const common::ListenerId kChatLogoutId(&kChatOwner, "uChat.logout");
const common::ListenerId kChatTimerId(&kChatOwner, "uChat.timer");

bool chatOpen(std::uint64_t opening) {
  return chatScreen().list && chatScreen().opening == opening;
}

// The fields that make a message the same message, whatever else a push carries (mt, pt).
bool chatSameMessage(const Json& a, const Json& b) {
  for (const char* key : {"tp", "msg", "id", "un", "uv", "mj"})
    if (a.value(key, Json()) != b.value(key, Json())) return false;
  return true;
}

void chatInputOn(bool on) {
  if (auto& f = chatScreen().field) {
    f->setTouchEnabled(on);
    f->setInputEnabled(on);
  }
}

void chatClosePanel() {
  auto& s = chatScreen();
  if (auto panel = s.userPanel.lock()) {
    panel->removeFromParent();
    s.userPanel.reset();
  }
  if (!s.viewing) chatInputOn(true);
}

// Cuts `text` (with "…") until it fits in `lines` lines of its box.
void chatFitLines(engine::Text& text, int lines) {
  auto label = text.getVirtualRenderer();
  std::string s = text.getString();
  std::size_t n = common_tools::getStrLen(s);
  while (n > 1 && label->getLineCount() > lines) {
    --n;
    text.setString(common_tools::subString2(s, 1, static_cast<int>(n)) + "…");
  }
}

void chatLookAt(long long uid) {
  auto& s = chatScreen();
  auto user = getCurrentUserData();
  if (auto panel = s.userPanel.lock()) panel->removeFromParent();
  s.userPanel.reset();
  if (!user) {
    chatInputOn(true);
    return;
  }
  s.viewing = true;
  global::loading();
  const std::uint64_t opening = s.opening;
  user->getUserInfo(uid, [opening](int status, const data_manager::CUser::UserInfo& info) {
    global::loadingComplete();
    if (status != 0) game_tools::showError(status);
    if (!chatOpen(opening)) return;
    if (status != 0) {
      chatScreen().viewing = false;
      chatInputOn(true);
      return;
    }
    items::showZhenxing(info, [opening] {
      if (!chatOpen(opening)) return;
      chatScreen().viewing = false;
      chatInputOn(true);
    });
  });
}

void chatTapFace(long long uid, const engine::WidgetPtr& face) {
  auto& s = chatScreen();
  chatClosePanel();
  if (!s.self) return;
  chatInputOn(false);
  auto panel = items::getShowUserPanel([uid](const std::string&) { chatLookAt(uid); });
  panel->setName("pal_user");
  engine::Size fs = face->getContentSize();
  auto at = s.self->convertToNodeSpace(face->convertToWorldSpace({fs.width, fs.height / 2}));
  const engine::Size ps = panel->getContentSize();
  panel->setPosition(std::min(at.x + 4, 720 - ps.width), at.y - ps.height / 2);
  s.self->addChild(panel, 20);
  s.userPanel = engine::WeakRef(panel);
}

engine::WidgetPtr chatFace(const Line& line, bool mine) {
  auto face = wt::panel(kChatFace);
  face->setName("pal_face");
  const float cx = kChatFace.width / 2, cy = kChatFace.height / 2;
  auto border = res_config::getVipFaceBorder(line.vip);
  if (border) {
    auto bottom = wt::image(border->second);
    bottom->setName("img_face_bot");
    bottom->setScale(0.6f);
    bottom->setPosition(cx, cy - 26);
    face->addChild(bottom, 0);
  }
  std::shared_ptr<engine::Sprite> icon;
  if (auto size = res_config::assetSize(line.face);
      size && size->width >= kChatIconInner && size->height >= kChatIconInner) {
    icon = engine::Sprite::create(
        line.face, {(size->width - kChatIconInner) / 2, (size->height - kChatIconInner) / 2,
                    kChatIconInner, kChatIconInner});
  } else {
    icon = engine::Sprite::create(line.face);
  }
  icon->setName("img_face");
  icon->setScale(kChatIconScale);
  icon->setPosition(cx, cy);
  face->addChild(icon, 1);
  if (border) {
    auto top = wt::image(border->first);
    top->setName("img_face_top");
    top->setScale(0.6f);
    top->setPosition(cx, cy + 30);
    face->addChild(top, 2);
  }
  if (line.vip > 0) {
    auto badge = wt::image(res_config::getVipImg(line.vip));
    badge->setName("img_vip");
    badge->setScale(0.3f);
    badge->setPosition(kChatFace.width - 16, 14);
    face->addChild(badge, 3);
  }
  if (!mine && line.sender) {
    const long long uid = *line.sender;
    std::weak_ptr<engine::Widget> weak = face;
    wt::onTouchUp(face, [uid, weak] {
      if (auto f = weak.lock()) chatTapFace(uid, f);
    });
  }
  return face;
}

engine::WidgetPtr chatRow(const Json& record) {
  if (!record.is_object()) return nullptr;
  const Line line = readRecord(record);
  auto row = wt::panel(kChatRow);
  if (line.system) {
    row->setName("row_system");
    auto text = wt::textBox(kSystemTag + line.text, "DH", 22, wt::color("orange"),
                            {kChatRow.width - 40, 60}, engine::TextHAlignment::LEFT);
    text->setName("txt_msg");
    text->setAnchorPoint({0, 0.5f});
    text->setPosition(20, kChatRow.height / 2);
    row->addChild(text, 1);
    chatFitLines(*text, kChatLines);
    return row;
  }
  auto user = getCurrentUserData();
  const bool mine = user && line.sender && *line.sender == user->id;
  row->setName(mine ? "row_mine" : "row_player");
  auto face = chatFace(line, mine);
  face->setPosition(8, (kChatRow.height - kChatFace.height) / 2);
  row->addChild(face, 1);
  auto name = wt::text(line.name + ": ", "DH", 22, wt::color("yellow"));
  name->setName("txt_name");
  name->setAnchorPoint({0, 0.5f});
  name->setPosition(100, 78);
  row->addChild(name, 1);
  auto text = wt::textBox(line.text, "DH", 22, mine ? wt::color("green") : engine::Color3B::white(),
                          {kChatTextWidth, 56}, engine::TextHAlignment::LEFT);
  text->setName("txt_msg");
  text->setAnchorPoint({0, 1});
  text->setPosition(100, 62);
  row->addChild(text, 1);
  chatFitLines(*text, kChatLines);
  return row;
}

void chatAddRow(const Json& record) {
  auto& list = chatScreen().list;
  auto row = chatRow(record);
  if (!row) return;
  list->pushBackCustomItem(row);
  if (list->getItemCount() > MAXNUM) list->removeFirstItem();
  list->doLayout();
  list->jumpToBottom();
}

void chatShowAll() {
  auto& s = chatScreen();
  s.list->removeAllItems();
  if (chatCache().messages)
    for (const auto& m : *chatCache().messages) chatAddRow(m);
}

void chatKeep(const Json& record) {
  auto& c = chatCache();
  if (!c.messages) c.messages.emplace();
  c.messages->push_back(record);
  while (c.messages->size() > MAXNUM) c.messages->pop_front();
}

void chatOnMessage(const common::EventArgs& a) {
  const Json* record = a.tryGet<Json>(0);
  if (!record || !record->is_object()) return;
  auto& c = chatCache();
  if (c.fetching) {
    c.held.push_back(*record);
    return;
  }
  if (chatScreen().list) chatAddRow(*record);
  chatKeep(*record);
}

void chatFetch() {
  auto& c = chatCache();
  c.messages.emplace();
  c.fetching = true;
  c.held.clear();
  const std::uint64_t login = c.login;
  chat_data::getLastMessages([login](int status, const Json& msgs) {
    auto& cc = chatCache();
    // A reply of an earlier login has nothing to give this one.
    if (cc.login != login || !cc.fetching) return;
    cc.fetching = false;
    std::vector<Json> history;
    if (status == 0) {
      if (msgs.is_array()) {
        // Newest first on the wire: the oldest goes first here.
        for (auto it = msgs.rbegin(); it != msgs.rend(); ++it)
          if (it->is_object()) history.push_back(*it);
      } else if (!msgs.is_null()) {
        logger::warn("chat history is no list: " + logger::text(msgs));
      }
    }
    std::vector<bool> matched(history.size(), false);
    for (const auto& h : history) chatKeep(h);
    if (status == 0) chatKeep({{"tp", 1}, {"msg", kWelcome}});
    // What came meanwhile, unless the history holds it already.
    for (const auto& pushed : cc.held) {
      bool seen = false;
      for (std::size_t i = history.size(); i-- > 0;) {
        if (!matched[i] && chatSameMessage(history[i], pushed)) {
          matched[i] = seen = true;
          break;
        }
      }
      if (!seen) chatKeep(pushed);
    }
    cc.held.clear();
    if (chatScreen().list) chatShowAll();
  });
}

void chatCooling(bool on) {
  auto& s = chatScreen();
  if (!s.send) return;
  s.send->setTouchEnabled(!on);
  s.send->setBright(!on);
}

void chatOnTick(const common::EventArgs& a) {
  auto& c = chatCache();
  auto& s = chatScreen();
  if (!c.lastSend || !s.cooldown) return;
  const std::int64_t passed = a.getOr<std::int64_t>(0, 0) - *c.lastSend;
  s.cooldown->setString(cooldownText(passed));
  if (passed >= chat_data::MIN_DURATION) {
    chatCooling(false);
    c.lastSend.reset();
  }
}

void chatSend() {
  auto& s = chatScreen();
  chatClosePanel();
  if (!s.field) return;
  // The button works while the field is still being edited: the limit holds here too.
  const std::string text = cutMessage(s.field->getString());
  if (text.empty()) return;
  s.field->setString("");
  global::loading();
  chat_data::sendMessage(text, [](int status) {
    global::loadingComplete();
    if (status == 0) {
      gUIEventMgr().dispatchEvent(MT::LOAD_USERINFO);
    } else {
      game_tools::showError(status);
    }
  });
  chatCache().lastSend = game_tools::getServerTimeS().value_or(0);
  chatCooling(true);
}

void chatOnLogout(const common::EventArgs&) {
  auto& c = chatCache();
  const std::uint64_t login = c.login + 1;
  c = ChatCache{};
  c.login = login;
}

class CChatScreen : public screen_registry::CScreenModule {
 public:
  void getLayout(const engine::NodePtr& parent, const common::EventArgs&) override {
    uChat::getLayout(parent);
  }
  void release() override { uChat::release(); }
};

}  // namespace

std::string hintText() {
  return "每次发言最多" + std::to_string(MAXCHAR) + "字";
}

std::string cooldownText(std::int64_t passed) {
  if (passed >= chat_data::MIN_DURATION) return "";
  return std::to_string(chat_data::MIN_DURATION - std::max<std::int64_t>(0, passed)) +
         "秒后可再次发言";
}

std::string cutMessage(const std::string& text) {
  if (common_tools::getStrLen(text) <= MAXCHAR) return text;
  return common_tools::subString2(text, 1, static_cast<int>(MAXCHAR));
}

Line readRecord(const Json& record) {
  Line line;
  if (!record.is_object()) return line;
  auto text = [&](const char* key) {
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  auto field = [&](const char* key) {
    auto it = record.find(key);
    return it == record.end() ? Json() : *it;
  };
  // The kind and the sender route the row (its colour, the face's tap): numbers only.
  line.system = common_tools::readWhole<int>(field("tp"), common_tools::NumberText::Refused) == 1;
  line.text = text("msg");
  line.name = text("un");
  line.sender = common_tools::readWhole<long long>(field("id"), common_tools::NumberText::Refused);
  auto vip = common_tools::readNumber(field("uv"));
  line.vip = vip ? static_cast<int>(std::clamp(*vip, 0.0, 10.0)) : 0;
  auto general = common_tools::readWhole<int>(field("mj"));
  line.face = general ? game_config::getJiangIconByType(*general) : std::string();
  if (line.face.empty()) line.face = wt::res("ComDefaultFaceSmall2");
  return line;
}

void getLayout(const engine::NodePtr& parent) {
  auto& s = chatScreen();
  ++s.opening;
  s.layer = parent;
  auto frame = border::getBorder(wt::res("TitleChat"), wt::res("BackChat"));
  s.self = engine::LayoutReader::load("UI/Chat/Chat.ExportJson");
  frame->addChild(s.self, 1);
  parent->addChild(frame);
  s.list = engine::findWidget<engine::ListView>(s.self.get(), "list_chat");
  s.send = engine::findWidget<engine::Button>(s.self.get(), "btn_send");
  auto input = engine::findWidget<engine::ImageView>(s.self.get(), "img_input");

  auto hint = wt::text(hintText(), "DH", 22, wt::color("huibai"));
  hint->setName("txt_hint");
  hint->setAnchorPoint({0, 0.5f});
  hint->setPosition(30, 150);
  s.self->addChild(hint, 1);
  s.cooldown = wt::text("", "DH", 22, wt::color("red"));
  s.cooldown->setName("txt_cooldown");
  s.cooldown->setAnchorPoint({1, 0.5f});
  s.cooldown->setPosition(690, 150);
  s.self->addChild(s.cooldown, 1);

  s.field = engine::TextField::create(kPlaceholder, wt::font("DH"), 24);
  s.field->setName("tf_input");
  s.field->setMaxLength(MAXCHAR);
  engine::Size box = input->getContentSize();
  s.field->setTextAreaSize({box.width - 30, box.height - 16});
  s.field->setAnchorPoint({0.5f, 0.5f});
  s.field->setPosition(input->getPosition());
  s.self->addChild(s.field, 2);
  s.field->addEventListener(
      [](const std::shared_ptr<engine::TextField>& f, engine::TextField::EventType type) {
        if (type != engine::TextField::EventType::DETACH_WITH_IME) return;
        if (common_tools::getStrLen(f->getString()) > MAXCHAR)
          f->setString(cutMessage(f->getString()));
      });

  s.list->addTouchEventListener([](const engine::WidgetPtr&, engine::Widget::TouchEventType t) {
    if (event::phase(t) == event::EventType::began) chatClosePanel();
  });
  wt::onTouchUp(s.send, chatSend);
  // After the binding, which makes the button touchable.
  auto& c = chatCache();
  if (c.lastSend) {
    const std::int64_t passed = game_tools::getServerTimeS().value_or(0) - *c.lastSend;
    if (passed < chat_data::MIN_DURATION) {
      chatCooling(true);
      s.cooldown->setString(cooldownText(passed));
    } else {
      c.lastSend.reset();
    }
  }

  auto& bus = gUIEventMgr();
  bus.addListener(MT::SYS_TIMER, kChatTimerId, chatOnTick);
  // From the first opening on, for the rest of the run; a registration repeated adds nothing.
  bus.addListener(MT::CHATMESSAGE, kChatMessageId, chatOnMessage);
  bus.addListener(MT::LOGOUT, kChatLogoutId, chatOnLogout);
  chat_data::init(getCurrentUserData());
  if (!c.messages) {
    chatFetch();
  } else {
    chatShowAll();
  }
}

void release() {
  auto& s = chatScreen();
  gUIEventMgr().removeListener(MT::SYS_TIMER, kChatTimerId);
  if (auto layer = s.layer.lock()) layer->removeAllChildren();
  const auto opening = s.opening + 1;
  s = ChatScreenState{};
  s.opening = opening;
}

screen_registry::ScreenPtr module() {
  static const screen_registry::ScreenPtr chat = std::make_shared<CChatScreen>();
  return chat;
}

namespace testing {
engine::WidgetPtr root() {
  return chatScreen().self;
}
std::shared_ptr<engine::ListView> list() {
  return chatScreen().list;
}
std::shared_ptr<engine::Button> sendButton() {
  return chatScreen().send;
}
std::shared_ptr<engine::TextField> field() {
  return chatScreen().field;
}
std::shared_ptr<engine::Text> cooldownLine() {
  return chatScreen().cooldown;
}
std::shared_ptr<engine::Layout> userPanel() {
  return chatScreen().userPanel.lockAs<engine::Layout>();
}
std::optional<std::deque<Json>> cache() {
  return chatCache().messages;
}
std::optional<std::int64_t> lastSend() {
  return chatCache().lastSend;
}
void reset() {
  release();
  gUIEventMgr().removeListener(MT::CHATMESSAGE, kChatMessageId);
  gUIEventMgr().removeListener(MT::LOGOUT, kChatLogoutId);
  chatScreen() = ChatScreenState{};
  chatCache() = ChatCache{};
}
}  // namespace testing

}  // namespace uChat
