#pragma once
#include <cstdint>

namespace zv {

// Levels of the log; every line names its level with three letters.
enum LogLevel : int32_t {
  kLogOff = 0,
  kLogCritical = 1,
  kLogError = 2,     // LogError
  kLogWarning = 3,   // LogWarning
  kLogInfo = 4,      // LogInfo
  kLogAudit = 5,     // the "STARTING LOG" line
  kLogAlways = 15,   // written whatever the threshold
  kLogTerminate = 21,
};

// Three-letter name of a level; 22 and above (and anything negative) read "TRM".
const char* LogLevelName(int32_t level);

// A line passes when its level is kLogAlways or not above the threshold.
inline bool LogLevelPasses(int32_t level, int32_t threshold) {
  return level == kLogAlways || level <= threshold;
}

}  // namespace zv
