#include <gtest/gtest.h>
TEST(Win32Smoke, Runs) { SUCCEED(); }
