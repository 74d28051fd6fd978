// The decimal value of hidden page fields.
#include "mainwnd/logic/FieldNumber.h"

#include <gtest/gtest.h>

#include <climits>

namespace telvara {
namespace {

// The cases expect leading blanks and a single sign to be skipped, and digits to be read up to the
// first non-digit. No digits gives 0. Out-of-range values clamp instead of wrapping: "2147483648",
// one past INT_MAX, gives INT_MAX.
TEST(FieldNumber, ConvertsLikeTheFieldsAreWritten)
{
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"2", 2},
        {"  \t12", 12},
        {"+7", 7},
        {"-3", -3},
        {"1abc", 1},
        {"12 34", 12},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"+-1", 0},
        {" - 1", 0},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999999", INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FieldNumber(c.text), c.expected);
    }
}

} // namespace
} // namespace telvara
