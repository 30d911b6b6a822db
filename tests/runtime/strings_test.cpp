#include <gtest/gtest.h>

#include "runtime/strings.h"

using namespace ruvo::runtime;

TEST(TextToLong, ConvertsOnlyWholeNumbers) {
    struct Case { const char* text; std::int32_t value; };
    const Case cases[] = {
        {" 42", 42}, {"+42", 42}, {"42 ", 0}, {"$1f", 31}, {"-7", -7}, {"", 0}, {"   ", 0},
        {"2147483648", 0}, {"-2147483648", -2147483648}, {"12a", 0}, {"$FFFFFFFF", -1},
        {"$100000000", 0}, {"$", 0}, {"-", 0}, {"\t1", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TextToLong(c.text), c.value) << '"' << c.text << '"';
}
