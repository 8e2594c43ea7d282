#include "fakes/FakeFileSystem.h"

#include <functional>

#include <cwctype>

#include "platform/WinTypes.h"

namespace zv::fakes {
namespace {

class FakeVersion : public platform::VersionResource {
 public:
  explicit FakeVersion(FakeVersionResource data) : data_(std::move(data)) {}
  std::vector<std::pair<uint16_t, uint16_t>> Translations() const override { return data_.translations; }
  std::optional<std::wstring> QueryString(const std::wstring& subBlock) const override {
    auto it = data_.strings.find(subBlock);
    if (it == data_.strings.end()) return std::nullopt;
    return it->second;
  }

 private:
  FakeVersionResource data_;
};

class FakeAppendFile : public platform::AppendFile {
 public:
  FakeAppendFile(FakeFileSystem& fs, std::wstring path) : fs_(fs), path_(std::move(path)) {}
  ~FakeAppendFile() override { fs_.CloseAppender(path_); }
  bool Write(const char* data, size_t size) override {
    fs_.AppendTo(path_, data, size);
    return true;
  }
  bool Flush() override {
    fs_.CountFlush();
    return true;
  }

 private:
  FakeFileSystem& fs_;
  std::wstring path_;
};

}  // namespace

FakeFileSystem::FakeFileSystem(FakeMachine& machine) : machine_(machine) {
  AddDirectory(temp_);
  AddDirectory(kCurrentDirectory);
}

std::wstring FakeFileSystem::Key(const std::wstring& path) {
  std::wstring key;
  if (path.empty()) return key;
  // Relative paths resolve against the current folder, as on Windows.
  const bool absolute = (path.size() >= 2 && path[1] == L':') || (!path.empty() && (path[0] == L'\\' || path[0] == L'/'));
  const std::wstring full = absolute ? path : std::wstring(kCurrentDirectory) + path;
  for (wchar_t c : full) key.push_back(c == L'/' ? L'\\' : static_cast<wchar_t>(std::towlower(c)));
  while (key.size() > 2 && key.back() == L'\\') key.pop_back();
  if (key.size() == 2 && key[1] == L':') key += L'\\';
  return key;
}

std::wstring FakeFileSystem::Parent(const std::wstring& key) {
  const size_t slash = key.rfind(L'\\');
  if (slash == std::wstring::npos || key.size() <= 3) return std::wstring();
  if (slash == 2) return key.substr(0, 3);
  return key.substr(0, slash);
}

void FakeFileSystem::AddDirectoryLocked(const std::wstring& key) {
  for (std::wstring k = key; !k.empty(); k = Parent(k)) directories_.insert(k);
}

void FakeFileSystem::AddDirectory(const std::wstring& path) {
  std::lock_guard<std::mutex> guard(mutex_);
  AddDirectoryLocked(Key(path));
}

void FakeFileSystem::AddFile(const std::wstring& path, const std::string& content) {
  std::lock_guard<std::mutex> guard(mutex_);
  const std::wstring key = Key(path);
  AddDirectoryLocked(Parent(key));
  files_[key] = {path, content};
}

void FakeFileSystem::SetVersionResource(const std::wstring& path, FakeVersionResource resource) {
  AddFile(path, "MZ");
  std::lock_guard<std::mutex> guard(mutex_);
  versions_[Key(path)] = std::move(resource);
}

void FakeFileSystem::SetLastAccessDate(const std::wstring& path, platform::LocalDate date) {
  std::lock_guard<std::mutex> guard(mutex_);
  accessDates_[Key(path)] = date;
}

void FakeFileSystem::FailCreateDirectory(const std::wstring& path, uint32_t error) {
  std::lock_guard<std::mutex> guard(mutex_);
  createFailures_[Key(path)] = error;
}

void FakeFileSystem::LockFile(const std::wstring& path) {
  std::lock_guard<std::mutex> guard(mutex_);
  locked_.insert(Key(path));
}

void FakeFileSystem::UnlockFile(const std::wstring& path) {
  std::lock_guard<std::mutex> guard(mutex_);
  locked_.erase(Key(path));
}

namespace {
// Marks the file held while it lives: deleting and replacing it fail meanwhile.
class FakeFileHold : public platform::FileHold {
 public:
  FakeFileHold(std::function<void()> release) : release_(std::move(release)) {}
  ~FakeFileHold() override { release_(); }

