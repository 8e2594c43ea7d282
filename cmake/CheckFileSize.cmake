# cmake -DFILE=PATH -DLIMIT=BYTES -P CheckFileSize.cmake: fails when FILE is
# missing or larger than LIMIT bytes, and says by how much.
if(NOT DEFINED FILE OR NOT DEFINED LIMIT)
  message(FATAL_ERROR "usage: cmake -DFILE=PATH -DLIMIT=BYTES -P CheckFileSize.cmake")
endif()
if(NOT EXISTS "${FILE}")
  message(FATAL_ERROR "${FILE} does not exist")
endif()
file(SIZE "${FILE}" size)
if(size GREATER LIMIT)
  math(EXPR over "${size} - ${LIMIT}")
  message(FATAL_ERROR "${FILE} is ${size} bytes, ${over} bytes over the limit of ${LIMIT}")
endif()
message(STATUS "${FILE}: ${size} bytes (limit ${LIMIT})")
