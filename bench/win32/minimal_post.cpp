// zv_minimal_post: the baseline of the silent-run benchmark. One WinInet POST
// of a QuickCheck body to a URL, nothing else: the least a 32-bit Windows
// program can do to ask the service what ZVSolvane.exe asks it.
//
//   zv_minimal_post.exe <url> [body-file]
// The body file holds the request body exactly as it goes on the wire (the
// form field and its twice percent-encoded value); without one, a QuickCheck
// body for "Photo Tool" 6.2.1 is sent. Exit code: 0 when the service answered
// 200 and the answer was read, 1 for a usage error or an unreadable body
// file, 2 when WinInet failed, 3 for any other status.
//
// Built for the GUI subsystem like the client, so both start the same way
// under Wine (no console is set up for either).
#include <windows.h>
#include <shellapi.h>
#include <wininet.h>

#include <cstdio>
#include <string>

namespace {

// Percent-encoded twice, as the client sends it (letters and digits plain,
// space as '+', everything else %xx, then the same again over the result).
constexpr char kDefaultBody[] =
    "QuickCheckXML=%253c%253fxml%2bversion%253d%25221%252e0%2522%2bencoding%253d%2522utf%252d8%2522%253f%253e"
    "%253cQuickCheck%253e%253cProgramName%253ePhoto%2bTool%253c%252fProgramName%253e"
    "%253cProgramVersion%253e6%252e2%252e1%253c%252fProgramVersion%253e"
    "%253cLanguage%253e1033%253c%252fLanguage%253e%253c%252fQuickCheck%253e";

template <typename Handle, BOOL (*Close)(Handle)>
class Owned {
 public:
  explicit Owned(Handle handle) : handle_(handle) {}
  ~Owned() {
    if (handle_ != nullptr) Close(handle_);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  Handle handle_;
};

BOOL CloseInternet(HINTERNET handle) { return ::InternetCloseHandle(handle); }
using Internet = Owned<HINTERNET, &CloseInternet>;

BOOL FreeArgs(LPWSTR* args) { return ::LocalFree(args) == nullptr; }
using Args = Owned<LPWSTR*, &FreeArgs>;

bool ReadWholeFile(const wchar_t* path, std::string& out) {
  FILE* file = ::_wfopen(path, L"rb");
  if (file == nullptr) return false;
  char buffer[4096];
  size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, read);
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

int Post(const wchar_t* url, const std::string& body) {
  wchar_t host[256] = {};
  wchar_t path[2048] = {};
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host;
  parts.dwHostNameLength = ARRAYSIZE(host);
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = ARRAYSIZE(path);
  if (!::InternetCrackUrlW(url, 0, 0, &parts)) return 1;

  Internet session(::InternetOpenW(L"zv_minimal_post", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!session) return 2;
  Internet connection(::InternetConnectW(session.get(), host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP,
                                         0, 1));
  if (!connection) return 2;
  Internet request(::HttpOpenRequestW(connection.get(), L"POST", path, nullptr, nullptr, nullptr,
                                      INTERNET_FLAG_EXISTING_CONNECT, 1));
  if (!request) return 2;

  static const wchar_t kHeaders[] = L"Content-Type: application/x-www-form-urlencoded";
  if (!::HttpSendRequestW(request.get(), kHeaders, ARRAYSIZE(kHeaders) - 1, const_cast<char*>(body.data()),
                          static_cast<DWORD>(body.size()))) {
    return 2;
  }
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!::HttpQueryInfoW(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
    return 2;
  }

  std::string answer;
  char buffer[4096];
  for (;;) {
    DWORD read = 0;
    if (!::InternetReadFile(request.get(), buffer, sizeof buffer, &read)) return 2;
    if (read == 0) break;
    answer.append(buffer, read);
  }
  return status == HTTP_STATUS_OK && !answer.empty() ? 0 : 3;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  Args args(::CommandLineToArgvW(::GetCommandLineW(), &count));
  if (!args || count < 2 || count > 3) return 1;
  std::string body = kDefaultBody;
  if (count == 3) {
    body.clear();
    if (!ReadWholeFile(args.get()[2], body) || body.empty()) return 1;
  }
  return Post(args.get()[1], body);
}
