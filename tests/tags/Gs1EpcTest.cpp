// The GS1 EPC codec: the standard's worked examples and the partition edges
// as binary <-> tag URI <-> pure-identity URI, the checks that name the wrong
// field, and round trips of many generated values of every scheme and partition.
#include "ops/Gs1Epc.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using namespace gs1;

// One EPC three ways: its 12 bytes in hex, the tag URI that carries the filter as its first field,
// and the pure-identity URI without it.
struct Example {
    const char *hex, *tagUri, *pureUri;
};

// Beyond the first six, rows push each scheme to its limits: the company prefix runs from 12
// digits (999999999999, with a 1-digit item reference) down to 6, references keep their leading
// zeros, an SGLN location reference may be empty, and GIAI, GID and serial values sit at their
// largest.
const Example kExamples[] = {
    // The standard's examples.
    {"3074257BF7194E4000001A85", "urn:epc:tag:sgtin-96:3.0614141.812345.6789", "urn:epc:id:sgtin:0614141.812345.6789"},
    {"3174257BF4499602D2000000", "urn:epc:tag:sscc-96:3.0614141.1234567890", "urn:epc:id:sscc:0614141.1234567890"},
    {"3274257BF460720000000190", "urn:epc:tag:sgln-96:3.0614141.12345.400", "urn:epc:id:sgln:0614141.12345.400"},
    {"3374257BF40C0E400000162E", "urn:epc:tag:grai-96:3.0614141.12345.5678", "urn:epc:id:grai:0614141.12345.5678"},
    {"3474257BF40000000000162E", "urn:epc:tag:giai-96:3.0614141.5678", "urn:epc:id:giai:0614141.5678"},
    {"350007AB70425D4000000586", "urn:epc:tag:gid-96:31415.271828.1414", "urn:epc:id:gid:31415.271828.1414"},
    // Partitions 0 and 6, leading zeros, largest values.
    {"3023A352943FFE7FFFFFFFFF", "urn:epc:tag:sgtin-96:1.999999999999.9.274877906943",
     "urn:epc:id:sgtin:999999999999.9.274877906943"},
    {"301800000000004000000000", "urn:epc:tag:sgtin-96:0.000000.0000001.0", "urn:epc:id:sgtin:000000.0000001.0"},
    {"31F8789002DFDC1C35000000", "urn:epc:tag:sscc-96:7.123456.12345678901", "urn:epc:id:sscc:123456.12345678901"},
    {"324072FA6468500000000000", "urn:epc:tag:sgln-96:2.123456789012..0", "urn:epc:id:sgln:123456789012..0"},
    {"331BD08FC3D08FC000000001", "urn:epc:tag:grai-96:0.999999.999999.1", "urn:epc:id:grai:999999.999999.1"},
    {"343878903FFFFFFFFFFFFFFF", "urn:epc:tag:giai-96:1.123456.4611686018427387903",
     "urn:epc:id:giai:123456.4611686018427387903"},
    {"35FFFFFFFFFFFFFFFFFFFFFF", "urn:epc:tag:gid-96:268435455.16777215.68719476735",
     "urn:epc:id:gid:268435455.16777215.68719476735"},
};

// decode and encode work on raw bytes, so the table's hex text is turned into bytes here.
QByteArray bin(const char *hex) { return QByteArray::fromHex(hex); }
// Lets gtest print QString results and errors as text when an expectation fails.
std::string str(const QString &s) { return s.toStdString(); }

// Each example must travel every path: bytes to fields to both URIs, bytes straight to the pure
// URI, tag URI back to the same bytes, and pure URI plus a filter back to the same fields.
TEST(Gs1Epc, ExamplesConvertEveryWay)
{
    for (const Example &e : kExamples) {
        SCOPED_TRACE(e.tagUri);
        const Parsed d = decode(bin(e.hex));
        ASSERT_TRUE(d.ok()) << str(d.error);
        EXPECT_EQ(str(tagUri(d.fields)), e.tagUri);
        EXPECT_EQ(str(pureIdentityUri(d.fields)), e.pureUri);
        EXPECT_EQ(str(uriOf(bin(e.hex))), e.pureUri);

        const Parsed t = parseUri(QString::fromLatin1(e.tagUri));
        ASSERT_TRUE(t.ok()) << str(t.error);
        const Encoded b = encode(t.fields);
        ASSERT_TRUE(b.ok()) << str(b.error);
        // toHex gives lowercase digits, while the table holds uppercase.
        EXPECT_EQ(b.epc.toHex().toUpper().toStdString(), e.hex);

        // The pure identity has no filter: it takes the one given.
        const Parsed p = parseUri(QString::fromLatin1(e.pureUri), d.fields.filter);
        ASSERT_TRUE(p.ok()) << str(p.error);
        EXPECT_EQ(p.fields, d.fields);
    }
}

