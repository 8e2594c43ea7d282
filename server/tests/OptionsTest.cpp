#include "Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zv::server {
namespace {

std::optional<Options> Parse(std::vector<const char*> args, std::string& error) {
  args.insert(args.begin(), "solvane-server");
  return ParseOptions(static_cast<int>(args.size()), args.data(), error);
}

TEST(OptionsTest, ReadsAServeCommandLine) {
  std::string error;
  const auto options = Parse({"--db", "d.sqlite", "--https-port", "0", "--catalogue", "c.xml", "--files", "f", "--files", "g",
                              "--fault", "ZVSVWebservice.asmx/QuickCheck=delay:10,status:500", "--fault",
                              "/Solvane/W.exe=cut", "--base", "/svc", "--threads", "8", "--https-only"},
                             error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->mode, RunMode::Serve);
  EXPECT_EQ(options->host, "127.0.0.1");
  EXPECT_FALSE(options->port) << "no default HTTP port when HTTPS is asked for";
  EXPECT_EQ(options->httpsPort, 0);
  EXPECT_TRUE(options->httpsOnly);
  EXPECT_EQ(options->basePath, "/svc");
  EXPECT_EQ(options->threads, 8u);
  EXPECT_EQ(options->filesFolders, (std::vector<std::string>{"f", "g"}));
  ASSERT_EQ(options->faults.size(), 2u);
  EXPECT_EQ(options->faults[0].first, "ZVSVWebservice.asmx/QuickCheck");
  EXPECT_EQ(options->faults[0].second.status, 500);
  EXPECT_TRUE(options->faults[1].second.cut);
  EXPECT_EQ(options->certificate.host, "127.0.0.1");

  const auto defaults = Parse({"--db", "d.sqlite"}, error);
  ASSERT_TRUE(defaults) << error;
  EXPECT_EQ(defaults->port, 8080);
  EXPECT_EQ(defaults->basePath, "/Solvane/");
  EXPECT_EQ(defaults->maxBodyBytes, 1u << 20);
}

TEST(OptionsTest, ReadsADumpCommandLine) {
  std::string error;
  const auto options =
      Parse({"--dump", "--db", "d.sqlite", "--method", "ReportUpdateStatus", "--after", "12", "--format", "tsv",
             "--field", "Status"},
            error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->mode, RunMode::Dump);
  EXPECT_EQ(options->filter.method, "ReportUpdateStatus");
  EXPECT_EQ(options->filter.afterId, 12);
  EXPECT_EQ(options->format, DumpFormat::Tsv);
  EXPECT_EQ(options->field, "Status");
  EXPECT_EQ(Parse({"--help"}, error)->mode, RunMode::Help);
}

TEST(OptionsTest, RejectsBadCommandLines) {
  const std::vector<std::pair<std::vector<const char*>, std::string>> cases = {
      {{}, "--db FILE is required"},
      {{"--db"}, "--db needs a value"},
      {{"--db", "d", "--port", "65536"}, "--port: \"65536\" is not an allowed number"},
      {{"--db", "d", "--port", "80x"}, "--port: \"80x\" is not an allowed number"},
      {{"--db", "d", "--threads", "0"}, "--threads: \"0\" is not an allowed number"},
      {{"--db", "d", "--fault", "delay:5"}, "--fault needs PATH=MODES, got \"delay:5\""},
      {{"--db", "d", "--fault", "/p=slow"}, "--fault /p=slow: unknown or malformed fault mode \"slow\""},
      {{"--db", "d", "--format", "xml"}, "--format: json or tsv, not \"xml\""},
      {{"--db", "d", "--base", "Solvane/"}, "--base must start with '/'"},
      {{"--db", "d", "--cert", "c.pem"}, "--cert and --key go together"},
      {{"--db", "d", "--verbose"}, "unknown option \"--verbose\" (see --help)"},
  };
  for (const auto& [args, message] : cases) {
    std::string error;
    EXPECT_FALSE(Parse(args, error)) << message;
    EXPECT_EQ(error, message);
  }
}

TEST(OptionsTest, HelpNamesEveryOption) {
  const std::string help = HelpText();
  for (const char* option : {"--host", "--port", "--https-port", "--https-only", "--cert", "--key", "--expired-cert",
                             "--write-cert", "--base", "--catalogue", "--db", "--files", "--fault", "--threads",
                             "--max-body", "--ready-file", "--log-requests", "--sync-quickcheck", "--dump",
                             "--method", "--after", "--format", "--field"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace zv::server
