// The file-descriptor holder: it closes what it holds exactly once, and moving passes it on.
#include "platform/UniqueFd.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace telvara {
namespace {

// fcntl fails with EBADF only for a descriptor that is not open; any other outcome counts as open.
bool IsOpen(int fd)
{
    return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// Both ends stay -1 if pipe2 fails, which each test's ASSERT_GE catches. O_CLOEXEC keeps the ends
// out of child processes.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe()
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) == 0) {
            read = ends[0];
            write = ends[1];
        }
    }
};

TEST(UniqueFd, ClosesWhatItHoldsWhenItGoes)
{
    Pipe ends;
    ASSERT_GE(ends.read, 0);
    {
        UniqueFd reader(ends.read);
        UniqueFd writer(ends.write);
        EXPECT_TRUE(reader.IsValid());
        EXPECT_EQ(reader.Get(), ends.read);
    }
    EXPECT_FALSE(IsOpen(ends.read));
    EXPECT_FALSE(IsOpen(ends.write));
}

// Move construction leaves the source empty. Assigning over a holder closes the descriptor it held
// before, and Reset closes it too.
TEST(UniqueFd, MovingPassesTheDescriptorOnAndAssigningClosesThePreviousOne)
{
    Pipe ends;
    ASSERT_GE(ends.read, 0);
    UniqueFd first(ends.read);
    UniqueFd second(std::move(first));
    EXPECT_FALSE(first.IsValid());
    EXPECT_EQ(second.Get(), ends.read);
    second = UniqueFd(ends.write);
    EXPECT_FALSE(IsOpen(ends.read)) << "the descriptor held before the assignment";
    EXPECT_TRUE(IsOpen(ends.write));
    second.Reset();
    EXPECT_FALSE(IsOpen(ends.write));
    EXPECT_FALSE(second.IsValid());
}

// Release hands the descriptor back without closing it, so the test must close it itself.
TEST(UniqueFd, ReleaseGivesTheDescriptorUpOpen)
{
    Pipe ends;
    ASSERT_GE(ends.read, 0);
    UniqueFd writer(ends.write);
    {
        UniqueFd reader(ends.read);
        EXPECT_EQ(reader.Release(), ends.read);
        EXPECT_FALSE(reader.IsValid());
    }
    EXPECT_TRUE(IsOpen(ends.read));
    close(ends.read);
}

// Close returns close's result. With nothing held it returns 0 without calling close. A holder
// given a descriptor that is already closed passes on close's -1.
TEST(UniqueFd, CloseSaysWhatCloseSaid)
{
    Pipe ends;
    ASSERT_GE(ends.read, 0);
    UniqueFd reader(ends.read);
    UniqueFd writer(ends.write);
    EXPECT_EQ(reader.Close(), 0);
    EXPECT_FALSE(reader.IsValid());
    EXPECT_FALSE(IsOpen(ends.read));
    EXPECT_EQ(reader.Close(), 0) << "nothing held, nothing closed";
    // A descriptor that is not open makes close fail, and the failure is passed on.
    UniqueFd stale(ends.read);
    EXPECT_EQ(stale.Close(), -1);
}

} // namespace
} // namespace telvara
