#include "FaultPlan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Reply.h"

namespace zv::server {
namespace {

TEST(FaultPlanTest, ParsesModes) {
  std::string error;
  const auto plan = ParseFaultPlan("delay:250,drip:20:4,cut:10,status:503,html", error);
  ASSERT_TRUE(plan) << error;
  EXPECT_EQ(plan->delayMs, 250);
  EXPECT_EQ(plan->dripIntervalMs, 20);
  EXPECT_EQ(plan->dripBytes, 4u);
  EXPECT_TRUE(plan->cut);
  EXPECT_EQ(plan->cutBytes, 10u);
  EXPECT_EQ(plan->status, 503);
  EXPECT_EQ(plan->body, FaultBody::Html);

  const auto defaults = ParseFaultPlan("drip:5,cut,empty", error);
  ASSERT_TRUE(defaults) << error;
  EXPECT_EQ(defaults->dripBytes, 16u);
  EXPECT_FALSE(defaults->cutBytes);
  EXPECT_EQ(defaults->CutPoint(100), 50u);
  EXPECT_EQ(defaults->body, FaultBody::Empty);
  EXPECT_FALSE(defaults->reset);

  const auto reset = ParseFaultPlan("reset:7,endless", error);
  ASSERT_TRUE(reset) << error;
  EXPECT_TRUE(reset->cut);
  EXPECT_TRUE(reset->reset);
  EXPECT_EQ(reset->CutPoint(100), 7u);
  EXPECT_TRUE(reset->endless);
  EXPECT_FALSE(reset->IsEmpty());
}

TEST(FaultPlanTest, RejectsMalformedModes) {
  const std::vector<std::string> bad = {"",          "slow",       "delay",        "delay:-1", "delay:3600001",
                                        "delay:1:2", "drip:10:0",  "status:99",    "status:1000", "status:abc",
                                        "html:1",    "cut:1:2",    "delay:5,,html", "delay: 5",
                                        "reset:1:2", "reset:x",   "endless:5"};
  for (const auto& text : bad) {
    std::string error;
    EXPECT_FALSE(ParseFaultPlan(text, error)) << text;
    EXPECT_NE(error.find("fault mode"), std::string::npos) << text;
  }
}

TEST(FaultPlanTest, CutPointNeverPassesTheBody) {
  FaultPlan plan;
  EXPECT_EQ(plan.CutPoint(80), 80u);
  plan.cut = true;
  plan.cutBytes = 500;
  EXPECT_EQ(plan.CutPoint(80), 80u);
  plan.cutBytes = 0;
  EXPECT_EQ(plan.CutPoint(80), 0u);
}

TEST(FaultPlanTest, AppliesContentModesAndMergesDelivery) {
  struct Case {
    const char* modes;
    int status;
    const char* contentType;
    const char* bodyStart;
  };
  const std::vector<Case> cases = {
      {"status:500", 500, "text/plain; charset=utf-8", "fault mode: status 500"},
      {"status:200", 200, "text/xml", "<answer/>"},
      {"html", 200, "text/html; charset=utf-8", "<!DOCTYPE html>"},
      {"html,status:503", 503, "text/html; charset=utf-8", "<!DOCTYPE html>"},
      {"empty", 200, "text/xml", ""},
      {"delay:5", 200, "text/xml", "<answer/>"},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto plan = ParseFaultPlan(c.modes, error);
    ASSERT_TRUE(plan) << c.modes;
    Reply reply;
    reply.contentType = "text/xml";
    reply.body = "<answer/>";
    ApplyFaultPlan(*plan, reply);
    EXPECT_EQ(reply.status, c.status) << c.modes;
    EXPECT_EQ(reply.contentType, c.contentType) << c.modes;
    EXPECT_EQ(reply.body.rfind(c.bodyStart, 0), 0u) << c.modes;
    if (std::string(c.bodyStart).empty()) {
      EXPECT_TRUE(reply.body.empty()) << c.modes;
    }
  }

  // A plan applied later overrides what it sets and keeps the rest.
  std::string error;
  Reply reply;
  ApplyFaultPlan(*ParseFaultPlan("delay:100,drip:10", error), reply);
  ApplyFaultPlan(*ParseFaultPlan("delay:7", error), reply);
  EXPECT_EQ(reply.delivery.delayMs, 7);
  EXPECT_EQ(reply.delivery.dripIntervalMs, 10);
}

}  // namespace
}  // namespace zv::server