// A binary that is not one of the 96-bit schemes fails with a message naming the one check it
// broke. uriOf then gives an empty string rather than an error.
TEST(Gs1Epc, NoGs1EpcDecodesToTheReason)
{
    const struct {
        const char *hex, *error;
    } cases[] = {
        {"E2003412012345678901ABCD", "header E2 is no GS1 EPC of 96 bits"},
        {"3074257BF7194E4000001A", "an EPC of 11 bytes is no 96-bit EPC"},
        {"3074257BF7194E4000001A8500", "an EPC of 13 bytes is no 96-bit EPC"},
        {"301C00000000000000000000", "partition 7 is not 0 to 6"},
        {"3003FFFFFFFFFC0000000000", "company prefix 1099511627775 has more than 12 digits"},
        {"30200000000003C000000000", "item reference 15 has more than 1 digits"},
        {"3174257BF4499602D2000001", "the 24 reserved bits are not zero"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(str(decode(bin(c.hex)).error), c.error);
        EXPECT_TRUE(uriOf(bin(c.hex)).isEmpty());
    }
    // The pointer-and-length overload treats a null pointer with length zero the same way.
    EXPECT_TRUE(uriOf(nullptr, 0).isEmpty());
}

// URI parsing reports the first field that breaks its rule. Each message quotes the field as
// written and states the rule, with the range or digit count that depends on the company prefix
// length.
TEST(Gs1Epc, WrongFieldsAreNamed)
{
    const struct {
        const char *uri, *error;
    } cases[] = {
        {"urn:epc:tag:sgtin-96:8.0614141.812345.6789", "filter '8' is not 0 to 7"},
        {"urn:epc:tag:sgtin-96:3.06141.8123456.6789", "company prefix '06141' must be 6 to 12 digits"},
        {"urn:epc:tag:sgtin-96:3.0614141.81234.6789",
         "item reference '81234' must be 6 digits with a 7-digit company prefix"},
        {"urn:epc:tag:sgtin-96:3.061414A.812345.6789", "company prefix '061414A' must be 6 to 12 digits"},
        {"urn:epc:tag:sgtin-96:3.0614141.812345.274877906944",
         "serial '274877906944' must be a number from 0 to 274877906943 without leading zeros"},
        {"urn:epc:tag:sgtin-96:3.0614141.812345.06789",
         "serial '06789' must be a number from 0 to 274877906943 without leading zeros"},
        {"urn:epc:tag:sscc-96:3.0614141.123456789",
         "serial reference '123456789' must be 10 digits with a 7-digit company prefix"},
        {"urn:epc:tag:sgln-96:3.0614141.12345.2199023255552",
         "extension '2199023255552' must be a number from 0 to 2199023255551 without leading zeros"},
        {"urn:epc:tag:grai-96:3.0614141.123456.5678",
         "asset type '123456' must be 5 digits with a 7-digit company prefix"},
        {"urn:epc:tag:giai-96:3.0614141.288230376151711744",
         "individual asset reference '288230376151711744' must be a number from 0 to 288230376151711743 without "
         "leading zeros with a 7-digit company prefix"},
        {"urn:epc:tag:gid-96:268435456.1.1",
         "general manager number '268435456' must be a number from 0 to 268435455 without leading zeros"},
        {"urn:epc:id:gid:1.16777216.1",
         "object class '16777216' must be a number from 0 to 16777215 without leading zeros"},
        {"urn:epc:tag:sgtin-96:3.0614141.812345", "sgtin-96 takes 4 fields separated by '.', not 3"},
        {"urn:epc:id:sscc:0614141.1234567890.1", "sscc takes 2 fields separated by '.', not 3"},
        {"urn:epc:id:sgtin-96:0614141.812345.6789", "'sgtin-96' is no pure-identity scheme this tool knows"},
        {"urn:epc:tag:sgtin:3.0614141.812345.6789", "'sgtin' is no tag URI scheme this tool knows"},
        {"urn:epc:tag:sgtin-198:3.0614141.812345.abc", "'sgtin-198' is no tag URI scheme this tool knows"},
        {"0614141.812345.6789", "'0614141.812345.6789' is no EPC URI (urn:epc:id:... or urn:epc:tag:...)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uri);
        EXPECT_EQ(str(parseUri(QString::fromLatin1(c.uri)).error), c.error);
    }
    // The same checks guard encoding from fields.
    Fields f{Scheme::Sgtin96, -1, QStringLiteral("0614141"), QStringLiteral("812345"), QStringLiteral("1")};
    EXPECT_EQ(str(encode(f).error), "filter -1 is not 0 to 7");
    f = {Scheme::Sscc96, 0, QStringLiteral("0614141"), QStringLiteral("1234567890"), QStringLiteral("1")};
    EXPECT_EQ(str(encode(f).error), "sscc-96 has no serial");
}

// Random fields of every scheme and partition survive binary and both URIs;
// random binaries that decode come back bit for bit.
TEST(Gs1Epc, GeneratedValuesRoundTrip)
{
    // A fixed seed makes every run generate and check the same values.
    std::mt19937_64 rng(31);
    // Random decimal digits that may start with zero, as company prefixes and digit references
    // may.
    auto digits = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(QLatin1Char('0' + int(rng() % 10)));
        return s;
    };
    // A random value that fits in the given number of bits. QString::number writes it without
    // leading zeros, as serials require.
    auto below = [&](int bits) { return QString::number(rng() & ((uint64_t(1) << bits) - 1)); };
    const Scheme schemes[] = {Scheme::Sgtin96, Scheme::Sscc96, Scheme::Sgln96,
                              Scheme::Grai96,  Scheme::Giai96, Scheme::Gid96};
    // Digits shared by the company prefix and the reference. The reference gets what the prefix
    // leaves: for SGTIN with a 7-digit prefix, 13 - 7 = 6 digits. GIAI and GID references are not
    // digit strings, so they get 0.
    const int refTotal[] = {13, 17, 12, 12, 0, 0};
    // Bits of the GIAI reference by partition. Partition 5 (7-digit prefix) has 58 bits, so the
    // largest reference is 2^58 - 1 = 288230376151711743.
    const int giaiBits[] = {42, 45, 48, 52, 55, 58, 62};
    // Serial or extension bits by scheme. SGTIN's 38 bits give a maximum of 274877906943; SSCC and
    // GIAI have no serial (0).
    const int serialBits[] = {38, 0, 41, 38, 0, 36};
    int checked = 0;
    for (int s = 0; s < 6; ++s)
        for (int partition = 0; partition < 7; ++partition)
            for (int n = 0; n < 40; ++n) {
                Fields f;
                f.scheme = schemes[s];
                // GID has no filter and no partition: a 28-bit manager number and a 24-bit object
                // class. The partition loop only repeats it.
                if (f.scheme == Scheme::Gid96) {
                    f.companyPrefix = below(28);
                    f.reference = below(24);
                } else {
                    f.filter = int(rng() % 8);
                    // Partition p gives a company prefix of 12 - p digits: 12 at partition 0, 6 at
                    // partition 6.
                    f.companyPrefix = digits(12 - partition);
                    f.reference = f.scheme == Scheme::Giai96 ? below(giaiBits[partition])
                                                             : digits(refTotal[s] - (12 - partition));
                }
                if (serialBits[s])
                    f.serial = below(serialBits[s]);
                // Each generated value must survive encoding and decoding, the tag URI, and the
                // pure URI with its filter supplied.
                const Encoded e = encode(f);
                ASSERT_TRUE(e.ok()) << str(e.error) << " " << str(tagUri(f));
                const Parsed back = decode(e.epc);
                ASSERT_TRUE(back.ok()) << str(back.error);
                ASSERT_EQ(back.fields, f) << str(tagUri(f)) << " came back as " << str(tagUri(back.fields));
                ASSERT_EQ(parseUri(tagUri(f)).fields, f);
                ASSERT_EQ(parseUri(pureIdentityUri(f), f.filter).fields, f);
                ++checked;
            }
    // 6 schemes × 7 partitions × 40 values = 1680 checks, so no combination is skipped.
    EXPECT_EQ(checked, 6 * 7 * 40);

    // Random 12-byte EPCs with the six headers used in kExamples. Most fail a check, such as
    // partition 7, too many digits or nonzero reserved bits. Any that decode must encode back bit
    // for bit.
    int decoded = 0;
    for (int n = 0; n < 5000; ++n) {
        QByteArray epc(12, 0);
        for (char &c : epc)
            c = char(rng());
        epc[0] = char(0x30 + n % 6);
        const Parsed p = decode(epc);
        if (!p.ok())
            continue;
        ++decoded;
        const Encoded e = encode(p.fields);
        ASSERT_TRUE(e.ok()) << str(e.error);
        ASSERT_EQ(e.epc.toHex().toStdString(), epc.toHex().toStdString());
    }
    // Requires at least 500 of the 5000 to decode, so the round trip is really exercised.
    EXPECT_GT(decoded, 500); // GID and most small partitions decode
}

// Scheme names parse regardless of case and with or without the "-96" suffix, and print in
// lowercase with it. An SGTIN serial peaks at 2^38 - 1, while SSCC's maximum is 0 because it has
// no serial.
TEST(Gs1Epc, SchemeNames)
{
    Scheme s;
    ASSERT_TRUE(schemeFromName(QStringLiteral("SGTIN-96"), &s));
    EXPECT_EQ(s, Scheme::Sgtin96);
    ASSERT_TRUE(schemeFromName(QStringLiteral("gid"), &s));
    EXPECT_EQ(str(schemeName(s)), "gid-96");
    EXPECT_FALSE(schemeFromName(QStringLiteral("sgtin-198"), &s));
    EXPECT_EQ(maxSerial(Scheme::Sgtin96), 274877906943u);
    EXPECT_EQ(maxSerial(Scheme::Sscc96), 0u);
}

} // namespace
