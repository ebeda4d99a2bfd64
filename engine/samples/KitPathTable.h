#pragma once
// The kit sample paths of every pattern: for each of the 128 patterns, the
// path of the sample each of the 11 parts plays from its kit (UTF-8, at most
// 255 bytes, terminated; empty for an empty slot).
//
// The audio thread never reads them. The editor, sample loads, patch and kit
// files and the host's state calls (which a host may make from any thread)
// read and write them, each under this table's own lock, which guards the
// paths and nothing else: a reader never sees a path half written, and
// copying them never keeps the audio thread waiting. Every access is a short
// copy; no file is read and nothing waits while the lock is held.

#include "patterns/KitFile.h"
#include "patterns/PartId.h"

#include <cstddef>
#include <mutex>
#include <string>

namespace kqv {

constexpr int kKitPatternCount = 128;

using KitPathRow = char[kPartCount][kKitPathSize];

class KitPathTable {
public:
    KitPathTable();
    KitPathTable(const KitPathTable&) = delete;
    KitPathTable& operator=(const KitPathTable&) = delete;

    // Pattern `pattern`'s row into `out` (the pattern held to 0..127).
    void copyRow(int pattern, KitPathRow& out) const;
    // `row` becomes pattern `pattern`'s row; each path is kept terminated.
    void setRow(int pattern, const KitPathRow& row);
    // One path: the first `length` bytes of `path` (at most 255; a longer
    // one is refused and the slot left as it was). False when refused.
    bool setPath(int pattern, int part, const char* path, size_t length);
    bool setPath(int pattern, int part, const char* path);
    bool hasPath(int pattern, int part) const;
    // A copy of one path; "" for a part out of range.
    std::string path(int pattern, int part) const;

    // Every row at once, under one hold of the lock: `f` gets the 128 rows
    // and must only copy.
    template <typename F>
    void readAll(F&& f) const
    {
        const std::lock_guard<std::mutex> guard(lock);
        f(static_cast<const KitPathRow*>(rows));
    }
    template <typename F>
    void writeAll(F&& f)
    {
        const std::lock_guard<std::mutex> guard(lock);
        f(static_cast<KitPathRow*>(rows));
    }

private:
    mutable std::mutex lock;
    KitPathRow rows[kKitPatternCount];
};

} // namespace kqv
