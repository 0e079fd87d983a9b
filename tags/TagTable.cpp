/*
 * Implements TagTable as an open-addressed table with linear probing: slots_ hold the hash, row
 * and count, keys_ holds the raw ID bytes, and rows_ holds the text made once for each new ID.
 * merge grows the slot array before probing, so it stays at most half full.
 */
#include "TagTable.h"

#include "ops/HexText.h"

#include <cstring>

namespace tagpages {

namespace {

// A multiply-and-shift mix over eight bytes at a time.
uint32_t hashOf(const uint8_t *p, int n)
{
    // Folding in the length keeps IDs that differ only by trailing zero bytes apart, because the
    // tail is zero-padded.
    uint64_t h = 0x9E3779B97F4A7C15ull ^ uint64_t(n);
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t k;
        std::memcpy(&k, p, 8);
        h = (h ^ k) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
    }
    if (n > 0) {
        uint64_t k = 0;
        std::memcpy(&k, p, size_t(n));
        h = (h ^ k) * 0x94D049BB133111EBull;
    }
    h ^= h >> 32;
    h *= 0xBF58476D1CE4E5B9ull;
    return uint32_t(h >> 32);
}

} // namespace

TagTable::Merged TagTable::merge(const uint8_t *id, int size, uint8_t length, int64_t seenMs)
{
    // Checked before probing, so the probe always finds an empty slot; the first merge sees an
    // empty array and grows it to 64.
    if ((rows_.size() + 1) * 2 > slots_.size())
        grow();
    const uint32_t hash = hashOf(id, size);
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    for (;; i = (i + 1) & mask) {
        Slot &s = slots_[i];
        if (s.row == 0)
            break;
        if (s.hash == hash && keys_[s.key] == size
            && (size == 0 || std::memcmp(keys_.data() + s.key + 1, id, size_t(size)) == 0)) {
            s.times = s.times >= kMaxTimes ? 1 : s.times + 1;
            return {int(s.row - 1), false};
        }
    }
    const uint32_t key = uint32_t(keys_.size());
    keys_.push_back(uint8_t(size));
    keys_.insert(keys_.end(), id, id + size);
    // The row is stored plus one because 0 marks an empty slot.
    slots_[i] = {hash, uint32_t(rows_.size() + 1), key, 1};
    rows_.push_back({hextext::hexText(id, size), seenMs, uint32_t(i), length});
    return {int(rows_.size() - 1), true};
}

void TagTable::grow()
{
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    const size_t mask = slots_.size() - 1;
    for (const Slot &s : old) {
        if (s.row == 0)
            continue;
        size_t i = s.hash & mask;
        while (slots_[i].row != 0)
            i = (i + 1) & mask;
        slots_[i] = s;
        // Each row records its slot index, so every move must be written back for times() and
        // bytes() to find the slot.
        rows_[s.row - 1].slot = uint32_t(i);
    }
}

void TagTable::clear()
{
    slots_ = {};
    rows_ = {};
    keys_ = {};
}

} // namespace tagpages
