// The Gen-2 and 6B tag operations on the recording library: the arguments
// each one hands the library, in order, and what it makes of the answer.
#include "FakeNorvex.h"
#include "ops/CmdLog.h"
#include "ops/Gen2Ops.h"
#include "ops/Iso6BOps.h"

#include <gtest/gtest.h>
#include <functional>
#include <string>

namespace {

using tagcore::Bytes;

// A link on handle 7 to reader 05, with a tag error an earlier call left.
LinkState link()
{
    LinkState l;
    l.ReaderAddress = 0x05;
    l.PortHandle = 7;
    l.TagErrorCode = 0x0B;
    return l;
}

// The EPC E2 00 34 12 under mask 20:08 (address and length differ, so a swap shows).
tagcore::TagSelector tag() { return {{0xE2, 0x00, 0x34, 0x12}, {0x20, 0x08, 0x01}}; }
const gen2ops::Password kPassword = {0x11, 0x22, 0x33, 0x44};
const iso6b::Id kId = {0xE0, 0x04, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};

gen2ops::MemoryRequest memory(uint8_t bank, uint8_t word, uint8_t count, Bytes data = {})
{
    return {tag(), kPassword, bank, word, count, std::move(data)};
}

std::string text(const QString &s) { return s.toStdString(); }

struct TagCall {
    const char *command; // the command log's name
    std::function<ops::CommandResult(LinkState &)> run;
    std::string call;   // as the library was called: the fresh tag error (-1) before the handle
    bool showsTagError; // the log shows the tag's error code
};

const TagCall kCalls[] = {
    {"Read", [](LinkState &l) { return gen2ops::read(l, memory(tagcore::UserBank, 0x02, 3)); },
     "ReadCard_G2(05,[E2 00 34 12],03,02,03,[11 22 33 44],20,08,01,out,04,-1,7)", true},
    {"Write",
     [](LinkState &l) {
         return gen2ops::write(l, memory(tagcore::UserBank, 0x04, 0, {0xAA, 0xBB}), false);
     },
     "WriteCard_G2(05,[E2 00 34 12],03,04,02,[AA BB],[11 22 33 44],20,08,01,0,04,-1,7)", true},
    {"Write Block",
     [](LinkState &l) {
         return gen2ops::write(l, memory(tagcore::EpcBank, 0x02, 0, {0x01, 0x02, 0x03, 0x04}), true);
     },
     "WriteBlock_G2(05,[E2 00 34 12],01,02,04,[01 02 03 04],[11 22 33 44],20,08,01,0,04,-1,7)", true},
    {"Erase data", [](LinkState &l) { return gen2ops::erase(l, memory(tagcore::EpcBank, 0x01, 5)); },
     "EraseCard_G2(05,[E2 00 34 12],01,01,05,[11 22 33 44],20,08,01,04,-1,7)", true},
    {"Kill Tag", [](LinkState &l) { return gen2ops::kill(l, tag(), kPassword); },
     "DestroyCard_G2(05,[E2 00 34 12],[11 22 33 44],20,08,01,04,-1,7)", true},
    {"SetProtect",
     [](LinkState &l) { return gen2ops::lock(l, tag(), tagcore::UserMemory, tagcore::Secured, kPassword); },
     "SetCardProtect_G2(05,[E2 00 34 12],04,02,[11 22 33 44],20,08,01,04,-1,7)", true},
    {"Write EPC",
     [](LinkState &l) {
         return gen2ops::writeEpc(l, {0xAB, 0xCD, 0x01, 0x02}, kPassword);
     },
     "WriteEPC_G2(05,[11 22 33 44],[AB CD 01 02],04,-1,7)", true},
    {"Set Single Tag Read Protection", [](LinkState &l) { return gen2ops::setReadProtect(l, tag(), kPassword); },
     "SetReadProtect_G2(05,[E2 00 34 12],[11 22 33 44],20,08,01,04,-1,7)", true},
    {"Set Single Tag Read Protection", [](LinkState &l) { return gen2ops::unnamedReadProtect(l, kPassword, true); },
     "SetMultiReadProtect_G2(05,[11 22 33 44],-1,7)", true},
    {"Reset Single Tag Read Protection", [](LinkState &l) { return gen2ops::unnamedReadProtect(l, kPassword, false); },
     "RemoveReadProtect_G2(05,[11 22 33 44],-1,7)", true},
    {"Detect Single Tag Read Protection", [](LinkState &l) { return gen2ops::checkReadProtect(l); },
     "CheckReadProtected_G2(05,out,-1,7)", false},
    {"Alarm Setting", [](LinkState &l) { return gen2ops::setEas(l, tag(), kPassword, true); },
     "SetEASAlarm_G2(05,[E2 00 34 12],[11 22 33 44],20,08,01,01,04,-1,7)", true},
    {"Check EAS Alarm", [](LinkState &l) { return gen2ops::checkEas(l); }, "CheckEASAlarm_G2(05,-1,7)", false},
    {"Lock User Block", [](LinkState &l) { return gen2ops::lockUserBlock(l, tag(), kPassword, 6); },
     "LockUserBlock_G2(05,[E2 00 34 12],[11 22 33 44],20,08,01,06,04,-1,7)", true},

    {"Read",
     [](LinkState &l) {
         return iso6bops::read(l, {kId, 0x10, 4});
     },
     "ReadCard_6B(05,[E0 04 01 02 03 04 05 06],10,04,out,-1,7)", false},
    {"Write",
     [](LinkState &l) {
         return iso6bops::write(l, {kId, 0x12, {0x0A, 0x0B}});
     },
     "WriteCard_6B(05,[E0 04 01 02 03 04 05 06],12,[0A 0B],02,out,-1,7)", false},
    {"Lock",
     [](LinkState &l) {
         return iso6bops::lock(l, {kId, 0x20});
     },
     "LockByte_6B(05,[E0 04 01 02 03 04 05 06],20,-1,7)", false},
    {"Check Lock",
     [](LinkState &l) {
         return iso6bops::checkLock(l, {kId, 0x21});
     },
     "CheckLock_6B(05,[E0 04 01 02 03 04 05 06],21,out,-1,7)", false},
};

class TagOps : public testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override { fake::reset(); }
};

