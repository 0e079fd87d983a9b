// orvane inventory on the recording library: sightings merged by the ID's
// bytes, so each tag is listed once with its own count, however many tags
// there are and whatever their lengths.
#include "FacesRun.h"

#include <nlohmann/json.hpp>

#include <map>
#include <sstream>

namespace {

using json = nlohmann::ordered_json;

// Round r (0, 1, 2) answers tags 100 r to 100 r + 199: 12 bytes, the tag's
// number in the last two. Every round also answers an EPC of no bytes and
// one that starts with tag 0's twelve bytes.
int32_t answerRound(uint8_t *list, int32_t *total, int32_t *count)
{
    static int round = 0;
    const int r = round++ % 3;
    uint8_t *p = list;
    auto add = [&](int len, int number) {
        *p++ = uint8_t(len);
        for (int i = 0; i < len; ++i)
            p[i] = i == 10 ? uint8_t(number >> 8) : i == 11 ? uint8_t(number) : uint8_t(0xE2 + i);
        p += len;
    };
    for (int n = 100 * r; n < 100 * r + 200; ++n)
        add(12, n);
    add(0, 0);
    add(14, 0);
    *total = int32_t(p - list);
    *count = 202;
    return NORVEX_INVENTORY_DONE;
}

std::string epcOf(int len, int number)
{
    std::string s;
    char b[3];
    for (int i = 0; i < len; ++i) {
        std::snprintf(b, sizeof b, "%02X", i == 10 ? number >> 8 : i == 11 ? number & 0xFF : 0xE2 + i);
        s += b;
    }
    return s;
}

TEST(Inventory, EachTagOnceWithItsSightings)
{
    fake::reset();
    fake::on.Inventory_G2 = [](uint8_t *, uint8_t, uint8_t, uint8_t, uint8_t *list, int32_t *total, int32_t *count,
                               int32_t) { return answerRound(list, total, count); };
    const faces::Run r = faces::orvane({"inventory", "--rounds", "3", "--summary"});
    ASSERT_EQ(r.status, cli::kOk) << r.err;

    std::map<std::string, int> expected; // EPC: sightings
    for (int n = 0; n < 400; ++n)
        expected[epcOf(12, n)] = n < 100 || n >= 300 ? 1 : 2;
    expected[""] = 3;
    expected[epcOf(14, 0)] = 3;

    std::map<std::string, int> listed;
    std::istringstream lines(r.out);
    int records = 0;
    json summary;
    for (std::string line; std::getline(lines, line);) {
        const json j = json::parse(line);
        if (j.contains("summary")) {
            summary = j["summary"];
            continue;
        }
        EXPECT_EQ(j["no"], ++records);
        const std::string epc = j["epc"];
        EXPECT_EQ(j["length"], epc.size() / 2);
        EXPECT_TRUE(listed.emplace(epc, int(j["sightings"])).second) << epc << " listed twice";
    }
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(summary["tags"], 402);
    EXPECT_EQ(summary["sightings"], 606);
}

} // namespace
