#include "platform/win32/Win32FileSystem.h"

#include <algorithm>
#include <cwchar>
#include <vector>

#include "platform/win32/UniqueHandle.h"

namespace zv::win32 {
namespace {

// A file handle held as null when CreateFileW failed, so the one template
// (which treats null as "none") owns it.
using UniqueFileHandle = UniqueHandle<HANDLE, &CloseFileHandle>;

UniqueFileHandle OpenFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                          DWORD flags) {
  const HANDLE handle = ::CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
  return UniqueFileHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// Shared for reading only: fails while another holds the file open for writing.
UniqueFileHandle OpenForReading(const std::wstring& path) {
  return OpenFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
}

// A copy of one file's version block, queried with VerQueryValueW.
class Win32VersionResource : public platform::VersionResource {
 public:
  explicit Win32VersionResource(std::vector<uint8_t> block) : block_(std::move(block)) {}

  std::vector<std::pair<uint16_t, uint16_t>> Translations() const override {
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    const void* data = nullptr;
    UINT bytes = 0;
    if (!Query(L"\\VarFileInfo\\Translation", data, bytes)) return pairs;
    const size_t count = std::min<size_t>(bytes, BytesAfter(data)) / 4;
    const auto* words = static_cast<const WORD*>(data);
    for (size_t i = 0; i < count; ++i) pairs.emplace_back(words[2 * i], words[2 * i + 1]);
    return pairs;
  }

  std::optional<std::wstring> QueryString(const std::wstring& subBlock) const override {
    const void* data = nullptr;
    UINT chars = 0;
    if (!Query(subBlock.c_str(), data, chars)) return std::nullopt;
    if (data == nullptr || chars == 0) return std::wstring();
    // The length counts characters (with the terminator); never read past the block.
    const size_t limit = std::min<size_t>(chars, BytesAfter(data) / sizeof(wchar_t));
    const auto* text = static_cast<const wchar_t*>(data);
    return std::wstring(text, ::wcsnlen(text, limit));
  }

 private:
  bool Query(const wchar_t* subBlock, const void*& data, UINT& length) const {
    void* found = nullptr;
    // VerQueryValueW takes a non-const block but does not change it.
    if (!::VerQueryValueW(const_cast<uint8_t*>(block_.data()), subBlock, &found, &length)) return false;
    data = found;
    return true;
  }

  // Bytes of the block from data to its end; 0 when data lies outside it.
  size_t BytesAfter(const void* data) const {
    const auto* at = static_cast<const uint8_t*>(data);
    const uint8_t* begin = block_.data();
    const uint8_t* end = begin + block_.size();
    return (at >= begin && at <= end) ? static_cast<size_t>(end - at) : 0;
  }

  std::vector<uint8_t> block_;
};

// One byte far beyond any real file's end, locked by an appender while it
// writes: a byte-range lock every handle of the file honours, in this
// process and in others, whatever the file system does about appends.
constexpr DWORD kAppendLockHigh = 0x7FFFFFFF;
constexpr DWORD kAppendLockLow = 0xFFFFFFF0;

// Holds the append lock of a file for its lifetime; holds nothing when the
// lock could not be had.
class AppendLock {
 public:
  explicit AppendLock(HANDLE file) : file_(file) {
    region_.Offset = kAppendLockLow;
    region_.OffsetHigh = kAppendLockHigh;
    locked_ = ::LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &region_) != FALSE;
  }
  ~AppendLock() {
    if (locked_) ::UnlockFileEx(file_, 0, 1, 0, &region_);
  }
  AppendLock(const AppendLock&) = delete;
  AppendLock& operator=(const AppendLock&) = delete;
  bool Locked() const { return locked_; }

 private:
  HANDLE file_;
  OVERLAPPED region_ = {};
  bool locked_ = false;
};

class Win32AppendFile : public platform::AppendFile {
 public:
  explicit Win32AppendFile(UniqueFileHandle file) : file_(std::move(file)) {}

  // The handle appends only, so the system writes at the end of the file;
  // the append lock keeps writers of other handles from finding the same end
  // at the same moment (Wine, for one, looks the end up before it writes).
  bool Write(const char* data, size_t size) override {
    const AppendLock lock(file_.get());
    if (!lock.Locked()) return false;
    while (size > 0) {
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 0x10000000));
      DWORD written = 0;
      if (!::WriteFile(file_.get(), data, chunk, &written, nullptr) || written == 0) return false;
      data += written;
      size -= written;
    }
    return true;
  }

  bool Flush() override { return ::FlushFileBuffers(file_.get()) != FALSE; }

 private:
  UniqueFileHandle file_;
};

}  // namespace

