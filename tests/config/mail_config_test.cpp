/*
 * Checks that a mail built from a server record unpacks its attachment, text and dates, and that
 * bad input yields empty results without an exception. The attachment is a JSON string inside the
 * record, so it is parsed separately and can fail by itself.
 */
#include "config/mail_config.h"

#include <gtest/gtest.h>

using common_tools::Json;
using mail_config::CMail;

namespace {

std::shared_ptr<CMail> mail(Json record) {
  return CMail::newInstance1(record);
}

TEST(MailConfig, AttachmentsThatGiveNothing) {
  // After the missing and blank strings come another kind of attachment whose money must not
  // count, text that doesn't parse, an array where an object is needed, and awards without any
  // info.
  Json cases[] = {
      {{"id", 1}},
      {{"id", 2}, {"props", ""}},
      {{"id", 3}, {"props", "   "}},
      {{"id", 4}, {"props", R"({"ty": "NOTICE", "info": {"money": 5}})"}},
      {{"id", 5}, {"props", "{broken"}},
      {{"id", 6}, {"props", "[1, 2]"}},
      {{"id", 7}, {"props", R"({"ty": "AWARDS"})"}},
  };
  for (const auto& record : cases) {
    auto m = mail(record);
    EXPECT_EQ(m->getAwardExp(), 0) << record.dump();
    EXPECT_EQ(m->getAwardMoney(), 0) << record.dump();
    EXPECT_TRUE(m->getAwardProps().empty()) << record.dump();
  }
}

TEST(MailConfig, AwardsUnpacked) {
  auto onlyMoney = mail({{"id", 8}, {"props", R"({"ty": "AWARDS", "info": {"money": 500}})"}});
  EXPECT_EQ(onlyMoney->getAwardMoney(), 500);
  EXPECT_EQ(onlyMoney->getAwardExp(), 0);
  EXPECT_TRUE(onlyMoney->getAwardProps().empty());

  auto full = mail({{"id", 9}, {"props", R"({"ty": "AWARDS", "info": {"exp": 120, "money": 30,
                     "propIDs": [1001, 42, 3001], "propCounts": [2, 9, 1]}})"}});
  EXPECT_EQ(full->id, 9);
  EXPECT_EQ(full->getAwardExp(), 120);
  auto props = full->getAwardProps();
  // Ids and counts are paired by position before unknown ids are dropped: 42 goes together with
  // its 9, and 3001 keeps its own count of 1.
  ASSERT_EQ(props.size(), 2u);  // 42 names no item
  EXPECT_EQ(props[0]->pid, 1001);
  EXPECT_EQ(props[0]->count, 2);
  EXPECT_EQ(props[1]->pid, 3001);
  EXPECT_EQ(props[1]->count, 1);
  EXPECT_EQ(full->getAwardProps()[0], props[0]);  // unpacked once
}

TEST(MailConfig, MessageAndDates) {
  auto m = mail({{"id", 1},
                 {"message", "欢迎主公"},
                 {"senddate", "2015-06-20T16:00:00.000Z"},
                 {"expireddate", "not a date"}});
  EXPECT_EQ(m->getMessage(), "欢迎主公");
  EXPECT_EQ(mail({{"id", 2}})->getMessage(), "");
  auto expected = common_tools::parseISO8601DTString(std::string_view("2015-06-20T16:00:00.000Z"));
  ASSERT_TRUE(expected);
  ASSERT_TRUE(m->getSendDate());
  EXPECT_TRUE(m->getSendDate()->sameTime(*expected));
  // Equal addresses show that the getter returns a reference to a stored date.
  EXPECT_EQ(&m->getSendDate(), &m->getSendDate());
  // Unreadable text and a missing field both give an empty date.
  EXPECT_FALSE(m->getExpiredDate());
  EXPECT_FALSE(mail({{"id", 3}})->getSendDate());
}

}  // namespace
