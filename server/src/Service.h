#pragma once
// The update service itself, free of the transport: one HTTP request in,
// one reply out. The three web-service methods, the static files under the
// base path and the fault modes per path.
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Catalogue.h"
#include "FaultPlan.h"
#include "Reply.h"
#include "StaticFiles.h"

namespace zv::server {

class RecordStore;

struct ServiceConfig {
  std::string basePath = "/Solvane/";  // a literal prefix: nothing is added or removed
  std::vector<std::string> filesFolders;  // searched in order; none: no static files
  size_t maxBodyBytes = 1 << 20;
  // Fault plans per request path; a path without a leading '/' is relative
  // to the base path.
  std::vector<std::pair<std::string, FaultPlan>> pathFaults;
  // Report answers wait until the report is in the database; QuickCheck
  // answers too when this is set.
  bool waitForQuickCheckStore = false;
};

// The parts of an HTTP request the service looks at. The views stay valid
// for the call.
struct IncomingRequest {
  std::string_view method;       // "GET", "POST", ...
  std::string_view path;         // decoded path without the query
  std::string_view contentType;
  std::string_view body;
  std::string_view host;         // Host header ("" when absent)
  std::string_view localAddress; // "127.0.0.1:8080", used when the Host header is absent or odd
  std::string_view remote;       // client address
  bool tls = false;
  std::chrono::system_clock::time_point received;
};

// A web-service method: path after the base, form field, root element.
struct WebMethod {
  std::string_view name;      // "QuickCheck"
  std::string_view field;     // "QuickCheckXML"
  std::string_view root;      // "QuickCheck"
};

class Service {
 public:
  // `store` may be null (nothing is stored); it must outlive the service.
  Service(ServiceConfig config, std::shared_ptr<const Catalogue> catalogue, RecordStore* store);

  // Answers one request. Never throws for bad input: every malformed request
  // gets a 4xx reply with a one-line reason. Any thread.
  Reply Handle(const IncomingRequest& request) const;

  // Swaps the catalogue; requests already running keep the old one. Any thread.
  void ReplaceCatalogue(std::shared_ptr<const Catalogue> catalogue);
  std::shared_ptr<const Catalogue> CurrentCatalogue() const;

  const ServiceConfig& config() const { return config_; }

  // The three methods; the path of each is "ZVSVWebservice.asmx/" + name.
  static const std::vector<WebMethod>& Methods();

 private:
  Reply HandleMethod(const WebMethod& method, const IncomingRequest& request) const;
  const FaultPlan* PathFault(std::string_view path) const;

  ServiceConfig config_;
  StaticFiles files_;
  mutable std::mutex catalogueMutex_;
  std::shared_ptr<const Catalogue> catalogue_;
  RecordStore* store_;
};

// "YYYY-MM-DDTHH:MM:SS.mmmZ" of the time, in UTC.
std::string FormatUtcTime(std::chrono::system_clock::time_point time);

// The host[:port] a client addressed, from its Host header when that holds
// only characters of a host name, an IP address and a port, else the local
// address.
std::string_view AddressedHost(std::string_view hostHeader, std::string_view localAddress);

}  // namespace zv::server
