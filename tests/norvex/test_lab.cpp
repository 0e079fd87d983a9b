// The tool's defaults: a reader at 192.168.1.192:6000, opened with address
// FF and closed by port number. Runs only inside scripts/lab.
#include "linked.h"

TEST(Lab, DefaultAddressAndPort)
{
    if (!getenv("ORVANE_IN_LAB"))
        GTEST_SKIP() << "needs scripts/lab";
    SimProcess sim({"--tcp", "192.168.1.192:6000", "--scenario", TEST_FIELD});
    ASSERT_EQ(sim.port(), 6000);
    uint8_t adr = 0xFF, info[8];
    int32_t h = -1;
    ASSERT_EQ(OpenNetPort(6000, "192.168.1.192", &adr, &h), 0);
    EXPECT_EQ(GetReaderInformation(&adr, info, info + 2, info + 3, info + 4, info + 5, info + 6, info + 7, h), 0);
    EXPECT_EQ(adr, 0x00);
    EXPECT_EQ(CloseNetPort(6000), 0);
    EXPECT_EQ(CloseNetPort(6000), 0x36);
}
