// The tags a query has seen, keyed by their raw ID bytes: one row per ID in
// the order first seen. A sighting of a known tag hashes its bytes, finds
// its slot in one flat array (the count and the row beside the key's hash)
// and compares the bytes; no text is made and nothing is allocated. The
// hexadecimal text is made once, when the tag is new.
#pragma once
#include <QString>
#include <cstdint>
#include <vector>

namespace tagpages {

class TagTable {
public:
    // "Times" counts from 1 to this, then starts again at 1.
    static constexpr uint32_t kMaxTimes = 99999;

    struct Merged {
        int row;
        bool added;
    };
    // One sighting of the ID `id[0..size)`; `length` is the record's length
    // byte and `seenMs` the time, both kept from the first sighting.
    Merged merge(const uint8_t *id, int size, uint8_t length, int64_t seenMs);

    int size() const { return int(rows_.size()); }
    const QString &id(int row) const { return rows_[size_t(row)].id; }
    uint8_t length(int row) const { return rows_[size_t(row)].length; }
    int64_t firstSeenMs(int row) const { return rows_[size_t(row)].firstSeenMs; }
    uint32_t times(int row) const { return slots_[rows_[size_t(row)].slot].times; }
    // The ID's bytes and their number.
    const uint8_t *bytes(int row) const { return keys_.data() + slots_[rows_[size_t(row)].slot].key + 1; }
    int byteCount(int row) const { return keys_[slots_[rows_[size_t(row)].slot].key]; }

    void clear();

private:
    // A sighting reads its slot and the key's bytes, nothing else.
    struct Slot {
        uint32_t hash;  // the key's hash, which also places it
        uint32_t row;   // row + 1; 0: empty
        uint32_t key;   // where the key stands in keys_
        uint32_t times; // the sightings as "Times" shows them
    };
    struct Row {
        QString id;
        int64_t firstSeenMs;
        uint32_t slot;
        uint8_t length;
    };
    void grow();

    std::vector<Slot> slots_; // a power of two, at most half full
    std::vector<Row> rows_;
    std::vector<uint8_t> keys_; // each key's size, then its bytes, one key after the other
};

} // namespace tagpages
