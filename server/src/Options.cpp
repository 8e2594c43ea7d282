#include "Options.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace zv::server {
namespace {

constexpr const char* kHelp = R"(solvane-server: the reference update service of Zarvo Solvane.

Usage:
  solvane-server --db FILE [--port N] [--https-port N] [options]
  solvane-server --dump --db FILE [--method M] [--after ID] [--format json|tsv] [--field NAME]
  solvane-server --help

Serving (listens on the loopback address unless --host says otherwise):
  --host ADDR          address to listen on (default 127.0.0.1)
  --port N             plain HTTP port; 0 picks a free port (default 8080 when
                       neither --port nor --https-port is given)
  --https-port N       HTTPS port; 0 picks a free port. A connection that does
                       not start with a TLS handshake is served as plain HTTP,
                       so a client that retries https://host:N/ as
                       http://host:N/ reaches the service again
  --https-only         the HTTPS port does not serve plain HTTP
  --cert FILE --key FILE
                       PEM certificate and key for HTTPS (default: a
                       self-signed certificate for localhost and 127.0.0.1,
                       made at start, which no client trusts)
  --expired-cert       the made certificate expired yesterday
  --write-cert FILE    writes the certificate in use to FILE (PEM)
  --base PATH          base path, a literal prefix (default /Solvane/)
  --catalogue FILE     the product catalogue (XML, see docs/catalogue.md);
                       without it every QuickCheck is answered without offers.
                       SIGHUP reads it again
  --db FILE            SQLite database of the received requests (required);
                       created when missing, kept across restarts
  --files DIR          static files served with GET under the base path;
                       repeatable, the first folder holding a file serves it
  --fault PATH=MODES   misbehave on PATH (absolute, or relative to the base
                       path); repeatable. MODES, separated by commas:
                         delay:MS      wait MS ms before answering
                         drip:MS[:N]   send the body N bytes (default 16) at
                                       a time, MS ms apart
                         cut[:N]       announce the whole body, send N bytes
                                       (default half), close the connection
                         reset[:N]     as cut, but reset the connection (RST)
                         endless       repeat the body without end (chunked)
                         status:CODE   answer with that HTTP status
                         html          answer an HTML page with status 200
                         empty         answer an empty body with status 200
  --threads N          connections served at once per port (default 64)
  --max-body BYTES     largest request body (default 1048576); larger: 400
  --ready-file FILE    written once listening: "http=PORT" and "https=PORT" lines
  --log-requests       one line per request on stderr
  --sync-quickcheck    answer a QuickCheck only after it is in the database
                       (reports always are)

Endpoints (POST, Content-Type application/x-www-form-urlencoded, the value
percent-encoded twice):
  <base>ZVSVWebservice.asmx/QuickCheck                field QuickCheckXML
  <base>ZVSVWebservice.asmx/ReportUpdateStatus        field UpdateStatusXML
  <base>ZVSVWebservice.asmx/ReportUpgradeOfferStatus  field UpgradeOfferStatusXML
A malformed request gets 400 with a one-line reason.

Dump (prints the stored requests, oldest first, one line each):
  --dump               dump instead of serving
  --method M           only QuickCheck, ReportUpdateStatus or ReportUpgradeOfferStatus
  --after ID           only records with a larger id
  --format json|tsv    json (default): {"id":..,"received":..,"method":..,
                       "remote":..,"fields":{..},"document":..}; tsv: id, received,
                       method, remote, then Name=Value per field
  --field NAME         only the text of that field, one line per record
                       (empty when the record has no such field)

Stop with SIGINT or SIGTERM; queued records are written first.
)";

bool ParseInt(std::string_view text, long long low, long long high, long long& out) {
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

class ArgumentReader {
 public:
  ArgumentReader(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}
  bool More() const { return index_ < argc_; }
  std::string_view Next() { return argv_[index_++]; }
  // The value after an option; false with `error` set when there is none.
  bool Value(std::string_view option, std::string& value, std::string& error) {
    if (index_ >= argc_) {
      error = std::string(option) + " needs a value";
      return false;
    }
    value = argv_[index_++];
    return true;
  }

 private:
  int argc_;
  const char* const* argv_;
  int index_ = 1;
};

bool ParseFault(const std::string& text, Options& options, std::string& error) {
  const size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) {
    error = "--fault needs PATH=MODES, got \"" + text + "\"";
    return false;
  }
  std::optional<FaultPlan> plan = ParseFaultPlan(std::string_view(text).substr(equals + 1), error);
  if (!plan) {
    error = "--fault " + text + ": " + error;
    return false;
  }
  options.faults.emplace_back(text.substr(0, equals), *plan);
  return true;
}