 private:
  std::function<void()> release_;
};
}  // namespace

std::unique_ptr<platform::FileHold> FakeFileSystem::HoldUnchanged(const std::wstring& path) {
  std::lock_guard<std::mutex> guard(mutex_);
  const std::wstring key = Key(path);
  if (!files_.count(key) || locked_.count(key)) {
    machine_.SetLastError(files_.count(key) ? win::kErrorAccessDenied : win::kErrorFileNotFound);
    return nullptr;
  }
  if (appending_.count(key)) {
    machine_.SetLastError(win::kErrorSharingViolation);
    return nullptr;
  }
  held_.insert(key);
  return std::make_unique<FakeFileHold>([this, key] {
    std::lock_guard<std::mutex> release(mutex_);
    held_.erase(held_.find(key));
  });
}

bool FakeFileSystem::IsHeld(const std::wstring& path) const {
  std::lock_guard<std::mutex> guard(mutex_);
  return held_.count(Key(path)) != 0;
}

int FakeFileSystem::OpenAppenders(const std::wstring& path) const {
  std::lock_guard<std::mutex> guard(mutex_);
  return static_cast<int>(appending_.count(Key(path)));
}

void FakeFileSystem::CloseAppender(const std::wstring& path) {
  std::lock_guard<std::mutex> guard(mutex_);
  appending_.erase(appending_.find(Key(path)));
}

std::wstring FakeFileSystem::TempPath() {
  if (temp_.empty()) machine_.SetLastError(win::kErrorPathNotFound);
  return temp_;
}

uint32_t FakeFileSystem::CreateDirectory(const std::wstring& path) {
  std::lock_guard<std::mutex> guard(mutex_);
  createCalls_.push_back(path);
  const std::wstring key = Key(path);
  uint32_t error = win::kErrorSuccess;
  if (auto f = createFailures_.find(key); f != createFailures_.end()) {
    error = f->second;
  } else if (directories_.count(key) || files_.count(key)) {
    error = win::kErrorAlreadyExists;
  } else if (key.empty() || !directories_.count(Parent(key))) {
    error = win::kErrorPathNotFound;
  } else {
    directories_.insert(key);
  }
  machine_.SetLastError(error);
  return error;
}

bool FakeFileSystem::CanOpenForReading(const std::wstring& path) {
  std::lock_guard<std::mutex> guard(mutex_);
  const bool found = files_.count(Key(path)) != 0;
  machine_.SetLastError(found ? win::kErrorSuccess : win::kErrorFileNotFound);
  return found;
}

std::unique_ptr<platform::VersionResource> FakeFileSystem::ReadVersionResource(const std::wstring& path) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = versions_.find(Key(path));
  if (it == versions_.end()) {
    machine_.SetLastError(files_.count(Key(path)) ? win::kErrorUnsupportedType : win::kErrorFileNotFound);
    return nullptr;
  }
  return std::make_unique<FakeVersion>(it->second);
}

std::optional<platform::LocalDate> FakeFileSystem::LastAccessLocalDate(const std::wstring& path) {
  std::lock_guard<std::mutex> guard(mutex_);
  const std::wstring key = Key(path);
  if (!files_.count(key)) {
    machine_.SetLastError(win::kErrorFileNotFound);
    return std::nullopt;
  }
  auto it = accessDates_.find(key);
  if (it == accessDates_.end()) return platform::LocalDate{2026, 12, 7};
  return it->second;
}

