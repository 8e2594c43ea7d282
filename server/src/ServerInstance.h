#pragma once
// A running service: the record store, the catalogue, the service and its
// listeners (HTTP and/or HTTPS), each listener accepting on a thread of its
// own. Used by main and by the tests that talk HTTP to a real service.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Options.h"

namespace zv::server {

class Listener;
class RecordStore;
class Service;
class TlsContext;

class ServerInstance {
 public:
  // Opens the database, reads the catalogue, binds the ports and starts
  // accepting. Nothing on failure, with `error` set. Sets SIGPIPE to be
  // ignored for the whole process.
  static std::unique_ptr<ServerInstance> Start(const Options& options, std::string& error);
  // Stops accepting, ends delays and keep-alive waits, lets running requests
  // finish, then writes the queued records.
  ~ServerInstance();
  ServerInstance(const ServerInstance&) = delete;
  ServerInstance& operator=(const ServerInstance&) = delete;

  // The bound ports; -1 for a port not asked for.
  int HttpPort() const { return httpPort_; }
  int HttpsPort() const { return httpsPort_; }

  // Reads the catalogue file again and swaps it in; on error the old one stays.
  bool ReloadCatalogue(std::string& error);

  RecordStore& store() { return *store_; }

 private:
  explicit ServerInstance(Options options);
  bool AddListener(int port, bool tls, int& boundPort, std::string& error);
  void Stop();

  Options options_;
  std::atomic<bool> stopping_{false};
  std::unique_ptr<RecordStore> store_;
  std::unique_ptr<Service> service_;
  std::unique_ptr<TlsContext> tls_;
  std::vector<std::unique_ptr<Listener>> listeners_;
  std::vector<std::thread> threads_;
  int httpPort_ = -1;
  int httpsPort_ = -1;
};

}  // namespace zv::server
