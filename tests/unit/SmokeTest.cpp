#include <gtest/gtest.h>
#include "fakes/FakePlatform.h"
#include "log/LogApi.h"
namespace zv {
class Smoke : public fakes::FakePlatformFixture {};
TEST_F(Smoke, Logs) { LogInfo(L"x %s %d", std::wstring(L"a"), 3); ASSERT_FALSE(fake.LogLines().empty()); }
}
