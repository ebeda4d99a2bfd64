#pragma once
// The twelve integer tables of the 606 metal source. They are generated data
// of static storage (kqvtables::Metal606Table0 to 11), so the set only holds
// views: nobody allocates or frees them, and a voice pointed at them can read
// them for the life of the process. Tables 3 to 8 are the ones played.

#include <cstdint>

namespace kqv {

class Metal606;

struct IntTableView {
    const int32_t* values = nullptr;
    int32_t length = 0;
};

class Metal606TableSet {
public:
    static constexpr int kTableCount = 12;
    static constexpr int kFirstPlayedTable = 3;

    Metal606TableSet();

    int count() const { return kTableCount; }
    // The table of that index; an empty view outside 0 to 11.
    IntTableView table(int index) const;

    // Points the voice's slots 0 to 5 at tables 3 to 8.
    void attachTo(Metal606& voice) const;

private:
    IntTableView tables[kTableCount];
};

} // namespace kqv
