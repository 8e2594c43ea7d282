#include "fakes/FakePlatform.h"

#include <algorithm>

#include "app/ProgramRecord.h"
#include "log/Log.h"

namespace zv::fakes {

std::vector<std::string> FakePlatform::LogLines() const {
  std::vector<std::wstring> names = files.FilesIn(LogFolder());
  std::sort(names.begin(), names.end());
  std::vector<std::string> lines;
  for (const auto& name : names) {
    const std::string content = files.FileContent(name);
    size_t start = 0;
    while (start < content.size()) {
      size_t end = content.find("\r\n", start);
      if (end == std::string::npos) end = content.size();
      lines.push_back(content.substr(start, end - start));
      start = end + 2;
    }
  }
  return lines;
}

std::vector<std::string> FakePlatform::LogMessages() const {
  std::vector<std::string> messages;
  for (const auto& line : LogLines()) {
    const size_t bracket = line.find("] ");
    messages.push_back(bracket == std::string::npos ? line : line.substr(bracket + 2));
  }
  return messages;
}

std::vector<std::string> FakePlatform::LevelMessages() const {
  std::vector<std::string> messages;
  for (const auto& line : LogLines()) {
    const size_t source = line.find(": ZVSV:[");
    const size_t text = line.find("] ", source);
    if (source == std::string::npos || source < 3 || text == std::string::npos) {
      messages.push_back(line);
    } else {
      messages.push_back(line.substr(source - 3, 3) + " " + line.substr(text + 2));
    }
  }
  return messages;
}

void FakePlatformFixture::SetUp() {
  ResetLogForTests();
  ResetProgramRecordForTests();
  AttachLog(&fake.platform);
  AttachProgramRecord(&fake.platform);
}

void FakePlatformFixture::TearDown() {
  ResetLogForTests();
  ResetProgramRecordForTests();
}

}  // namespace zv::fakes
