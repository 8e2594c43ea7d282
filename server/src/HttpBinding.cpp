#include "HttpBinding.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "Connection.h"
#include "Service.h"

namespace zv::server {
namespace {

constexpr int kSleepSliceMs = 50;
// The piece an endless answer repeats when its own body is empty.
constexpr size_t kEndlessFillerBytes = 64 * 1024;

std::string TooLarge(size_t limit) {
  return "request body too large (limit " + std::to_string(limit) + " bytes)\n";
}

const char* StatusText(int status) {
  switch (status) {
    case 400: return "bad request";
    case 404: return "not found";
    case 405: return "method not allowed";
    case 414: return "request target too long";
    case 416: return "range not satisfiable";
    case 500: return "internal error";
    default: return "error";
  }
}

// Sends the body piece by piece: drip pauses between pieces, cut ends the
// connection after the cut point although Content-Length promised more.
void SetFaultyContent(httplib::Response& response, Reply& reply, const std::atomic<bool>& stopping) {
  const FaultPlan plan = reply.delivery;
  auto body = std::make_shared<const std::string>(std::move(reply.body));
  const size_t cutPoint = plan.CutPoint(body->size());
  const size_t pieceBytes = plan.dripIntervalMs ? plan.dripBytes.value_or(kDefaultDripBytes) : body->size();
  response.set_content_provider(
      body->size(), reply.contentType,
      [body, plan, cutPoint, pieceBytes, &stopping](size_t offset, size_t length, httplib::DataSink& sink) {
        if (offset >= cutPoint) {
          if (plan.reset) ResetConnectionOnClose();
          return false;
        }
        if (plan.dripIntervalMs && offset > 0 && !SleepUnlessStopping(*plan.dripIntervalMs, stopping)) return false;
        const size_t piece = std::min({length, pieceBytes, cutPoint - offset});
        return sink.write(body->data() + offset, piece);
      });
}

// Sends the body over and over, in chunks, until the client goes away or the
// service stops: a body without end.
void SetEndlessContent(httplib::Response& response, Reply& reply, const std::atomic<bool>& stopping) {
  const FaultPlan plan = reply.delivery;
  std::string piece = reply.body.empty() ? std::string(kEndlessFillerBytes, 'x') : std::move(reply.body);
  if (plan.dripIntervalMs) piece.resize(std::min(piece.size(), plan.dripBytes.value_or(kDefaultDripBytes)));
  auto shared = std::make_shared<const std::string>(std::move(piece));
  response.set_chunked_content_provider(
      reply.contentType, [shared, plan, &stopping](size_t offset, httplib::DataSink& sink) {
        if (stopping) return false;
        if (plan.dripIntervalMs && offset > 0 && !SleepUnlessStopping(*plan.dripIntervalMs, stopping)) return false;
        return sink.write(shared->data(), shared->size());
      });
}

void Send(const Service& service, const httplib::Request& request, std::string_view body,
          httplib::Response& response, const std::atomic<bool>& stopping) {
  const std::string host = request.get_header_value("Host");
  const std::string contentType = request.get_header_value("Content-Type");
  const std::string local = request.local_addr + ":" + std::to_string(request.local_port);
  IncomingRequest incoming;
  incoming.method = request.method;
  incoming.path = request.path;
  incoming.contentType = contentType;
  incoming.body = body;
  incoming.host = host;
  incoming.localAddress = local;
  incoming.remote = request.remote_addr;
  incoming.tls = request.ssl != nullptr;
  incoming.received = std::chrono::system_clock::now();

  Reply reply = service.Handle(incoming);
  if (reply.delivery.delayMs && !SleepUnlessStopping(*reply.delivery.delayMs, stopping)) {
    reply = TextReply(503, "service stopping");
    reply.closeConnection = true;
  }
  response.status = reply.status;
  if (!reply.allow.empty()) response.set_header("Allow", reply.allow);
  if (reply.closeConnection) response.set_header("Connection", "close");
  const bool faulty = (reply.delivery.dripIntervalMs || reply.delivery.cut) && !reply.body.empty();
  if (reply.delivery.endless) {
    SetEndlessContent(response, reply, stopping);
  } else if (faulty) {
    SetFaultyContent(response, reply, stopping);
  } else {
    response.set_content(std::move(reply.body), reply.contentType);
  }
}

}  // namespace

bool SleepUnlessStopping(int ms, const std::atomic<bool>& stopping) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!stopping) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return true;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        end - now, std::chrono::milliseconds(kSleepSliceMs)));
  }
  return false;
}

void BindService(httplib::Server& server, const Service& service, const std::atomic<bool>& stopping) {
  const size_t limit = service.config().maxBodyBytes;
  // The body is read here rather than by the HTTP layer, which refuses form
  // bodies above 8 KiB: a request may be as large as the service's limit.
  const auto handler = [&service, &stopping, limit](const httplib::Request& request, httplib::Response& response,
                                                    const httplib::ContentReader& reader) {
    std::string body;
    bool tooLarge = false;
    const bool complete = reader([&](const char* data, size_t length) {
      tooLarge = body.size() + length > limit;
      if (!tooLarge) body.append(data, length);
      return !tooLarge;
    });
    if (!complete) {
      // The rest of the body is still on the connection: answer and close.
      const bool overLimit = tooLarge || response.status == 413;
      response.status = 400;
      response.set_header("Connection", "close");
      response.set_content(overLimit ? TooLarge(limit) : "request body incomplete\n", "text/plain; charset=utf-8");
      return;
    }
    Send(service, request, body, response, stopping);
  };
  const auto bodiless = [&service, &stopping](const httplib::Request& request, httplib::Response& response) {
    Send(service, request, request.body, response, stopping);
  };
  const std::string any = ".*";
  server.Get(any, bodiless);
  server.Options(any, bodiless);
  server.Post(any, handler);
  server.Put(any, handler);
  server.Patch(any, handler);
  server.Delete(any, handler);
  server.set_payload_max_length(limit);
  // Answers the HTTP layer makes by itself (a body over the limit, a request
  // it cannot parse) get a one-line reason too; an oversized body is a 400
  // like every other bad request.
  server.set_error_handler([&service](const httplib::Request&, httplib::Response& response) {
    if (response.status == 413) {
      response.status = 400;
      response.set_header("Connection", "close");
      response.set_content(TooLarge(service.config().maxBodyBytes), "text/plain; charset=utf-8");
    } else if (response.body.empty() && !response.content_provider_) {
      response.set_content(std::string(StatusText(response.status)) + "\n",
                           "text/plain; charset=utf-8");
    }
  });
}

}  // namespace zv::server
