/*
 * Converts between 96-bit GS1 EPC binaries (SGTIN, SSCC, SGLN, GRAI, GIAI and GID) and their field
 * texts and URIs. A layout table per scheme gives the header byte, the partition table, the field
 * names and the width of the last field. check turns Fields into numbers or an error. Writer packs
 * the numbers most-significant-first into a 128-bit integer, and encode emits its low 96 bits as
 * 12 bytes. decode reads them back with Reader in the same order. parseUri builds Fields from a
 * URI and runs the same check, so a URI it accepts can be encoded.
 */
#include "Gs1Epc.h"

#include <QStringList>

namespace gs1 {
namespace {

using Bits = unsigned __int128;

// Company prefix and reference widths for partition values 0..6.
struct Partition {
    // Row index is 12 minus the company prefix's digit count. In each table cpBits + refBits is
    // constant: 44 for SGTIN and GRAI, 58 for SSCC, 41 for SGLN and 82 for GIAI. With 8 header, 3
    // filter and 3 partition bits plus the serial width this makes 96: SGTIN 14 + 44 + 38.
    int cpBits, cpDigits, refBits, refDigits;
};
const Partition kSgtinParts[7] = {{40, 12, 4, 1}, {37, 11, 7, 2}, {34, 10, 10, 3}, {30, 9, 14, 4},
                                  {27, 8, 17, 5}, {24, 7, 20, 6}, {20, 6, 24, 7}};
const Partition kSsccParts[7] = {{40, 12, 18, 5}, {37, 11, 21, 6}, {34, 10, 24, 7}, {30, 9, 28, 8},
                                 {27, 8, 31, 9},  {24, 7, 34, 10}, {20, 6, 38, 11}};
const Partition kSglnParts[7] = {{40, 12, 1, 0}, {37, 11, 4, 1}, {34, 10, 7, 2}, {30, 9, 11, 3},
                                 {27, 8, 14, 4}, {24, 7, 17, 5}, {20, 6, 21, 6}};
const Partition kGraiParts[7] = {{40, 12, 4, 0}, {37, 11, 7, 1}, {34, 10, 10, 2}, {30, 9, 14, 3},
                                 {27, 8, 17, 4}, {24, 7, 20, 5}, {20, 6, 24, 6}};
const Partition kGiaiParts[7] = {{40, 12, 42, 13}, {37, 11, 45, 14}, {34, 10, 48, 15}, {30, 9, 52, 16},
                                 {27, 8, 55, 17},  {24, 7, 58, 18},  {20, 6, 62, 19}};

struct Layout {
    Scheme scheme;
    uint8_t header;
    const char *name;
    // GID has no filter or partition: 8 + 28 + 24 + 36 bits make its 96.
    const Partition *parts; // null: GID
    const char *refName;
    const char *serialName; // null: no serial field
    // GIAI's reference fills the rest of the 96 bits, so it has 0 here.
    int serialBits;         // SSCC: the reserved bits after the reference
};
const Layout kLayouts[] = {
    {Scheme::Sgtin96, 0x30, "sgtin", kSgtinParts, "item reference", "serial", 38},
    {Scheme::Sscc96, 0x31, "sscc", kSsccParts, "serial reference", nullptr, 24},
    {Scheme::Sgln96, 0x32, "sgln", kSglnParts, "location reference", "extension", 41},
    {Scheme::Grai96, 0x33, "grai", kGraiParts, "asset type", "serial", 38},
    {Scheme::Giai96, 0x34, "giai", kGiaiParts, "individual asset reference", nullptr, 0},
    {Scheme::Gid96, 0x35, "gid", nullptr, "object class", "serial", 36},
};
const int kGidManagerBits = 28, kGidClassBits = 24;

// A scheme missing from the table falls back to the SGTIN layout.
const Layout &layoutOf(Scheme s)
{
    for (const Layout &l : kLayouts)
        if (l.scheme == s)
            return l;
    return kLayouts[0];
}

// Shifting a 64-bit one by 64 is undefined, so widths of 64 or more return all ones. maxOf(38) is
// 274877906943.
uint64_t maxOf(int bits) { return bits >= 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1; }

// Widths used here stay at or below 12 digits, which fit easily in 64 bits.
uint64_t pow10(int digits)
{
    uint64_t v = 1;
    while (digits-- > 0)
        v *= 10;
    return v;
}

bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A decimal number without leading zeros, at most `max`.
bool parseInteger(const QString &s, uint64_t max, uint64_t *out)
{
    // Twenty digits is the length of the largest uint64_t, and toULongLong's ok catches any
    // overflow within that. "0" is accepted but "07" is not, and an empty text fails.
    if (s.isEmpty() || s.size() > 20 || !allDigits(s) || (s.size() > 1 && s[0] == QLatin1Char('0')))
        return false;
    bool ok = false;
    const qulonglong v = s.toULongLong(&ok);
    if (!ok || v > max)
        return false;
    *out = v;
    return true;
}

QString integerError(const char *name, const QString &value, uint64_t max, const QString &suffix = QString())
{
    return QStringLiteral("%1 '%2' must be a number from 0 to %3 without leading zeros%4")
        .arg(QLatin1String(name), value)
        .arg(max)
        .arg(suffix);
}

// The fields' values as the binary carries them, or the error that stops it.
struct Values {
    int partition = 0;
    uint64_t cp = 0, ref = 0, serial = 0;
};

// Returns an empty text when every field fits, filling *v on the way. Outside GID, the prefix's
// length fixes the partition: a 7-digit prefix gives partition 5, and an SGTIN reference then
// needs exactly 6 digits. GIAI instead bounds its reference by bit width. Schemes without a serial
// refuse any serial text.
QString check(const Fields &f, Values *v)
{
    const Layout &l = layoutOf(f.scheme);
    if (!l.parts) {
        if (!parseInteger(f.companyPrefix, maxOf(kGidManagerBits), &v->cp))
            return integerError("general manager number", f.companyPrefix, maxOf(kGidManagerBits));
        if (!parseInteger(f.reference, maxOf(kGidClassBits), &v->ref))
            return integerError("object class", f.reference, maxOf(kGidClassBits));
        if (!parseInteger(f.serial, maxOf(l.serialBits), &v->serial))
            return integerError("serial", f.serial, maxOf(l.serialBits));
        return QString();
    }
    if (f.filter < 0 || f.filter > 7)
        return QStringLiteral("filter %1 is not 0 to 7").arg(f.filter);
    const int cpLen = int(f.companyPrefix.size());
    if (cpLen < 6 || cpLen > 12 || !allDigits(f.companyPrefix))
        return QStringLiteral("company prefix '%1' must be 6 to 12 digits").arg(f.companyPrefix);
    v->partition = 12 - cpLen;
    // Leading zeros are allowed in the prefix because its digit count carries the partition; at
    // most 12 checked digits cannot overflow.
    v->cp = f.companyPrefix.toULongLong();
    const Partition &p = l.parts[v->partition];
    const QString withPrefix = QStringLiteral(" with a %1-digit company prefix").arg(cpLen);
    if (f.scheme == Scheme::Giai96) {
        if (!parseInteger(f.reference, maxOf(p.refBits), &v->ref))
            return integerError(l.refName, f.reference, maxOf(p.refBits), withPrefix);
    } else {
        if (f.reference.size() != p.refDigits || !allDigits(f.reference))
            return QStringLiteral("%1 '%2' must be %3 digits%4")
                .arg(QLatin1String(l.refName), f.reference)
                .arg(p.refDigits)
                .arg(withPrefix);
        // SGLN and GRAI with a 12-digit prefix need a reference of 0 digits; the empty text stands
        // for 0.
        v->ref = f.reference.isEmpty() ? 0 : f.reference.toULongLong();
    }
    if (l.serialName) {
        if (!parseInteger(f.serial, maxOf(l.serialBits), &v->serial))
            return integerError(l.serialName, f.serial, maxOf(l.serialBits));
    } else if (!f.serial.isEmpty()) {
        return QStringLiteral("%1 has no serial").arg(schemeName(f.scheme));
    }
    return QString();
}

struct Writer {
    Bits bits = 0;
    // Each put shifts earlier fields up, so the first field put ends up most significant. Values
    // are assumed to fit `width`, which check ensures.
    void put(uint64_t value, int width) { bits = (bits << width) | Bits(value); }
};

// `left` counts the bits not yet taken, from bit 95 down. Each take returns the next `width` bits
// below those already read.
struct Reader {
    Bits bits;
    int left = 96;
    uint64_t take(int width)
    {
        left -= width;
        return uint64_t((bits >> left) & Bits(maxOf(width)));
    }
};

QString padded(uint64_t value, int digits)
{
    // Zero-padding keeps the digit count, and with it the partition, across a decode. A width of 0
    // gives an empty text.
    return digits == 0 ? QString() : QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

} // namespace

// Gives, for example, "sgtin-96".
QString schemeName(Scheme s) { return QLatin1String(layoutOf(s).name) + QLatin1String("-96"); }

bool schemeFromName(const QString &name, Scheme *out)
{
    // Matching ignores case and accepts the name with or without "-96".
    const QString n = name.toLower();
    for (const Layout &l : kLayouts) {
        const QString base = QLatin1String(l.name);
        if (n == base || n == base + QLatin1String("-96")) {
            *out = l.scheme;
            return true;
        }
    }
    return false;
}

Parsed decode(const QByteArray &epc)
{
    Parsed r;
    if (epc.size() != 12) {
        r.error = QStringLiteral("an EPC of %1 bytes is no 96-bit EPC").arg(epc.size());
        return r;
    }
    Reader in{0};
    // Bytes are shifted in first to last, so byte 0 lands in bits 95-88 and is read as the header.
    for (char c : epc)
        in.bits = (in.bits << 8) | Bits(uint8_t(c));
    const uint8_t header = uint8_t(in.take(8));
    const Layout *l = nullptr;
    for (const Layout &candidate : kLayouts)
        if (candidate.header == header)
            l = &candidate;
    if (!l) {
        r.error = QStringLiteral("header %1 is no GS1 EPC of 96 bits")
                      .arg(QString::number(header, 16).toUpper(), 2, QLatin1Char('0'));
        return r;
    }
    Fields &f = r.fields;
    f.scheme = l->scheme;
    if (!l->parts) {
        // GID fields are plain numbers with no padding.
        f.companyPrefix = QString::number(in.take(kGidManagerBits));
        f.reference = QString::number(in.take(kGidClassBits));
        f.serial = QString::number(in.take(l->serialBits));
        return r;
    }
    f.filter = int(in.take(3));
    const int partition = int(in.take(3));
    if (partition > 6) {
        r.error = QStringLiteral("partition %1 is not 0 to 6").arg(partition);
        return r;
    }
    const Partition &p = l->parts[partition];
    const uint64_t cp = in.take(p.cpBits), ref = in.take(p.refBits);
    // The bit fields can hold more than the digit count allows: 40 bits reach 1099511627775, past
    // 12 digits, and such values are refused.
    if (cp >= pow10(p.cpDigits)) {
        r.error = QStringLiteral("company prefix %1 has more than %2 digits").arg(cp).arg(p.cpDigits);
        return r;
    }
    f.companyPrefix = padded(cp, p.cpDigits);
    if (l->scheme == Scheme::Giai96) {
        f.reference = QString::number(ref);
        return r;
    }
    if (ref >= pow10(p.refDigits)) {
        r.error =
            QStringLiteral("%1 %2 has more than %3 digits").arg(QLatin1String(l->refName)).arg(ref).arg(p.refDigits);
        return r;
    }
    f.reference = padded(ref, p.refDigits);
    // For SSCC this tail is the 24 reserved bits, which must be zero.
    const uint64_t tail = in.take(l->serialBits);
    if (l->serialName)
        f.serial = QString::number(tail);
    else if (tail != 0)
        r.error = QStringLiteral("the %1 reserved bits are not zero").arg(l->serialBits);
    return r;
}

Encoded encode(const Fields &f)
{
    Encoded r;
    Values v;
    r.error = check(f, &v);
    if (!r.ok())
        return r;
    const Layout &l = layoutOf(f.scheme);
    Writer out;
    out.put(l.header, 8);
    if (!l.parts) {
        out.put(v.cp, kGidManagerBits);
        out.put(v.ref, kGidClassBits);
        out.put(v.serial, l.serialBits);
    } else {
        const Partition &p = l.parts[v.partition];
        out.put(uint64_t(f.filter), 3);
        out.put(uint64_t(v.partition), 3);
        out.put(v.cp, p.cpBits);
        out.put(v.ref, p.refBits);
        out.put(v.serial, l.serialBits); // SSCC: the reserved zeros
    }
    r.epc.resize(12);
    // Byte 11 takes the lowest 8 bits, and each shift brings the next byte up, so byte 0 ends with
    // the header. The packed widths total 96, so nothing above bit 95 is lost.
    for (int i = 11; i >= 0; --i) {
        r.epc[i] = char(uint8_t(out.bits));
        out.bits >>= 8;
    }
    return r;
}

namespace {
QString body(const Fields &f)
{
    // Joins company prefix, reference and, where the scheme has one, serial with dots.
    QStringList parts{f.companyPrefix, f.reference};
    if (layoutOf(f.scheme).serialName)
        parts << f.serial;
    return parts.join(QLatin1Char('.'));
}
} // namespace

// Carries no "-96" and no filter, for example urn:epc:id:sgtin:0614141.812345.6789.
QString pureIdentityUri(const Fields &f)
{
    return QLatin1String("urn:epc:id:") + QLatin1String(layoutOf(f.scheme).name) + QLatin1Char(':') + body(f);
}

QString tagUri(const Fields &f)
{
    QString uri = QLatin1String("urn:epc:tag:") + schemeName(f.scheme) + QLatin1Char(':');
    // GID has no filter, so only partitioned schemes put one ahead of the body.
    if (layoutOf(f.scheme).parts)
        uri += QString::number(f.filter) + QLatin1Char('.');
    return uri + body(f);
}

Parsed parseUri(const QString &uri, int pureFilter)
{
    Parsed r;
    const QString idPrefix = QStringLiteral("urn:epc:id:"), tagPrefix = QStringLiteral("urn:epc:tag:");
    const bool isTag = uri.startsWith(tagPrefix, Qt::CaseInsensitive);
    if (!isTag && !uri.startsWith(idPrefix, Qt::CaseInsensitive)) {
        r.error = QStringLiteral("'%1' is no EPC URI (urn:epc:id:... or urn:epc:tag:...)").arg(uri);
        return r;
    }
    const QString rest = uri.mid(isTag ? tagPrefix.size() : idPrefix.size());
    const int colon = int(rest.indexOf(QLatin1Char(':')));
    const QString name = rest.left(colon).toLower();
    Scheme scheme = Scheme::Sgtin96;
    // The scheme name must end in "-96" exactly when the URI is a tag URI.
    const bool known = schemeFromName(name, &scheme) && (isTag == name.endsWith(QLatin1String("-96")));
    if (colon < 0 || !known) {
        r.error =
            QStringLiteral("'%1' is no %2 scheme this tool knows")
                .arg(colon < 0 ? rest : name, isTag ? QStringLiteral("tag URI") : QStringLiteral("pure-identity"));
        return r;
    }
    const Layout &l = layoutOf(scheme);
    QStringList parts = rest.mid(colon + 1).split(QLatin1Char('.'));
    // An SGTIN tag URI expects 4 fields (prefix, reference, serial and filter); a pure SSCC URI
    // expects 2.
    const int expected = 2 + (l.serialName ? 1 : 0) + (isTag && l.parts ? 1 : 0);
    if (parts.size() != expected) {
        r.error =
            QStringLiteral("%1 takes %2 fields separated by '.', not %3").arg(name).arg(expected).arg(parts.size());
        return r;
    }
    Fields &f = r.fields;
    f.scheme = scheme;
    // Pure-identity URIs carry no filter, so the caller's pureFilter fills it in; GID always gets
    // 0.
    f.filter = l.parts ? pureFilter : 0;
    if (isTag && l.parts) {
        const QString filter = parts.takeFirst();
        f.filter = filter.size() == 1 && allDigits(filter) ? filter.toInt() : -1;
        if (f.filter < 0 || f.filter > 7) {
            r.error = QStringLiteral("filter '%1' is not 0 to 7").arg(filter);
            return r;
        }
    }
    f.companyPrefix = parts.value(0);
    f.reference = parts.value(1);
    // value() gives an empty text past the end, which is what check wants for a scheme with no
    // serial.
    f.serial = parts.value(2);
    Values v;
    // The numbers are dropped; only the verdict is kept.
    r.error = check(f, &v);
    return r;
}

QString uriOf(const QByteArray &epc)
{
    const Parsed p = decode(epc);
    // Any decode error gives an empty text.
    return p.ok() ? pureIdentityUri(p.fields) : QString();
}

QString uriOf(const uint8_t *epc, int length)
{
    if (!epc || length != 12)
        return QString();
    // fromRawData points at the caller's bytes without copying them; they are used only within
    // this call.
    return uriOf(QByteArray::fromRawData(reinterpret_cast<const char *>(epc), length));
}

uint64_t maxSerial(Scheme s)
{
    const Layout &l = layoutOf(s);
    // SSCC and GIAI have no serial and give 0; SGTIN gives 2^38 - 1.
    return l.serialName ? maxOf(l.serialBits) : 0;
}

} // namespace gs1