// Options that take a number.
bool ParseNumberOption(std::string_view option, const std::string& value, Options& options, std::string& error) {
  long long number = 0;
  const auto bad = [&] {
    error = std::string(option) + ": \"" + value + "\" is not an allowed number";
    return false;
  };
  if (option == "--port" || option == "--https-port") {
    if (!ParseInt(value, 0, 65535, number)) return bad();
    (option == "--port" ? options.port : options.httpsPort) = static_cast<int>(number);
  } else if (option == "--threads") {
    if (!ParseInt(value, 1, 4096, number)) return bad();
    options.threads = static_cast<size_t>(number);
  } else if (option == "--max-body") {
    if (!ParseInt(value, 1, 1LL << 34, number)) return bad();
    options.maxBodyBytes = static_cast<size_t>(number);
  } else if (option == "--after") {
    if (!ParseInt(value, 0, INT64_MAX, number)) return bad();
    options.filter.afterId = number;
  }
  return true;
}

}  // namespace

std::string HelpText() { return kHelp; }

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error) {
  Options options;
  ArgumentReader args(argc, argv);
  while (args.More()) {
    const std::string_view option = args.Next();
    std::string value;
    if (option == "--help" || option == "-h") {
      options.mode = RunMode::Help;
    } else if (option == "--dump") {
      options.mode = RunMode::Dump;
    } else if (option == "--https-only") {
      options.httpsOnly = true;
    } else if (option == "--expired-cert") {
      options.certificate.expired = true;
    } else if (option == "--log-requests") {
      options.logRequests = true;
    } else if (option == "--sync-quickcheck") {
      options.waitForQuickCheckStore = true;
    } else if (option == "--port" || option == "--https-port" || option == "--threads" || option == "--max-body" ||
               option == "--after") {
      if (!args.Value(option, value, error) || !ParseNumberOption(option, value, options, error)) return std::nullopt;
    } else if (option == "--fault") {
      if (!args.Value(option, value, error) || !ParseFault(value, options, error)) return std::nullopt;
    } else if (option == "--files") {
      if (!args.Value(option, value, error)) return std::nullopt;
      options.filesFolders.push_back(value);
    } else if (option == "--format") {
      if (!args.Value(option, value, error)) return std::nullopt;
      if (value != "json" && value != "tsv") {
        error = "--format: json or tsv, not \"" + value + "\"";
        return std::nullopt;
      }
      options.format = value == "json" ? DumpFormat::Json : DumpFormat::Tsv;
    } else {
      std::string* target = option == "--host"         ? &options.host
                            : option == "--cert"       ? &options.certificate.certFile
                            : option == "--key"        ? &options.certificate.keyFile
                            : option == "--write-cert" ? &options.certificate.writeCertTo
                            : option == "--base"       ? &options.basePath
                            : option == "--catalogue"  ? &options.cataloguePath
                            : option == "--db"         ? &options.databasePath
                            : option == "--ready-file" ? &options.readyFile
                            : option == "--method"     ? &options.filter.method
                            : option == "--field"      ? &options.field
                                                       : nullptr;
      if (target == nullptr) {
        error = "unknown option \"" + std::string(option) + "\" (see --help)";
        return std::nullopt;
      }
      if (!args.Value(option, *target, error)) return std::nullopt;
    }
  }
  if (options.mode == RunMode::Help) return options;
  if (options.databasePath.empty()) {
    error = "--db FILE is required";
    return std::nullopt;
  }
  if (options.mode == RunMode::Dump) return options;
  if (options.basePath.empty() || options.basePath.front() != '/') {
    error = "--base must start with '/'";
    return std::nullopt;
  }
  if (options.certificate.certFile.empty() != options.certificate.keyFile.empty()) {
    error = "--cert and --key go together";
    return std::nullopt;
  }
  if (!options.port && !options.httpsPort) options.port = 8080;
  options.certificate.host = options.host;
  return options;
}

}  // namespace zv::server
