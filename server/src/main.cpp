// solvane-server: the reference update service. See --help.
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "DumpCommand.h"
#include "Options.h"
#include "ServerInstance.h"

namespace {

using zv::server::Options;

bool WriteReadyFile(const std::string& path, const zv::server::ServerInstance& server) {
  std::ofstream out(path + ".tmp");
  if (server.HttpPort() >= 0) out << "http=" << server.HttpPort() << '\n';
  if (server.HttpsPort() >= 0) out << "https=" << server.HttpsPort() << '\n';
  out.close();
  return out && std::rename((path + ".tmp").c_str(), path.c_str()) == 0;
}

int Serve(const Options& options) {
  // Signals are taken by this thread alone (sigwait); every thread started
  // from here on inherits the blocked mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  std::string error;
  std::unique_ptr<zv::server::ServerInstance> server = zv::server::ServerInstance::Start(options, error);
  if (!server) {
    std::fprintf(stderr, "solvane-server: %s\n", error.c_str());
    return 1;
  }
  if (server->HttpPort() >= 0) {
    std::printf("solvane-server: listening on http://%s:%d%s\n", options.host.c_str(), server->HttpPort(),
                options.basePath.c_str());
  }
  if (server->HttpsPort() >= 0) {
    std::printf("solvane-server: listening on https://%s:%d%s\n", options.host.c_str(), server->HttpsPort(),
                options.basePath.c_str());
  }
  std::fflush(stdout);
  if (!options.readyFile.empty() && !WriteReadyFile(options.readyFile, *server)) {
    std::fprintf(stderr, "solvane-server: cannot write %s\n", options.readyFile.c_str());
    return 1;
  }
  for (;;) {
    int received = 0;
    if (sigwait(&signals, &received) != 0) continue;
    if (received != SIGHUP) break;
    if (server->ReloadCatalogue(error)) {
      std::fprintf(stderr, "solvane-server: catalogue read again\n");
    } else {
      std::fprintf(stderr, "solvane-server: catalogue not replaced: %s\n", error.c_str());
    }
  }
  server.reset();
  std::printf("solvane-server: stopped\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const std::optional<Options> options = zv::server::ParseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "solvane-server: %s\n", error.c_str());
    return 2;
  }
  switch (options->mode) {
    case zv::server::RunMode::Help:
      std::fputs(zv::server::HelpText().c_str(), stdout);
      return 0;
    case zv::server::RunMode::Dump:
      return zv::server::RunDump(*options);
    case zv::server::RunMode::Serve:
      return Serve(*options);
  }
  return 2;
}
