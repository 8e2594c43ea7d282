#pragma once
// Puts the service behind an HTTP server: every request goes to
// Service::Handle, and the reply is sent with its fault modes (delay before
// answering, body dripped slowly or cut off).
#include <httplib.h>

#include <atomic>

namespace zv::server {

class Service;

// Installs the handlers. `service` and `stopping` must outlive the server;
// when `stopping` is set, delays and drips end at once.
void BindService(httplib::Server& server, const Service& service, const std::atomic<bool>& stopping);

// Sleeps for ms milliseconds; false when `stopping` was set meanwhile.
bool SleepUnlessStopping(int ms, const std::atomic<bool>& stopping);

}  // namespace zv::server