std::wstring Win32FileSystem::TempPath() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH, buffer);
  if (length == 0) return std::wstring();
  if (length > MAX_PATH) {
    // Longer than the room given: no path was written.
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return std::wstring();
  }
  return std::wstring(buffer, length);
}

uint32_t Win32FileSystem::CreateDirectory(const std::wstring& path) {
  return ::CreateDirectoryW(path.c_str(), nullptr) ? ERROR_SUCCESS : ::GetLastError();
}

bool Win32FileSystem::IsDirectory(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Win32FileSystem::CanOpenForReading(const std::wstring& path) {
  return static_cast<bool>(OpenForReading(path));
}

std::unique_ptr<platform::VersionResource> Win32FileSystem::ReadVersionResource(const std::wstring& path) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return nullptr;
  std::vector<uint8_t> block(size);
  if (!::GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return nullptr;
  return std::make_unique<Win32VersionResource>(std::move(block));
}

std::optional<platform::LocalDate> Win32FileSystem::LastAccessLocalDate(const std::wstring& path) {
  const UniqueFileHandle file = OpenForReading(path);
  if (!file) return std::nullopt;
  FILETIME access = {};
  FILETIME local = {};
  SYSTEMTIME date = {};
  if (!::GetFileTime(file.get(), nullptr, &access, nullptr) || !::FileTimeToLocalFileTime(&access, &local) ||
      !::FileTimeToSystemTime(&local, &date)) {
    return std::nullopt;
  }
  return platform::LocalDate{date.wYear, date.wMonth, date.wDay};
}

std::optional<std::string> Win32FileSystem::ReadFileBytes(const std::wstring& path, size_t maxBytes) {
  // Shared like a C runtime text file: a file another program is writing can be read.
  const UniqueFileHandle file =
      OpenFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (!file) return std::nullopt;
  std::string bytes;
  char chunk[4096];
  while (bytes.size() < maxBytes) {
    const DWORD wanted = static_cast<DWORD>(std::min(sizeof chunk, maxBytes - bytes.size()));
    DWORD read = 0;
    if (!::ReadFile(file.get(), chunk, wanted, &read, nullptr)) return std::nullopt;
    if (read == 0) break;
    bytes.append(chunk, read);
  }
  return bytes;
}

uint32_t Win32FileSystem::DeleteFile(const std::wstring& path) {
  return ::DeleteFileW(path.c_str()) ? ERROR_SUCCESS : ::GetLastError();
}

namespace {
class Win32FileHold : public platform::FileHold {
 public:
  explicit Win32FileHold(UniqueFileHandle file) : file_(std::move(file)) {}

 private:
  UniqueFileHandle file_;
};
}  // namespace

std::unique_ptr<platform::FileHold> Win32FileSystem::HoldUnchanged(const std::wstring& path) {
  UniqueFileHandle file = OpenFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (!file) return nullptr;
  return std::make_unique<Win32FileHold>(std::move(file));
}

uint32_t Win32FileSystem::MoveReplacing(const std::wstring& from, const std::wstring& to) {
  return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? ERROR_SUCCESS
             : ::GetLastError();
}

std::unique_ptr<platform::AppendFile> Win32FileSystem::OpenForAppend(const std::wstring& path,
                                                                     bool writeThrough) {
  // Append access, no write access: the system puts every WriteFile at the
  // end of the file as it is at that moment, so writers that share the file
  // (FILE_SHARE_WRITE: runs of one product in the same second share a log
  // name) each add whole writes and never overwrite one another; the append
  // lock (see Win32AppendFile) makes that hold under Wine too.
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | (writeThrough ? FILE_FLAG_WRITE_THROUGH : 0);
  // Read access too: Windows grants a byte-range lock only to a handle with
  // read-data or write-data access, and append access is neither.
  UniqueFileHandle file = OpenFile(path, FILE_READ_DATA | FILE_APPEND_DATA | SYNCHRONIZE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS, flags);
  if (!file) return nullptr;
  return std::make_unique<Win32AppendFile>(std::move(file));
}

}  // namespace zv::win32
