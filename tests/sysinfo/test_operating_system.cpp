// Tests of this system's description as the main window traces it.
#include "sysinfo/OperatingSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/utsname.h>

namespace telvara {
namespace {

TEST(DescribeOperatingSystem, NamesTheKernelOfThisSystem)
{
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    std::string description = "stale";
    ASSERT_TRUE(DescribeOperatingSystem(description));
    EXPECT_LE(description.size(), 255u);
    EXPECT_NE(description, "stale");
    EXPECT_TRUE(description.ends_with(std::string(" (kernel ") + names.release + ")")) << description;
}

} // namespace
} // namespace telvara
