#pragma once
// An in-memory file system with Windows path rules: case-insensitive, "\"
// separators, CreateDirectory fails with 183 for an existing entry and 3 when
// the parent is missing. Failing calls set the FakeMachine's last error.
//
// Open files share as the real ones do: any number of appenders share a
// file with each other and with readers (each Write lands whole at the end);
// a HoldUnchanged shares no writing, so it fails while an appender is open,
// and an appender fails while a hold is in force (32, sharing violation);
// deleting or replacing a file that an appender holds open fails the same way.
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "fakes/FakeMachine.h"
#include "platform/FileSystem.h"

namespace zv::fakes {

struct FakeVersionResource {
  std::vector<std::pair<uint16_t, uint16_t>> translations;
  std::map<std::wstring, std::wstring> strings;  // query path -> value
};

class FakeFileSystem : public platform::FileSystem {
 public:
  // The current folder that relative paths resolve against.
  static constexpr const wchar_t* kCurrentDirectory = L"C:\\Work\\";

  explicit FakeFileSystem(FakeMachine& machine);

  std::wstring TempPath() override;
  uint32_t CreateDirectory(const std::wstring& path) override;
  bool IsDirectory(const std::wstring& path) override { return DirectoryExists(path); }
  bool CanOpenForReading(const std::wstring& path) override;
  std::unique_ptr<platform::VersionResource> ReadVersionResource(const std::wstring& path) override;
  std::optional<platform::LocalDate> LastAccessLocalDate(const std::wstring& path) override;
  std::optional<std::string> ReadFileBytes(const std::wstring& path, size_t maxBytes) override;
  uint32_t DeleteFile(const std::wstring& path) override;
  std::unique_ptr<platform::FileHold> HoldUnchanged(const std::wstring& path) override;
  uint32_t MoveReplacing(const std::wstring& from, const std::wstring& to) override;
  std::unique_ptr<platform::AppendFile> OpenForAppend(const std::wstring& path, bool writeThrough) override;

  // Set-up and inspection. Adding a file or folder adds its parents.
  void SetTempPath(const std::wstring& path) { temp_ = path; }
  void AddDirectory(const std::wstring& path);
  void AddFile(const std::wstring& path, const std::string& content = std::string());
  void SetVersionResource(const std::wstring& path, FakeVersionResource resource);
  void SetLastAccessDate(const std::wstring& path, platform::LocalDate date);
  // CreateDirectory of this path fails with the given code.
  void FailCreateDirectory(const std::wstring& path, uint32_t error);
  // OpenForAppend of this path fails; so do deleting it and moving onto it
  // (a running program's file).
  void LockFile(const std::wstring& path);
  void UnlockFile(const std::wstring& path);
  // Whether a HoldUnchanged of the path is in force.
  bool IsHeld(const std::wstring& path) const;
  // How many appenders have the path open.
  int OpenAppenders(const std::wstring& path) const;

  bool DirectoryExists(const std::wstring& path) const;
  bool FileExistsHere(const std::wstring& path) const;
  std::string FileContent(const std::wstring& path) const;
  std::vector<std::wstring> FilesIn(const std::wstring& directory) const;
  std::vector<std::wstring> CreateDirectoryCalls() const;
  int FlushCount() const { return flushes_; }

  void AppendTo(const std::wstring& path, const char* data, size_t size);
  void CountFlush() { ++flushes_; }
  void CloseAppender(const std::wstring& path);

 private:
  static std::wstring Key(const std::wstring& path);
  static std::wstring Parent(const std::wstring& key);
  void AddDirectoryLocked(const std::wstring& key);

  FakeMachine& machine_;
  mutable std::mutex mutex_;
  std::wstring temp_ = L"C:\\Users\\tester\\AppData\\Local\\Temp\\";
  std::set<std::wstring> directories_;                    // by key
  std::map<std::wstring, std::pair<std::wstring, std::string>> files_;  // key -> (path, content)
  std::map<std::wstring, FakeVersionResource> versions_;
  std::map<std::wstring, platform::LocalDate> accessDates_;
  std::map<std::wstring, uint32_t> createFailures_;
  std::set<std::wstring> locked_;
  std::multiset<std::wstring> held_;
  std::multiset<std::wstring> appending_;  // by key, one entry per open appender
  std::vector<std::wstring> createCalls_;
  std::atomic<int> flushes_{0};
};

}  // namespace zv::fakes
