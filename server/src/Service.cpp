#include "Service.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "FormCodec.h"
#include "RecordStore.h"
#include "RequestDocument.h"

namespace zv::server {
namespace {

constexpr std::string_view kEndpoint = "ZVSVWebservice.asmx/";
constexpr std::string_view kFormType = "application/x-www-form-urlencoded";
constexpr const char* kXmlType = "text/xml; charset=utf-8";

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool IsFormContentType(std::string_view contentType) {
  if (contentType.size() < kFormType.size()) return false;
  for (size_t i = 0; i < kFormType.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(contentType[i])) != kFormType[i]) return false;
  }
  return contentType.size() == kFormType.size() || contentType[kFormType.size()] == ';' ||
         contentType[kFormType.size()] == ' ';
}

bool IsHostCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
}

Reply MethodNotAllowed(std::string allow) {
  Reply reply = TextReply(405, "method not allowed; use " + allow);
  reply.allow = std::move(allow);
  return reply;
}

}  // namespace

std::string FormatUtcTime(std::chrono::system_clock::time_point time) {
  const auto since = time.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since - seconds).count();
  const std::time_t whole = static_cast<std::time_t>(seconds.count());
  std::tm utc{};
  gmtime_r(&whole, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

std::string_view AddressedHost(std::string_view hostHeader, std::string_view localAddress) {
  if (hostHeader.empty() || hostHeader.size() > 255) return localAddress;
  for (const char c : hostHeader) {
    if (!IsHostCharacter(c)) return localAddress;
  }
  return hostHeader;
}

Service::Service(ServiceConfig config, std::shared_ptr<const Catalogue> catalogue, RecordStore* store)
    : config_(std::move(config)), files_(config_.filesFolders), catalogue_(std::move(catalogue)), store_(store) {
  if (!catalogue_) catalogue_ = std::make_shared<Catalogue>();
  for (auto& [path, plan] : config_.pathFaults) {
    if (!StartsWith(path, "/")) path = config_.basePath + path;
  }
}

const std::vector<WebMethod>& Service::Methods() {
  static const std::vector<WebMethod> methods = {
      {"QuickCheck", "QuickCheckXML", "QuickCheck"},
      {"ReportUpdateStatus", "UpdateStatusXML", "UpdateStatus"},
      {"ReportUpgradeOfferStatus", "UpgradeOfferStatusXML", "UpgradeOfferStatus"},
  };
  return methods;
}

void Service::ReplaceCatalogue(std::shared_ptr<const Catalogue> catalogue) {
  std::lock_guard<std::mutex> lock(catalogueMutex_);
  catalogue_ = std::move(catalogue);
}

std::shared_ptr<const Catalogue> Service::CurrentCatalogue() const {
  std::lock_guard<std::mutex> lock(catalogueMutex_);
  return catalogue_;
}

const FaultPlan* Service::PathFault(std::string_view path) const {
  for (const auto& [faultPath, plan] : config_.pathFaults) {
    if (faultPath == path) return &plan;
  }
  return nullptr;
}

Reply Service::Handle(const IncomingRequest& request) const {
  Reply reply = TextReply(404, "not found");
  if (StartsWith(request.path, config_.basePath)) {
    const std::string_view relative = request.path.substr(config_.basePath.size());
    const WebMethod* method = nullptr;
    if (StartsWith(relative, kEndpoint)) {
      for (const WebMethod& candidate : Methods()) {
        if (relative.substr(kEndpoint.size()) == candidate.name) method = &candidate;
      }
    }
    if (method != nullptr) {
      reply = request.method == "POST" ? HandleMethod(*method, request) : MethodNotAllowed("POST");
    } else if (request.method == "GET" || request.method == "HEAD") {
      if (std::optional<Reply> file = files_.Serve(relative)) reply = std::move(*file);
    } else {
      reply = MethodNotAllowed("GET, HEAD");
    }
  }
  if (const FaultPlan* fault = PathFault(request.path)) ApplyFaultPlan(*fault, reply);
  return reply;
}

Reply Service::HandleMethod(const WebMethod& method, const IncomingRequest& request) const {
  const std::string field(method.field);
  if (!IsFormContentType(request.contentType)) {
    return TextReply(400, "Content-Type must be " + std::string(kFormType));
  }
  if (request.body.size() > config_.maxBodyBytes) {
    return TextReply(400, "request body too large (limit " + std::to_string(config_.maxBodyBytes) + " bytes)");
  }
  const std::optional<std::string_view> value = FindFormField(request.body, field);
  if (!value) return TextReply(400, "form field " + field + " missing");
  Decoded<std::string> text = DecodeDoubleEncodedValue(*value);
  if (!text.ok()) return TextReply(400, field + ": " + text.error);
  RequestDocument document = ParseRequestDocument(text.text, method.root);
  if (!document.ok()) return TextReply(400, field + ": " + document.error);

  const bool isQuickCheck = method.name == "QuickCheck";
  // The catalogue is held for the whole answer: a reload may swap it meanwhile.
  const std::shared_ptr<const Catalogue> catalogue = isQuickCheck ? CurrentCatalogue() : nullptr;
  const CatalogueEntry* entry = isQuickCheck ? &catalogue->Lookup(document) : nullptr;

  uint64_t ticket = 0;
  if (store_ != nullptr) {
    Record record;
    record.received = FormatUtcTime(request.received);
    record.method = std::string(method.name);
    record.remote = std::string(request.remote);
    record.document = std::move(text.text);
    record.fields = std::move(document.fields);
    ticket = store_->Append(std::move(record));
    // The writer is far behind: refuse rather than answer for a record that
    // is not kept, and let the client try again later.
    if (ticket == 0) return TextReply(503, "too many records waiting to be stored; try again later");
  }

  if (!isQuickCheck) {
    if (store_ != nullptr && !store_->WaitStored(ticket)) return TextReply(500, "report could not be stored");
    Reply reply;
    reply.contentType = kXmlType;
    reply.body = WrapInEnvelope("true", "boolean");
    return reply;
  }

  if (store_ != nullptr && config_.waitForQuickCheckStore) store_->WaitStored(ticket);
  Reply reply;
  reply.contentType = kXmlType;
  if (entry->hasPlaceholders) {
    const std::string_view host = AddressedHost(request.host, request.localAddress);
    const std::string base = std::string(request.tls ? "https://" : "http://") + std::string(host) + config_.basePath;
    reply.body = SubstitutePlaceholders(entry->body, base, host);
  } else {
    reply.body = entry->body;
  }
  ApplyFaultPlan(entry->fault, reply);
  return reply;
}

}  // namespace zv::server
