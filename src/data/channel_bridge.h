#pragma once

// The bridge to the distribution channel's SDK: every call the game makes on
// it. The start-up initialises the SDK and releases it at Exit, the channel
// login logs in (with a logout callback that may come at any later moment) and
// shows the floating button, the player-data layer hands the SDK the player's
// data after each game login, and the recharge screen pays through it. Every
// callback is expected on the game's thread.
//
// A platform may have no bridge at all (current() is none): the start-up then
// skips the SDK's start and its Exit ends the application at once. From the
// main sequence on a bridge is required. The shell installs the real one.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace channel_bridge {

class DERizizoveZOR {
 public:
  using InitCallback = std::function<void(bool isSuccess)>;
  // status 1 logged in, -1 login error, -2 a passing state, -3 the sid is void.
  using LoginCallback = std::function<void(int status, const std::string& sid,
                                           const std::string& uid, const std::string& nickName)>;
  using LogoutCallback = std::function<void()>;
  // state 1: paid (the game submits transID, amount and depPlatformID); -1: failed.
  using DepositCallback =
      std::function<void(int state, const std::string& transID, int amount,
                         const std::string& depPlatformID, const std::string& depPlatformName)>;
  using ReleaseCallback = std::function<void(bool isSuccess)>;

  virtual ~DERizizoveZOR() = default;

  // Answers once; false means the SDK cannot be used.
  virtual void initSDK(InitCallback callback) = 0;
  // Starts the channel's own login. The result may come more than once; the
  // logout callback comes whenever the player logs out inside the SDK.
  virtual void login(LoginCallback onResult, LogoutCallback onLogout) = 0;
  // Shows or hides the SDK's floating button at (x, y) in design points.
  virtual void setFloatButton(float x, float y, bool visible) = 0;
  // The player's id, nickname and level and the zone's id and name. No answer.
  virtual void submitData(const std::string& uid, const std::string& name, const std::string& level,
                          const std::string& zoneId, const std::string& zoneName) = 0;
  // Pays `yuan`; `reserved` is 0 from every caller; `ext` is a JSON text with
  // notifyURL, iport and pfUID.
  virtual void deposit(int yuan, int reserved, const std::string& uid, const std::string& name,
                       const std::string& ext, DepositCallback callback) = 0;
  // true: released, the application may end.
  virtual void releaseSDK(ReleaseCallback callback) = 0;
};
using BridgePtr = std::shared_ptr<DERizizoveZOR>;

// A bridge for tests: it keeps every call, in order, and answers only when the
// test says so. The callbacks it was given stay for the test to call.
class RecordingBridge : public DERizizoveZOR {
 public:
  using Submit = std::array<std::string, 5>;
  struct FloatButton {
    float x = 0, y = 0;
    bool visible = false;
  };
  struct Deposit {
    int yuan = 0, reserved = 0;
    std::string uid, name, ext;
    DepositCallback callback;
  };

  void initSDK(InitCallback callback) override;
  void login(LoginCallback onResult, LogoutCallback onLogout) override;
  void setFloatButton(float x, float y, bool visible) override;
  void submitData(const std::string& uid, const std::string& name, const std::string& level,
                  const std::string& zoneId, const std::string& zoneName) override;
  void deposit(int yuan, int reserved, const std::string& uid, const std::string& name,
               const std::string& ext, DepositCallback callback) override;
  void releaseSDK(ReleaseCallback callback) override;

  // Answers the latest waiting call of its kind (nothing when none waits).
  void answerInit(bool isSuccess);
  void answerLogin(int status, const std::string& sid = "", const std::string& uid = "",
                   const std::string& nickName = "");
  // The player logs out inside the SDK: the latest logout callback.
  void logout();
  void answerRelease(bool isSuccess);

  // The names of the calls in order ("initSDK", "login", ...).
  std::vector<std::string> calls;
  std::vector<InitCallback> inits;
  std::vector<LoginCallback> logins;
  std::vector<LogoutCallback> logouts;
  std::vector<FloatButton> floatButtons;
  std::vector<Submit> submitted;
  std::vector<Deposit> deposits;
  std::vector<ReleaseCallback> releases;
};

// The bridge in use; none until setBridge installs one.
BridgePtr current();
// The bridge in use where one is required; an error when there is none.
DERizizoveZOR& bridge();
// Installs `next` (none: no bridge); gives the one replaced.
BridgePtr setBridge(BridgePtr next);

}  // namespace channel_bridge
