#pragma once
// The fake platform with the log already open, so every test sees exactly the
// lines its own calls wrote (even once it takes the temporary folder away).
#include <string>
#include <vector>

#include "fakes/FakePlatform.h"
#include "log/Log.h"

namespace zv {

class SysFixture : public fakes::FakePlatformFixture {
 protected:
  void SetUp() override {
    FakePlatformFixture::SetUp();
    OpenLog(L"SysTest");
    startLines_ = fake.LogMessages().size();
  }

  // The messages logged since SetUp.
  std::vector<std::string> Logged() const { return LoggedSince(startLines_); }

  // A point in the log, and the messages logged after it.
  size_t LogMark() const { return fake.LogMessages().size(); }
  std::vector<std::string> LoggedSince(size_t mark) const {
    const std::vector<std::string> all = fake.LogMessages();
    if (mark >= all.size()) return {};
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(mark), all.end());
  }

  const platform::Platform& P() const { return fake.platform; }

 private:
  size_t startLines_ = 0;
};

}  // namespace zv
