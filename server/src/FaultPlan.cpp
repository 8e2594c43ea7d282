/*
 * Parses the comma-separated fault-mode text into one FaultPlan and applies a plan to a reply.
 * ParseMode writes each mode into the same plan, so a later mode of one kind overrides an earlier
 * one ("delay:1,delay:2" waits 2 ms). ApplyFaultPlan rewrites the status and body at once and
 * merges delay, drip and cut into reply.delivery.
 */
#include "FaultPlan.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "Reply.h"

namespace zv::server {
namespace {

// Parser limits: a delay of one hour at most, a drip interval of one minute, and a drip piece of 1
// MiB.
constexpr int kMaxDelayMs = 3'600'000;
constexpr int kMaxDripIntervalMs = 60'000;
constexpr size_t kMaxPieceBytes = 1 << 20;

constexpr const char* kHtmlPage =
    "<!DOCTYPE html>\n"
    "<html><head><title>Service Unavailable</title></head>\n"
    "<body><h1>We'll be back soon</h1>\n"
    "<p>The service is down for maintenance.<br>Please try again later.</p>\n"
    "</body></html>\n";

// Empty parts are kept: "" gives one empty part and "a,,b" gives three. An empty mode name matches
// no mode, so an empty plan text is an error.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

template <typename Number>
bool ParseNumber(std::string_view text, Number low, Number high, Number& out) {
  Number value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number, so "12ms", a leading blank or '+', and overflowing values
  // are refused. A '-' parses for int but falls below every lower bound used here.
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

bool ParseMode(const std::vector<std::string_view>& parts, FaultPlan& plan) {
  const std::string_view name = parts[0];
  const size_t arguments = parts.size() - 1;
  if (name == "delay" && arguments == 1) {
    int ms = 0;
    if (!ParseNumber(parts[1], 0, kMaxDelayMs, ms)) return false;
    plan.delayMs = ms;
    return true;
  }
  if (name == "drip" && (arguments == 1 || arguments == 2)) {
    int ms = 0;
    size_t bytes = kDefaultDripBytes;
    if (!ParseNumber(parts[1], 0, kMaxDripIntervalMs, ms)) return false;
    if (arguments == 2 && !ParseNumber<size_t>(parts[2], 1, kMaxPieceBytes, bytes)) return false;
    plan.dripIntervalMs = ms;
    plan.dripBytes = bytes;
    return true;
  }
  // cut and reset share cutBytes, and a later plain "cut" turns reset off again.
  if ((name == "cut" || name == "reset") && arguments <= 1) {
    plan.cut = true;
    plan.reset = name == "reset";
    if (arguments == 1) {
      size_t bytes = 0;
      if (!ParseNumber<size_t>(parts[1], 0, SIZE_MAX, bytes)) return false;
      plan.cutBytes = bytes;
    }
    return true;
  }
  if (name == "endless" && arguments == 0) {
    plan.endless = true;
    return true;
  }
  if (name == "status" && arguments == 1) {
    int code = 0;
    if (!ParseNumber(parts[1], 100, 999, code)) return false;
    plan.status = code;
    return true;
  }
  if (name == "html" && arguments == 0) {
    plan.body = FaultBody::Html;
    return true;
  }
  if (name == "empty" && arguments == 0) {
    plan.body = FaultBody::Empty;
    return true;
  }
  return false;
}

}  // namespace

bool FaultPlan::IsEmpty() const {
  // dripBytes, cutBytes and reset matter only together with drip or cut, so they alone never make
  // a plan non-empty.
  return !delayMs && !dripIntervalMs && !cut && !endless && !status && !body;
}

void FaultPlan::MergeFrom(const FaultPlan& over) {
  if (over.delayMs) delayMs = over.delayMs;
  if (over.dripIntervalMs) {
    dripIntervalMs = over.dripIntervalMs;
    dripBytes = over.dripBytes;
  }
  if (over.cut) {
    cut = true;
    // Copied even when empty, so a plan with a plain cut brings back the half-body default.
    cutBytes = over.cutBytes;
    reset = over.reset;
  }
  if (over.endless) endless = true;
  if (over.status) status = over.status;
  if (over.body) body = over.body;
}

size_t FaultPlan::CutPoint(size_t bodySize) const {
  if (!cut) return bodySize;
  // Example: a 1000-byte body cuts at 500 without a count, cut:0 sends nothing, and cut:5000 is
  // clamped to all 1000 bytes.
  const size_t point = cutBytes ? *cutBytes : bodySize / 2;
  return point < bodySize ? point : bodySize;
}

std::optional<FaultPlan> ParseFaultPlan(std::string_view text, std::string& error) {
  FaultPlan plan;
  for (const std::string_view mode : Split(text, ',')) {
    if (!ParseMode(Split(mode, ':'), plan)) {
      error = "unknown or malformed fault mode \"" + std::string(mode) + "\"";
      return std::nullopt;
    }
  }
  return plan;
}

void ApplyFaultPlan(const FaultPlan& plan, Reply& reply) {
  if (plan.body) {
    // html and empty replace the whole answer: "html,status:503" sends the page with 503, and
    // empty keeps the old content type.
    reply.status = plan.status.value_or(200);
    reply.allow.clear();
    if (*plan.body == FaultBody::Html) {
      reply.contentType = "text/html; charset=utf-8";
      reply.body = kHtmlPage;
    } else {
      reply.body.clear();
    }
  } else if (plan.status && *plan.status != reply.status) {
    Reply replaced = TextReply(*plan.status, "fault mode: status " + std::to_string(*plan.status));
    replaced.closeConnection = reply.closeConnection;
    replaced.delivery = reply.delivery;
    reply = std::move(replaced);
  }
  reply.delivery.MergeFrom(plan);
}

}  // namespace zv::server
