#pragma once
// The records of what the service received (every QuickCheck request and
// every status report), kept in SQLite. Requests are queued by the request
// threads and written by one writer thread that commits whatever has queued
// up in one transaction, so a burst of requests costs one commit, not one
// per request.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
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

// How much the queue of records not yet written may hold. Records are held
// from Append until their batch is written, so this bounds the memory the
// store takes however far the writer falls behind.
struct RecordQueueLimits {
  // 64 MiB: some tens of thousands of ordinary requests (a few KB each),
  // more than the writer falls behind in a burst, or 64 bodies of the
  // largest size the service takes (1 MiB). Above it a flood of large
  // bodies only grows memory: the writer cannot catch up by queuing more.
  size_t maxBytes = size_t{64} << 20;
  // How long Append waits for room before it gives up: long enough for one
  // batch to be committed, short enough to answer a client that waits.
  std::chrono::milliseconds roomWait{1000};
  // Test seam: called by the writer before it writes each batch (a slow disk).
  std::function<void()> beforeWrite;
};

class RecordStore {
 public:
  // Opens (or creates) the database and starts the writer. Nothing on
  // failure, with `error` set.
  static std::unique_ptr<RecordStore> Open(const std::string& path, std::string& error,
                                           RecordQueueLimits limits = {});
  // Writes what is still queued, then stops the writer.
  ~RecordStore();
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;

  // Queues the record and returns its ticket. When the queue holds
  // limits.maxBytes already (the writer is far behind), waits up to
  // limits.roomWait for the writer to make room; 0 when there is still none
  // and the record is not taken. A record is always taken by an empty queue,
  // however large. Any thread.
  uint64_t Append(Record record);
  // Blocks until the record of the ticket has been committed (true) or its
  // batch could not be written (false). Any thread.
  bool WaitStored(uint64_t ticket);
  // Blocks until everything queued so far has been written.
  void Flush();

  // Batches that could not be written, and records refused because the queue was full.
  uint64_t FailedBatches() const;
  // Bytes held by records taken and not yet written (their batch included).
  size_t QueuedBytes() const;

 private:
  struct Queued {
    uint64_t ticket;
    size_t bytes;  // the record's share of queuedBytes_
    Record record;
  };

  RecordStore(UniqueDatabase db, RecordQueueLimits limits);
  void WriterLoop();
  bool WriteBatch(const std::vector<Queued>& batch);

  UniqueDatabase db_;  // used by the writer thread only
  UniqueStatement insert_;
  const RecordQueueLimits limits_;
  mutable std::mutex mutex_;
  std::condition_variable queued_;
  std::condition_variable written_;  // a batch is done: tickets processed, room made
  std::vector<Queued> queue_;
  size_t queuedBytes_ = 0;
  uint64_t nextTicket_ = 1;
  uint64_t processedThrough_ = 0;        // every ticket up to this one is done
  std::deque<std::pair<uint64_t, uint64_t>> failedRanges_;  // recent failed batches
  uint64_t failedBatches_ = 0;
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace zv::server
