#pragma once
// Fault modes: ways the service misbehaves on purpose so that the client's
// failure handling can be tested. A plan comes from the command line (per
// request path) or from a catalogue entry, written as modes separated by
// commas:
//   delay:MS        wait MS milliseconds before answering
//   drip:MS[:N]     send the body in pieces of N bytes (default 16), MS ms apart
//   cut[:N]         announce the whole body in Content-Length, send only its
//                   first N bytes (default: half of it), then close
//   reset[:N]       send the first N bytes of the body (default: half of it),
//                   then reset the connection (TCP RST) instead of closing it
//   endless         send the body again and again without end (chunked), until
//                   the client goes away; with drip, in drip's pieces and pace
//   status:CODE     answer with that HTTP status (a short text body)
//   html            answer an HTML page with status 200
//   empty           answer an empty body with status 200
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zv::server {

struct Reply;

// The piece size of drip:MS without a size.
constexpr size_t kDefaultDripBytes = 16;

enum class FaultBody { Html, Empty };

struct FaultPlan {
  std::optional<int> delayMs;
  std::optional<int> dripIntervalMs;
  std::optional<size_t> dripBytes;
  bool cut = false;
  std::optional<size_t> cutBytes;  // with cut: nothing means half the body
  bool reset = false;              // with cut: the connection ends with a reset
  bool endless = false;
  std::optional<int> status;
  std::optional<FaultBody> body;

  bool IsEmpty() const;
  // Takes over every mode that `over` sets; the others stay.
  void MergeFrom(const FaultPlan& over);
  // The number of body bytes sent before the connection is closed.
  size_t CutPoint(size_t bodySize) const;
};

// Parses "delay:500,status:503". On failure returns nothing and sets error.
std::optional<FaultPlan> ParseFaultPlan(std::string_view text, std::string& error);

// Applies status, html and empty to the reply and merges the plan into
// reply.delivery, whose delay, drip and cut the transport carries out. A
// plan applied later overrides the modes it sets.
void ApplyFaultPlan(const FaultPlan& plan, Reply& reply);

}  // namespace zv::server