// Each call hands the library its arguments in the library's order, and a
// tag error code of -1: what an earlier call left is not this call's. The
// answer is the call's result, under the command log's name.
TEST_F(TagOps, EachCallsArgumentsAndResult)
{
    for (const int32_t answer : {0x00, 0xFB}) {
        for (const TagCall &c : kCalls) {
            SCOPED_TRACE(c.call + " answered " + std::to_string(answer));
            fake::reset();
            fake::defaultResult = answer;
            LinkState l = link();
            const ops::CommandResult r = c.run(l);
            ASSERT_EQ(fake::calls.size(), 1u);
            EXPECT_EQ(fake::calls[0].str(), c.call);
            EXPECT_EQ(r.code, answer);
            EXPECT_EQ(text(r.command), c.command);
            EXPECT_EQ(l.LastResult, answer);
            EXPECT_EQ(l.TagErrorCode, -1);
            EXPECT_EQ(r.tagError, -1);
            // The recording library says nothing of bytes written: a 6B write taken is then a partial one.
            const bool partial = answer == 0 && c.call.rfind("WriteCard_6B", 0) == 0;
            EXPECT_EQ(text(r.text),
                      text(partial ? iso6b::partialWriteText(0, 2)
                                   : cmdlog::lineText(QString::fromLatin1(c.command), answer, -1)));
        }
    }
}

// A tag error the library reports is the call's, and shows in the log for
// the Gen-2 calls that name a tag; the 6B log never shows one.
TEST_F(TagOps, ATagErrorTheLibraryReports)
{
    fake::on.WriteCard_G2 = [](uint8_t *, const uint8_t *, uint8_t, uint8_t, uint8_t, const uint8_t *, const uint8_t *,
                               uint8_t, uint8_t, uint8_t, int32_t, uint8_t, int32_t *err, int32_t) {
        *err = 0x04;
        return 0xFC;
    };
    fake::on.LockByte_6B = [](uint8_t *, const uint8_t *, uint8_t, int32_t *err, int32_t) {
        *err = 0x04;
        return 0xFC;
    };
    for (const TagCall &c : {kCalls[1], kCalls[16]}) {
        SCOPED_TRACE(c.call);
        LinkState l = link();
        const ops::CommandResult r = c.run(l);
        EXPECT_EQ(r.code, 0xFC);
        EXPECT_EQ(l.TagErrorCode, 0x04);
        EXPECT_EQ(r.tagError, c.showsTagError ? 0x04 : -1);
        EXPECT_EQ(text(r.text), text(cmdlog::lineText(QString::fromLatin1(c.command), 0xFC, r.tagError)));
        EXPECT_EQ(r.text.contains(cmdlog::FormatTagErrorText(0x04)), c.showsTagError) << text(r.text);
    }
}

