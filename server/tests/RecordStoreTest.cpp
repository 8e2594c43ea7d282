#include "RecordStore.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "RecordDump.h"
#include "TestSupport.h"

namespace zv::server {
namespace {

class RecordStoreTest : public ::testing::Test {
 protected:
  std::vector<Record> ReadAll(const RecordFilter& filter = {}) {
    std::vector<Record> records;
    std::string error;
    EXPECT_TRUE(ReadRecords(database_, filter, [&](const Record& r) { records.push_back(r); }, error)) << error;
    return records;
  }

  static Record MakeRecord(const std::string& method, std::vector<Field> fields, const std::string& document) {
    Record record;
    record.received = "2024-05-01T12:00:00.123Z";
    record.method = method;
    record.remote = "127.0.0.1";
    record.fields = std::move(fields);
    record.document = document;
    return record;
  }

  test::TempFolder folder_;
  std::string database_ = folder_.File("records.sqlite");
};

TEST_F(RecordStoreTest, StoresRecordsThatSurviveReopening) {
  const Record quickCheck = MakeRecord("QuickCheck", {{"ProgramName", "B\xC3\xBCro 7"}, {"MAC", ""}},
                                       "<QuickCheck>\n    <ProgramName>B\xC3\xBCro 7</ProgramName>\n</QuickCheck>\n");
  const Record report = MakeRecord("ReportUpdateStatus", {{"Status", "-1"}, {"Odd \"name\"", "tab\there\nline"}},
                                   "<UpdateStatus />");
  {
    std::string error;
    auto store = RecordStore::Open(database_, error);
    ASSERT_TRUE(store) << error;
    EXPECT_TRUE(store->WaitStored(store->Append(quickCheck)));
    store->Append(report);
  }  // closing writes what is queued
  {
    std::string error;
    auto store = RecordStore::Open(database_, error);
    ASSERT_TRUE(store) << error;
    EXPECT_TRUE(store->WaitStored(store->Append(quickCheck)));
  }
  const std::vector<Record> records = ReadAll();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].id, 1);
  EXPECT_EQ(records[2].id, 3);
  EXPECT_EQ(records[0].received, quickCheck.received);
  EXPECT_EQ(records[0].method, "QuickCheck");
  EXPECT_EQ(records[0].remote, "127.0.0.1");
  EXPECT_EQ(records[0].fields, quickCheck.fields);
  EXPECT_EQ(records[0].document, quickCheck.document);
  EXPECT_EQ(records[1].fields, report.fields);
}

TEST_F(RecordStoreTest, FiltersByMethodAndId) {
  std::string error;
  {
    auto store = RecordStore::Open(database_, error);
    ASSERT_TRUE(store) << error;
    for (const char* method : {"QuickCheck", "ReportUpdateStatus", "QuickCheck", "ReportUpgradeOfferStatus"}) {
      store->Append(MakeRecord(method, {}, "<x/>"));
    }
  }
  EXPECT_EQ(ReadAll({"QuickCheck", 0}).size(), 2u);
  EXPECT_EQ(ReadAll({"/QuickCheck", 0}).size(), 2u);
  EXPECT_EQ(ReadAll({"", 2}).size(), 2u);
  EXPECT_EQ(ReadAll({"QuickCheck", 1}).size(), 1u);
  EXPECT_TRUE(ReadAll({"Nothing", 0}).empty());
}

TEST_F(RecordStoreTest, KeepsEveryRecordOfConcurrentWriters) {
  std::string error;
  {
    auto store = RecordStore::Open(database_, error);
    ASSERT_TRUE(store) << error;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&store, t] {
        for (int i = 0; i < 250; ++i) {
          const uint64_t ticket =
              store->Append(MakeRecord("ReportUpdateStatus", {{"Status", std::to_string(t * 1000 + i)}}, "<x/>"));
          if (i % 50 == 0) {
            EXPECT_TRUE(store->WaitStored(ticket));
          }
        }
      });
    }
    for (auto& thread : threads) thread.join();
    store->Flush();
    EXPECT_EQ(store->FailedBatches(), 0u);
  }
  EXPECT_EQ(ReadAll().size(), 1000u);
}

// A writer held by a slow disk: records of 1 MiB against a bound of 4 MiB.
class SlowWriterTest : public RecordStoreTest {
 protected:
  static constexpr size_t kBound = size_t{4} << 20;

  void OpenStore(std::chrono::milliseconds roomWait) {
    std::string error;
    RecordQueueLimits limits;
    limits.maxBytes = kBound;
    limits.roomWait = roomWait;
    limits.beforeWrite = gate_.Hold();
    store_ = RecordStore::Open(database_, error, limits);
    ASSERT_TRUE(store_) << error;
  }

