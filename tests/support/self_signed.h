#pragma once

// Self-signed certificates for the test servers, made fresh for each server so
// that no key ever sits in the repository.

#include <string>

namespace test_support {

struct SelfSigned {
  std::string certPem;
  std::string keyPem;
};

// A CA-flagged certificate for the subject alternative names `names`
// ("IP:127.0.0.1,DNS:localhost"), valid from a minute ago for a day.
SelfSigned makeSelfSigned(const std::string& names = "IP:127.0.0.1,DNS:localhost");

}  // namespace test_support