// What a read brings back is the words asked for, and only when it succeeded.
TEST_F(TagOps, ReadDataOnlyFromASuccessfulRead)
{
    for (const int32_t answer : {0x00, 0xFB}) {
        fake::on.ReadCard_G2 = [answer](uint8_t *, const uint8_t *, uint8_t, uint8_t, uint8_t num, const uint8_t *,
                                        uint8_t, uint8_t, uint8_t, uint8_t *data, uint8_t, int32_t *, int32_t) {
            for (int i = 0; i < 2 * num + 2; ++i) // past the words asked for: not taken
                data[i] = uint8_t(0xA0 + i);
            return answer;
        };
        fake::on.ReadCard_6B = [answer](uint8_t *, const uint8_t *, uint8_t, uint8_t num, uint8_t *data, int32_t *,
                                        int32_t) {
            for (int i = 0; i < num + 2; ++i)
                data[i] = uint8_t(0xB0 + i);
            return answer;
        };
        LinkState l = link();
        const Bytes gen2 = answer ? Bytes{} : Bytes{0xA0, 0xA1, 0xA2, 0xA3};
        const Bytes b6 = answer ? Bytes{} : Bytes{0xB0, 0xB1, 0xB2};
        EXPECT_EQ(gen2ops::read(l, memory(tagcore::TidBank, 0, 2)).data, gen2) << answer;
        EXPECT_EQ(iso6bops::read(l, {kId, 8, 3}).data, b6) << answer;
    }
}

// What is refused is refused before anything is sent.
TEST_F(TagOps, RefusedBeforeTheLibraryIsCalled)
{
    LinkState l = link();
    EXPECT_THROW(gen2ops::erase(l, memory(tagcore::EpcBank, 0x00, 4)), ops::Refusal);
    EXPECT_THROW(iso6bops::read(l, {kId, 220, 5}), ops::Refusal);
    EXPECT_THROW(iso6bops::write(l, {kId, 223, {1, 2}}), ops::Refusal);
    EXPECT_TRUE(fake::calls.empty());
    EXPECT_EQ(l.TagErrorCode, 0x0B);
}

// A 6B write the tag took only in part says so; the lock check says only
// what the tag answered.
TEST_F(TagOps, PartialWriteAndUnsaidLockState)
{
    fake::on.WriteCard_6B = [](uint8_t *, const uint8_t *, uint8_t, const uint8_t *, uint8_t, int32_t *written,
                               int32_t *, int32_t) {
        *written = 1;
        return 0;
    };
    LinkState l = link();
    const auto w = iso6bops::write(l, {kId, 0x12, {0x0A, 0x0B}});
    EXPECT_TRUE(w.ok());
    EXPECT_TRUE(w.partial);
    EXPECT_EQ(w.written, 1);
    EXPECT_EQ(text(w.text), text(iso6b::partialWriteText(1, 2)));

    EXPECT_EQ(iso6bops::checkLock(l, {kId, 0x21}).state, iso6bops::NotSaid);
    fake::on.CheckLock_6B = [](uint8_t *, const uint8_t *, uint8_t, uint8_t *state, int32_t *, int32_t) {
        *state = 1;
        return 0;
    };
    EXPECT_EQ(iso6bops::checkLock(l, {kId, 0x21}).state, iso6bops::Locked);
}

// A new EPC goes out with its PC word first, from word 1 of the EPC bank.
TEST_F(TagOps, PcWordBeforeANewEpc)
{
    const struct {
        Bytes data;
        std::string pc;
        Bytes first;
    } cases[] = {
        {{0x12, 0x34}, "0800", {0x08, 0x00}},
        {Bytes(12, 0x11), "3000", {0x30, 0x00}},
        {Bytes(62, 0x11), "F800", {0xF8, 0x00}},
    };
    for (const auto &k : cases) {
        const gen2ops::PcWrite w = gen2ops::withPcWord(k.data);
        EXPECT_EQ(text(w.pc), k.pc);
        EXPECT_EQ(w.wordPtr, 1);
        ASSERT_EQ(w.data.size(), k.data.size() + 2);
        EXPECT_EQ(Bytes(w.data.begin(), w.data.begin() + 2), k.first);
        EXPECT_EQ(Bytes(w.data.begin() + 2, w.data.end()), k.data);
    }
}

// An inventory hands over the TID part as given, and says whether its reply
// carries records; it makes no text.
TEST_F(TagOps, InventoryArgumentsAndReply)
{
    for (const int32_t answer : {0x01, 0x02, 0x03, 0x04, 0xFB, 0x30}) {
        fake::reset();
        fake::on.Inventory_G2 = [answer](uint8_t *, uint8_t, uint8_t, uint8_t, uint8_t *list, int32_t *total,
                                         int32_t *count, int32_t) {
            list[0] = 0x02;
            *total = 3;
            *count = 1;
            return answer;
        };
        LinkState l = link();
        std::vector<uint8_t> reply(NORVEX_INVENTORY_BUF);
        const auto r = gen2ops::inventory(l, {0x02, 0x06, 0x01}, reply);
        EXPECT_EQ(fake::of("Inventory_G2"), std::vector<std::string>{"Inventory_G2(05,02,06,01,out,out,0,7)"});
        EXPECT_EQ(r.code, answer);
        EXPECT_EQ(l.LastResult, answer);
        EXPECT_EQ(r.carriesRecords, tagcore::inventoryCarriesRecords(answer));
        EXPECT_EQ(r.total, 3);
        EXPECT_EQ(r.count, 1);
    }
}

} // namespace
