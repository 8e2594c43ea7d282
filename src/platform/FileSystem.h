#pragma once
// Files and folders as the core needs them. Failing calls set the thread's
// last-error code (Machine::LastError) exactly as the Windows call would.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zv::platform {

struct LocalDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// The version resource of one file, read once.
class VersionResource {
 public:
  virtual ~VersionResource() = default;
  // "\VarFileInfo\Translation": (language, code page) pairs in stored order.
  virtual std::vector<std::pair<uint16_t, uint16_t>> Translations() const = 0;
  // A string of the resource by its query path ("\StringFileInfo\...\Name").
  virtual std::optional<std::wstring> QueryString(const std::wstring& subBlock) const = 0;
};

// A file opened for appending; closed when destroyed.
class AppendFile {
 public:
  virtual ~AppendFile() = default;
  virtual bool Write(const char* data, size_t size) = 0;
  virtual bool Flush() = 0;
};

// A file held open so that nobody can write to, rename or delete it; let go
// when destroyed.
class FileHold {
 public:
  virtual ~FileHold() = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // GetTempPathW: the user's temporary folder ending in a backslash; empty on failure.
  virtual std::wstring TempPath() = 0;
  // CreateDirectoryW with no security attributes: 0 or the system error code.
  virtual uint32_t CreateDirectory(const std::wstring& path) = 0;
  // True when the path names an existing folder (not a file).
  virtual bool IsDirectory(const std::wstring& path) = 0;
  // True when the file can be opened for reading.
  virtual bool CanOpenForReading(const std::wstring& path) = 0;
  // Null when the file has no readable version resource.
  virtual std::unique_ptr<VersionResource> ReadVersionResource(const std::wstring& path) = 0;
  // Local calendar date of the file's last-access time; empty when unreadable.
  virtual std::optional<LocalDate> LastAccessLocalDate(const std::wstring& path) = 0;
  // The file's bytes, at most maxBytes of them; empty when it cannot be read.
  virtual std::optional<std::string> ReadFileBytes(const std::wstring& path, size_t maxBytes) = 0;
  // DeleteFileW: 0 or the system error code.
  virtual uint32_t DeleteFile(const std::wstring& path) = 0;
  // MoveFileExW with replace-existing and write-through: moves the file onto
  // the target, replacing it. 0 or the system error code.
  virtual uint32_t MoveReplacing(const std::wstring& from, const std::wstring& to) = 0;
  // Opens an existing file for reading, shared for reading only, so that it
  // stays as it is while held (it can still be read and started). Null when
  // the file cannot be opened that way (missing, or open for writing).
  virtual std::unique_ptr<FileHold> HoldUnchanged(const std::wstring& path) = 0;
  // Opens or creates the file for appending, shared for reading and for
  // other appenders: each Write of any of them lands whole at the end of the
  // file as it is then, so writers sharing a file never overwrite or split
  // one another's writes. Null on failure (a holder that shares no writing).
  virtual std::unique_ptr<AppendFile> OpenForAppend(const std::wstring& path, bool writeThrough) = 0;
};

}  // namespace zv::platform
