#pragma once
// The records of what the service received (every QuickCheck request and
// every status report), kept in SQLite. Requests are queued by the request
// threads and written by one writer thread that commits whatever has queued
// up in one transaction, so a burst of requests costs one commit, not one
// per request.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Database.h"
#include "RequestDocument.h"

namespace zv::server {

struct Record {
  int64_t id = 0;            // assigned by the database
  std::string received;      // time of receipt, UTC, "2024-05-01T12:00:00.123Z"
  std::string method;        // "QuickCheck", "ReportUpdateStatus", "ReportUpgradeOfferStatus"
  std::string remote;        // the client's address
  std::vector<Field> fields; // the document's elements and texts
  std::string document;      // the whole document, UTF-8
};

class RecordStore {
 public:
  // Opens (or creates) the database and starts the writer. Nothing on
  // failure, with `error` set.
  static std::unique_ptr<RecordStore> Open(const std::string& path, std::string& error);
  // Writes what is still queued, then stops the writer.
  ~RecordStore();
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;

  // Queues the record and returns its ticket; 0 when the queue is full (the
  // writer is far behind) and the record is dropped. Any thread.
  uint64_t Append(Record record);
  // Blocks until the record of the ticket has been committed (true) or its
  // batch could not be written (false). Any thread.
  bool WaitStored(uint64_t ticket);
  // Blocks until everything queued so far has been written.
  void Flush();

  // Batches that could not be written, and records dropped because the queue was full.
  uint64_t FailedBatches() const;

 private:
  struct Queued {
    uint64_t ticket;
    Record record;
  };

  explicit RecordStore(UniqueDatabase db);
  void WriterLoop();
  bool WriteBatch(const std::vector<Queued>& batch);

  UniqueDatabase db_;  // used by the writer thread only
  UniqueStatement insert_;
  mutable std::mutex mutex_;
  std::condition_variable queued_;
  std::condition_variable written_;
  std::vector<Queued> queue_;
  uint64_t nextTicket_ = 1;
  uint64_t processedThrough_ = 0;        // every ticket up to this one is done
  std::deque<std::pair<uint64_t, uint64_t>> failedRanges_;  // recent failed batches
  uint64_t failedBatches_ = 0;
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace zv::server