  // Appends a large record; checks the queue stays within the bound.
  uint64_t AppendLarge(int number) {
    const uint64_t ticket = store_->Append(MakeRecord("ReportUpdateStatus", {{"Status", std::to_string(number)}},
                                                      std::string(size_t{1} << 20, 'x')));
    EXPECT_LE(store_->QueuedBytes(), kBound);
    return ticket;
  }

  void ExpectWritten(size_t count) {
    store_.reset();  // the gate is open: writes what is queued
    const std::vector<Record> records = ReadAll();
    ASSERT_EQ(records.size(), count);
    for (size_t i = 0; i < count; ++i) {
      EXPECT_EQ(FieldValue(records[i], "Status"), std::to_string(i));
      EXPECT_EQ(records[i].document.size(), size_t{1} << 20);
    }
  }

  std::unique_ptr<RecordStore> store_;
  test::WriterGate gate_;  // after store_: opened before the store goes
};

TEST_F(SlowWriterTest, RefusesWhatDoesNotFitAndWritesAllItTook) {
  OpenStore(std::chrono::milliseconds(20));
  int taken = 0;
  while (AppendLarge(taken) != 0) ++taken;
  EXPECT_EQ(taken, 3) << "three records of 1 MiB and their bookkeeping fit in 4 MiB";
  EXPECT_EQ(store_->FailedBatches(), 1u);
  EXPECT_EQ(AppendLarge(99), 0u) << "still full while the writer is held";
  gate_.Open();
  store_->Flush();
  EXPECT_EQ(store_->QueuedBytes(), 0u);
  EXPECT_EQ(AppendLarge(taken), 4u) << "room again once the writer caught up";
  ExpectWritten(4);
}

TEST_F(SlowWriterTest, AppendWaitsForRoomWhileTheWriterCatchesUp) {
  OpenStore(std::chrono::seconds(30));
  for (int i = 0; i < 3; ++i) ASSERT_NE(AppendLarge(i), 0u);
  uint64_t waited = 0;
  std::thread excess([&] { waited = AppendLarge(3); });
  gate_.Open();
  excess.join();
  EXPECT_EQ(waited, 4u) << "taken once the writer made room";
  ExpectWritten(4);
}

TEST_F(RecordStoreTest, ReportsDatabasesThatCannotBeUsed) {
  std::string error;
  EXPECT_FALSE(RecordStore::Open(folder_.File("missing/folder/db.sqlite"), error));
  EXPECT_NE(error.find("unable to open database file"), std::string::npos) << error;
  const std::string notADatabase = folder_.Write("text.sqlite", std::string(4096, 'x'));
  EXPECT_FALSE(RecordStore::Open(notADatabase, error));
  EXPECT_NE(error.find("not a database"), std::string::npos) << error;
  // The dump does not create a database that is not there.
  EXPECT_FALSE(ReadRecords(folder_.File("none.sqlite"), {}, [](const Record&) {}, error));
  EXPECT_FALSE(std::filesystem::exists(folder_.File("none.sqlite")));
}

TEST(RecordDumpTest, FormatsOneLinePerRecord) {
  Record record;
  record.id = 7;
  record.received = "2024-05-01T12:00:00.123Z";
  record.method = "ReportUpdateStatus";
  record.remote = "127.0.0.1";
  record.fields = {{"Status", "-1"}, {"UpdateId", ""}, {"Odd", "a\tb\\c\nd\"e\x01"}};
  record.document = "<UpdateStatus>\n</UpdateStatus>\n";
  EXPECT_EQ(FormatRecord(record, DumpFormat::Json),
            "{\"id\":7,\"received\":\"2024-05-01T12:00:00.123Z\",\"method\":\"ReportUpdateStatus\","
            "\"remote\":\"127.0.0.1\",\"fields\":{\"Status\":\"-1\",\"UpdateId\":\"\","
            "\"Odd\":\"a\\tb\\\\c\\nd\\\"e\\u0001\"},\"document\":\"<UpdateStatus>\\n</UpdateStatus>\\n\"}\n");
  EXPECT_EQ(FormatRecord(record, DumpFormat::Tsv),
            "7\t2024-05-01T12:00:00.123Z\tReportUpdateStatus\t127.0.0.1\tStatus=-1\tUpdateId=\t"
            "Odd=a\\tb\\\\c\\nd\"e\x01\n");
  EXPECT_EQ(FieldValue(record, "Status"), "-1");
  EXPECT_EQ(FieldValue(record, "Missing"), std::nullopt);
}

}  // namespace
}  // namespace zv::server
