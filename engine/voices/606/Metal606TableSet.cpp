/*
 * Holds views of twelve generated integer tables and hands six of them to a Metal606 voice. The
 * constructor fills the views in index order and table() bounds-checks a lookup. attachTo points
 * voice slots 0 to 5 at consecutive tables starting at kFirstPlayedTable, and setTable rewinds
 * each of those slots to position 0.
 */
#include "voices/606/Metal606TableSet.h"

#include "GeneratedTables.h"
#include "voices/606/Metal606.h"

namespace kqv {

Metal606TableSet::Metal606TableSet()
    : tables{
          {kqvtables::Metal606Table0, kqvtables::Metal606Table0Length},
          {kqvtables::Metal606Table1, kqvtables::Metal606Table1Length},
          {kqvtables::Metal606Table2, kqvtables::Metal606Table2Length},
          {kqvtables::Metal606Table3, kqvtables::Metal606Table3Length},
          {kqvtables::Metal606Table4, kqvtables::Metal606Table4Length},
          {kqvtables::Metal606Table5, kqvtables::Metal606Table5Length},
          {kqvtables::Metal606Table6, kqvtables::Metal606Table6Length},
          {kqvtables::Metal606Table7, kqvtables::Metal606Table7Length},
          {kqvtables::Metal606Table8, kqvtables::Metal606Table8Length},
          {kqvtables::Metal606Table9, kqvtables::Metal606Table9Length},
          {kqvtables::Metal606Table10, kqvtables::Metal606Table10Length},
          {kqvtables::Metal606Table11, kqvtables::Metal606Table11Length},
      }
{
}

IntTableView Metal606TableSet::table(int index) const
{
    // Returns a view with a null pointer and length 0, which setTable accepts as a silent slot.
    if (index < 0 || index >= kTableCount)
        return {};
    return tables[index];
}

void Metal606TableSet::attachTo(Metal606& voice) const
{
    for (int slot = 0; slot < Metal606::kSlotCount; ++slot) {
        // With kFirstPlayedTable at 3 and six slots, this reads indices 3 to 8, which lie inside
        // the twelve views.
        const IntTableView& t = tables[kFirstPlayedTable + slot];
        voice.setTable(slot, t.values, t.length);
    }
}

} // namespace kqv