std::optional<std::string> FakeFileSystem::ReadFileBytes(const std::wstring& path, size_t maxBytes) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = files_.find(Key(path));
  if (it == files_.end()) {
    machine_.SetLastError(win::kErrorFileNotFound);
    return std::nullopt;
  }
  return it->second.second.substr(0, maxBytes);
}

uint32_t FakeFileSystem::DeleteFile(const std::wstring& path) {
  std::lock_guard<std::mutex> guard(mutex_);
  const std::wstring key = Key(path);
  uint32_t error = win::kErrorFileNotFound;
  if (locked_.count(key) || held_.count(key)) {
    error = win::kErrorAccessDenied;
  } else if (appending_.count(key)) {
    error = win::kErrorSharingViolation;
  } else if (files_.erase(key)) {
    error = win::kErrorSuccess;
  }
  machine_.SetLastError(error);
  return error;
}

uint32_t FakeFileSystem::MoveReplacing(const std::wstring& from, const std::wstring& to) {
  std::lock_guard<std::mutex> guard(mutex_);
  const std::wstring source = Key(from);
  const std::wstring target = Key(to);
  uint32_t error = win::kErrorSuccess;
  auto found = files_.find(source);
  if (found == files_.end()) {
    error = win::kErrorFileNotFound;
  } else if (locked_.count(target) || locked_.count(source) || held_.count(target) || held_.count(source) ||
             directories_.count(target)) {
    error = win::kErrorAccessDenied;
  } else if (appending_.count(target) || appending_.count(source)) {
    error = win::kErrorSharingViolation;
  } else if (!directories_.count(Parent(target))) {
    error = win::kErrorPathNotFound;
  } else {
    std::string content = std::move(found->second.second);
    files_.erase(found);
    files_[target] = {to, std::move(content)};
  }
  machine_.SetLastError(error);
  return error;
}

std::unique_ptr<platform::AppendFile> FakeFileSystem::OpenForAppend(const std::wstring& path, bool) {
  std::lock_guard<std::mutex> guard(mutex_);
  const std::wstring key = Key(path);
  if (locked_.count(key) || directories_.count(key)) {
    machine_.SetLastError(win::kErrorAccessDenied);
    return nullptr;
  }
  if (held_.count(key)) {
    machine_.SetLastError(win::kErrorSharingViolation);
    return nullptr;
  }
  if (!directories_.count(Parent(key))) {
    machine_.SetLastError(win::kErrorPathNotFound);
    return nullptr;
  }
  files_.emplace(key, std::make_pair(path, std::string()));
  appending_.insert(key);
  return std::make_unique<FakeAppendFile>(*this, path);
}

void FakeFileSystem::AppendTo(const std::wstring& path, const char* data, size_t size) {
  std::lock_guard<std::mutex> guard(mutex_);
  files_[Key(path)].second.append(data, size);
}

bool FakeFileSystem::DirectoryExists(const std::wstring& path) const {
  std::lock_guard<std::mutex> guard(mutex_);
  return directories_.count(Key(path)) != 0;
}

bool FakeFileSystem::FileExistsHere(const std::wstring& path) const {
  std::lock_guard<std::mutex> guard(mutex_);
  return files_.count(Key(path)) != 0;
}

std::string FakeFileSystem::FileContent(const std::wstring& path) const {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = files_.find(Key(path));
  return it == files_.end() ? std::string() : it->second.second;
}

std::vector<std::wstring> FakeFileSystem::FilesIn(const std::wstring& directory) const {
  std::lock_guard<std::mutex> guard(mutex_);
  std::vector<std::wstring> out;
  const std::wstring dir = Key(directory);
  for (const auto& [key, file] : files_) {
    if (Parent(key) == dir) out.push_back(file.first);
  }
  return out;
}

std::vector<std::wstring> FakeFileSystem::CreateDirectoryCalls() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return createCalls_;
}

}  // namespace zv::fakes
