#include "RecordStore.h"

#include <cstdio>

#include "JsonText.h"

namespace zv::server {
namespace {

// A writer that is this far behind is not catching up: further records are
// dropped (and reported as not stored) rather than filling the memory.
constexpr size_t kMaxQueued = 50'000;
// Failed batches remembered for WaitStored.
constexpr size_t kFailedRangesKept = 64;

constexpr const char* kInsert =
    "INSERT INTO records (received, method, remote, fields, document) VALUES (?1, ?2, ?3, ?4, ?5)";

}  // namespace

std::unique_ptr<RecordStore> RecordStore::Open(const std::string& path, std::string& error) {
  UniqueDatabase db = OpenDatabase(path, true, error);
  if (!db) return nullptr;
  std::unique_ptr<RecordStore> store(new RecordStore(std::move(db)));
  store->insert_ = Prepare(store->db_.get(), kInsert, error);
  if (!store->insert_) return nullptr;
  store->writer_ = std::thread(&RecordStore::WriterLoop, store.get());
  return store;
}

RecordStore::RecordStore(UniqueDatabase db) : db_(std::move(db)) {}

RecordStore::~RecordStore() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_one();
  if (writer_.joinable()) writer_.join();
}

uint64_t RecordStore::Append(Record record) {
  uint64_t ticket = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.size() >= kMaxQueued) {
      ++failedBatches_;
      return 0;
    }
    ticket = nextTicket_++;
    queue_.push_back({ticket, std::move(record)});
  }
  queued_.notify_one();
  return ticket;
}

bool RecordStore::WaitStored(uint64_t ticket) {
  if (ticket == 0) return false;
  std::unique_lock<std::mutex> lock(mutex_);
  written_.wait(lock, [&] { return processedThrough_ >= ticket; });
  for (const auto& [first, last] : failedRanges_) {
    if (ticket >= first && ticket <= last) return false;
  }
  return true;
}

void RecordStore::Flush() {
  uint64_t last = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    last = nextTicket_ - 1;
  }
  if (last != 0) WaitStored(last);
}

uint64_t RecordStore::FailedBatches() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failedBatches_;
}

void RecordStore::WriterLoop() {
  std::vector<Queued> batch;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      queued_.wait(lock, [&] { return !queue_.empty() || stopping_; });
      if (queue_.empty()) return;
      batch.swap(queue_);
    }
    const bool ok = WriteBatch(batch);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      processedThrough_ = batch.back().ticket;
      if (!ok) {
        ++failedBatches_;
        failedRanges_.emplace_back(batch.front().ticket, batch.back().ticket);
        if (failedRanges_.size() > kFailedRangesKept) failedRanges_.pop_front();
      }
    }
    written_.notify_all();
    batch.clear();
  }
}

bool RecordStore::WriteBatch(const std::vector<Queued>& batch) {
  std::string error;
  if (!Execute(db_.get(), "BEGIN IMMEDIATE", error)) {
    std::fprintf(stderr, "solvane-server: %zu records not stored: %s\n", batch.size(), error.c_str());
    return false;
  }
  sqlite3_stmt* insert = insert_.get();
  for (const Queued& queued : batch) {
    const Record& record = queued.record;
    BindText(insert, 1, record.received);
    BindText(insert, 2, record.method);
    BindText(insert, 3, record.remote);
    BindText(insert, 4, FieldsToJson(record.fields));
    BindText(insert, 5, record.document);
    const int step = sqlite3_step(insert);
    sqlite3_reset(insert);
    if (step != SQLITE_DONE) {
      std::fprintf(stderr, "solvane-server: %zu records not stored: %s\n", batch.size(), sqlite3_errmsg(db_.get()));
      Execute(db_.get(), "ROLLBACK", error);
      return false;
    }
  }
  if (!Execute(db_.get(), "COMMIT", error)) {
    std::fprintf(stderr, "solvane-server: %zu records not stored: %s\n", batch.size(), error.c_str());
    Execute(db_.get(), "ROLLBACK", error);
    return false;
  }
  return true;
}

}  // namespace zv::server
