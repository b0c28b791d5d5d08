#pragma once

// Self-signed certificates for the test servers, made fresh for each server so
// that no key ever sits in the repository.

#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

namespace test_support {

struct SelfSigned {
  std::string certPem;
  std::string keyPem;
};

// A CA-flagged certificate for the subject alternative names `names`
// ("IP:127.0.0.1,DNS:localhost"), valid from a minute ago for a day.
SelfSigned makeSelfSigned(const std::string& names = "IP:127.0.0.1,DNS:localhost");

// A TLS server context serving a fresh self-signed certificate for `names`, whose PEM is
// given in `certPem`.
boost::asio::ssl::context serverContext(const std::string& names, std::string& certPem);

// Opens, binds and listens on 127.0.0.1 at a port the system picks.
void listenOnLoopback(boost::asio::ip::tcp::acceptor& acceptor);

}  // namespace test_support
