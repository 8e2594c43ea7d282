#include "log/LogLevel.h"

namespace zv {

const char* LogLevelName(int32_t level) {
  static const char* const kNames[] = {"off", "CRI", "ERR", "WAR", "INF", "AUD", "DB1", "DB2",
                                       "DB3", "DB4", "RS1", "RS2", "RS3", "RS4", "RS5", "ALW",
                                       "RS6", "RS7", "RS8", "RS9", "RSA", "TRM"};
  if (level < 0 || level >= static_cast<int32_t>(sizeof(kNames) / sizeof(kNames[0]))) return "TRM";
  return kNames[level];
}

}  // namespace zv
