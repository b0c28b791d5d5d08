#pragma once

// One system mail as the server sends it, with its award attachment unpacked
// on demand into experience, copper and items.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/common_tools.h"
#include "config/prop_config.h"

namespace mail_config {

class CMail;
using MailPtr = std::shared_ptr<CMail>;

class CMail : public common_tools::Class<CMail> {
 public:
  // Over the server record {id, message, senddate, expireddate, props}.
  void init1(const common_tools::Json& record);

  long long id = 0;
  common_tools::Json record;

  // The body; "" when absent.
  std::string getMessage() const;
  // The times as local date records, parsed once; none when absent or not a
  // server time text.
  const std::optional<common_tools::DateRecord>& getSendDate();
  const std::optional<common_tools::DateRecord>& getExpiredDate();

  // The attachment, unpacked on the first call of any of the three: an
  // attachment that is absent, blank, unreadable or of another kind than
  // "AWARDS" gives 0, 0 and no items.
  long long getAwardExp();
  long long getAwardMoney();
  std::vector<prop_config::PropPtr> getAwardProps();

 private:
  void unpack();

  bool unpacked_ = false;
  long long exp_ = 0;
  long long money_ = 0;
  std::vector<prop_config::PropPtr> props_;
  std::optional<std::optional<common_tools::DateRecord>> sendDate_, expiredDate_;
};

}  // namespace mail_config
