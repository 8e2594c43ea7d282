#include "RecordStore.h"

#include <cstdio>

#include "JsonText.h"

namespace zv::server {
namespace {

// The memory a queued record holds: its texts and the bookkeeping around them.
size_t RecordBytes(const Record& record) {
  size_t bytes = sizeof(Record) + record.received.size() + record.method.size() + record.remote.size() +
                 record.document.size();
  for (const Field& field : record.fields) bytes += sizeof(Field) + field.first.size() + field.second.size();
  return bytes;
}

// Failed batches remembered for WaitStored.
constexpr size_t kFailedRangesKept = 64;

constexpr const char* kInsert =
    "INSERT INTO records (received, method, remote, fields, document) VALUES (?1, ?2, ?3, ?4, ?5)";

}  // namespace

std::unique_ptr<RecordStore> RecordStore::Open(const std::string& path, std::string& error,
                                               RecordQueueLimits limits) {
  UniqueDatabase db = OpenDatabase(path, true, error);
  if (!db) return nullptr;
  std::unique_ptr<RecordStore> store(new RecordStore(std::move(db), std::move(limits)));
  store->insert_ = Prepare(store->db_.get(), kInsert, error);
  if (!store->insert_) return nullptr;
  store->writer_ = std::thread(&RecordStore::WriterLoop, store.get());
  return store;
}

RecordStore::RecordStore(UniqueDatabase db, RecordQueueLimits limits)
    : db_(std::move(db)), limits_(std::move(limits)) {}

RecordStore::~RecordStore() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_one();
  if (writer_.joinable()) writer_.join();
}

uint64_t RecordStore::Append(Record record) {
  const size_t bytes = RecordBytes(record);
  uint64_t ticket = 0;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto fits = [&] { return queuedBytes_ == 0 || queuedBytes_ + bytes <= limits_.maxBytes; };
    if (!written_.wait_for(lock, limits_.roomWait, fits)) {
      ++failedBatches_;
      return 0;
    }
    ticket = nextTicket_++;
    queuedBytes_ += bytes;
    queue_.push_back({ticket, bytes, std::move(record)});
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

size_t RecordStore::QueuedBytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queuedBytes_;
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
    if (limits_.beforeWrite) limits_.beforeWrite();
    const bool ok = WriteBatch(batch);
    size_t batchBytes = 0;
    for (const Queued& queued : batch) batchBytes += queued.bytes;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      processedThrough_ = batch.back().ticket;
      queuedBytes_ -= batchBytes;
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
