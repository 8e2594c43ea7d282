#pragma once
// The command line of solvane-server.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FaultPlan.h"
#include "RecordDump.h"
#include "TlsContext.h"

namespace zv::server {

enum class RunMode { Serve, Dump, Help };

struct Options {
  RunMode mode = RunMode::Serve;

  // Serving.
  std::string host = "127.0.0.1";
  std::optional<int> port;       // plain HTTP; 0 picks a free port
  std::optional<int> httpsPort;  // HTTPS (and plain HTTP unless httpsOnly); 0 picks a free port
  bool httpsOnly = false;
  CertificateRequest certificate;
  std::string basePath = "/Solvane/";
  std::string cataloguePath;  // empty: every QuickCheck is answered without offers
  std::string databasePath;
  std::vector<std::string> filesFolders;  // searched in this order
  std::vector<std::pair<std::string, FaultPlan>> faults;
  size_t threads = 64;
  size_t maxBodyBytes = 1 << 20;
  std::string readyFile;
  bool logRequests = false;
  bool waitForQuickCheckStore = false;

  // Dump.
  RecordFilter filter;
  DumpFormat format = DumpFormat::Json;
  std::string field;
};

// Parses argv[1..]. Nothing on error, with `error` set to a one-line reason.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error);

// The text --help prints.
std::string HelpText();

}  // namespace zv::server
