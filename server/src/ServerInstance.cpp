#include "ServerInstance.h"

#include <sys/socket.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "Catalogue.h"
#include "HttpBinding.h"
#include "Listener.h"
#include "RecordStore.h"
#include "Service.h"
#include "TlsContext.h"

namespace zv::server {
namespace {

// Plain SO_REUSEADDR: unlike the HTTP library's default (SO_REUSEPORT), a
// second service on a port that is in use fails instead of sharing it.
void SocketOptions(socket_t socket) {
  const int on = 1;
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

void LogRequest(const httplib::Request& request, const httplib::Response& response) {
  std::fprintf(stderr, "solvane-server: %s %s %s -> %d (%zu bytes)\n", request.remote_addr.c_str(),
               request.method.c_str(), request.path.c_str(), response.status, response.body.size());
}

}  // namespace

ServerInstance::ServerInstance(Options options) : options_(std::move(options)) {}

std::unique_ptr<ServerInstance> ServerInstance::Start(const Options& options, std::string& error) {
  // TLS writes go through write(2), which raises SIGPIPE when a client has
  // gone; a vanished client must end its connection, not the process.
  std::signal(SIGPIPE, SIG_IGN);
  for (const std::string& folder : options.filesFolders) {
    std::error_code ignored;
    if (!std::filesystem::is_directory(folder, ignored)) {
      error = "--files " + folder + ": no such folder";
      return nullptr;
    }
  }
  std::unique_ptr<ServerInstance> instance(new ServerInstance(options));
  instance->store_ = RecordStore::Open(options.databasePath, error);
  if (!instance->store_) return nullptr;

  std::shared_ptr<const Catalogue> catalogue;
  if (!options.cataloguePath.empty()) {
    catalogue = Catalogue::Load(options.cataloguePath, error);
    if (!catalogue) return nullptr;
  }
  ServiceConfig config;
  config.basePath = options.basePath;
  config.filesFolders = options.filesFolders;
  config.maxBodyBytes = options.maxBodyBytes;
  config.pathFaults = options.faults;
  config.waitForQuickCheckStore = options.waitForQuickCheckStore;
  instance->service_ = std::make_unique<Service>(std::move(config), catalogue, instance->store_.get());

  if (options.httpsPort) {
    instance->tls_ = TlsContext::Create(options.certificate, error);
    if (!instance->tls_) return nullptr;
  }
  if (options.port && !instance->AddListener(*options.port, false, instance->httpPort_, error)) return nullptr;
  if (options.httpsPort && !instance->AddListener(*options.httpsPort, true, instance->httpsPort_, error)) {
    return nullptr;
  }
  return instance;
}

bool ServerInstance::AddListener(int port, bool tls, int& boundPort, std::string& error) {
  ListenerSettings settings;
  settings.threads = options_.threads;
  settings.tls = tls ? tls_->get() : nullptr;
  settings.plainOnTlsPort = !options_.httpsOnly;
  auto listener = std::make_unique<Listener>(settings, stopping_);
  listener->set_socket_options(SocketOptions);
  BindService(*listener, *service_, stopping_);
  if (options_.logRequests) listener->set_logger(LogRequest);
  boundPort = port == 0 ? listener->bind_to_any_port(options_.host) : port;
  if (boundPort < 0 || (port != 0 && !listener->bind_to_port(options_.host, port))) {
    error = "cannot listen on " + options_.host + ":" + std::to_string(port);
    boundPort = -1;
    return false;
  }
  Listener* raw = listener.get();
  listeners_.push_back(std::move(listener));
  threads_.emplace_back([raw] { raw->listen_after_bind(); });
  // Until the accept loop runs, a stop request would not reach it.
  while (!raw->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

bool ServerInstance::ReloadCatalogue(std::string& error) {
  if (options_.cataloguePath.empty()) {
    error = "no catalogue file was given";
    return false;
  }
  std::shared_ptr<const Catalogue> catalogue = Catalogue::Load(options_.cataloguePath, error);
  if (!catalogue) return false;
  service_->ReplaceCatalogue(std::move(catalogue));
  return true;
}

void ServerInstance::Stop() {
  stopping_ = true;
  for (auto& listener : listeners_) listener->stop();
  for (auto& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

ServerInstance::~ServerInstance() {
  Stop();
  listeners_.clear();
  service_.reset();
  store_.reset();
}

}  // namespace zv::server
