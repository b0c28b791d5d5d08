#pragma once

// An updater for the start-up's tests: it answers the version question from a
// table, records every call, and reports progress, success or an error only
// when the test says so.

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/updater.h"

namespace test_shell {

class FakeUpdater : public engine::OWUpdater {
 public:
  void setInfo(const std::string& host, const std::string& version) override {
    infos.emplace_back(host, version);
  }
  void setConnectionTimeout(int seconds) override { timeouts.push_back(seconds); }
  void setErrorCallback(Callback fn) override { onError = std::move(fn); }
  void setProgressCallback(ProgressCallback fn) override { onProgress = std::move(fn); }
  void setSuccessCallback(Callback fn) override { onSuccess = std::move(fn); }
  std::optional<std::string> getNextVersionInfo() override {
    if (throwOnQuestion) throw std::runtime_error("the question broke");
    std::string v = infos.empty() ? "" : infos.back().second;
    asked.push_back(v);
    auto it = answers.find(v);
    if (it == answers.end()) return std::nullopt;
    return it->second;
  }
  void setNewVersion(const std::string& version) override { newVersions.push_back(version); }
  void update() override { ++updates; }
  void release() override {
    released = true;
    onError = nullptr;
    onSuccess = nullptr;
    onProgress = nullptr;
  }

  // What the download would report; nothing once released.
  void progress(double percent) {
    if (auto fn = onProgress) fn(percent);
  }
  void succeed() {
    if (auto fn = onSuccess) fn();
  }
  void fail() {
    if (auto fn = onError) fn();
  }

  std::map<std::string, std::string> answers;  // by the version asked
  bool throwOnQuestion = false;
  std::vector<std::pair<std::string, std::string>> infos;
  std::vector<int> timeouts;
  std::vector<std::string> asked, newVersions;
  int updates = 0;
  bool released = false;
  Callback onError, onSuccess;
  ProgressCallback onProgress;
};

}  // namespace test_shell
