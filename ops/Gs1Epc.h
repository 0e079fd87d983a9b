// GS1 EPCs of 96 bits (EPC Tag Data Standard): the EPC bank's binary, the
// pure-identity URI (urn:epc:id:...) and the tag URI (urn:epc:tag:...-96:...),
// for SGTIN, SSCC, SGLN, GRAI, GIAI and GID. Every conversion checks its input
// and names the field that is wrong.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace gs1 {

enum class Scheme { Sgtin96, Sscc96, Sgln96, Grai96, Giai96, Gid96 };

// The fields as the URIs write them: digit strings whose leading zeros count
// for the company prefix and the references; decimal numbers without leading
// zeros for serials, extensions and all of GID.
struct Fields {
    Scheme scheme = Scheme::Sgtin96;
    int filter = 0;        // 0..7 (GID has none)
    QString companyPrefix; // GID: the general manager number
    // SGTIN: indicator and item reference; SSCC: extension and serial
    // reference; SGLN: location reference; GRAI: asset type; GIAI: individual
    // asset reference; GID: object class.
    QString reference;
    QString serial; // SGTIN and GRAI serial, SGLN extension, GID serial; SSCC and GIAI: empty
    bool operator==(const Fields &o) const
    {
        return scheme == o.scheme && filter == o.filter && companyPrefix == o.companyPrefix && reference == o.reference
            && serial == o.serial;
    }
};

struct Parsed {
    QString error; // empty: `fields` holds a valid EPC
    Fields fields;
    bool ok() const { return error.isEmpty(); }
};

struct Encoded {
    QString error; // empty: `epc` holds the 12 bytes
    QByteArray epc;
    bool ok() const { return error.isEmpty(); }
};

// "sgtin-96", "sscc-96", ...; fromName also takes "sgtin" etc., any case.
QString schemeName(Scheme s);
bool schemeFromName(const QString &name, Scheme *out);

// The EPC bank's EPC (no PC word) read as a GS1 EPC.
Parsed decode(const QByteArray &epc);
// Checks the fields and packs them.
Encoded encode(const Fields &f);
// Fields already checked (from decode, or encode succeeded).
QString pureIdentityUri(const Fields &f);
QString tagUri(const Fields &f);
// A pure-identity URI (filter 0 unless `pureFilter` says otherwise) or a tag URI.
Parsed parseUri(const QString &uri, int pureFilter = 0);

// What a tag list or a record shows: the pure-identity URI of the EPC, empty
// when it is no GS1 EPC this codec knows.
QString uriOf(const QByteArray &epc);
QString uriOf(const uint8_t *epc, int length);

// Largest serial of the scheme's serial field (SGTIN, GRAI, GID; SGLN's
// extension), for a counting loop.
uint64_t maxSerial(Scheme s);

} // namespace gs1
