#pragma once
// What the service answers to one HTTP request, before the transport sends
// it: status, content type, body and how the body is to be delivered.
#include <string>

#include "FaultPlan.h"

namespace zv::server {

struct Reply {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  // Headers beyond Content-Type and Content-Length ("Allow" on 405).
  std::string allow;
  // The connection is closed after this answer (the request body was not
  // read to its end).
  bool closeConnection = false;
  // Delay, drip and cut-off applied by the transport.
  FaultPlan delivery;
};

// A short plain-text answer with the given status, such as the 400 answers.
inline Reply TextReply(int status, std::string text) {
  Reply reply;
  reply.status = status;
  reply.body = std::move(text);
  reply.body += '\n';
  return reply;
}

}  // namespace zv::server
