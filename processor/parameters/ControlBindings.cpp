/*
 * Defines the constant control table and two linear searches over it that match control names
 * exactly. findControlBinding stops at the first matching row. forEachControlBinding walks all 57
 * rows and reports every match. In the table as written every control name is distinct, so a name
 * matches at most one row. Every parameter index in it is between 0 and 82.
 */
#include "processor/parameters/ControlBindings.h"

namespace kqv {

// Lookups go by controlName, so row order (which does not follow parameter index) only decides
// which row wins if a name ever repeats.
const ControlBinding controlBindings[kControlBindingCount] = {
    {"VOLUMEKNOB", 33, "kMasterVolume"},
    {"ACLEVEL", 5, "kAClevel"},
    {"BDLEVEL", 6, "kBDlevel"},
    {"BDTONE", 7, "kBDtone"},
    {"BDDECAY", 8, "kBDdecay"},
    {"BDTUNING", 39, "kBDtune"},
    {"SDLEVEL", 9, "kSDlevel"},
    {"SDTONE", 10, "kSDtone"},
    {"SDSNAPPY", 11, "kSDsnappy"},
    {"SDTUNING", 40, "kSDtune"},
    {"LTLEVEL", 12, "kLTlevel"},
    {"LTTUNING", 13, "kLTtuning"},
    {"LTDECAY", 41, "kLTdecay"},
    {"MTLEVEL", 14, "kMTlevel"},
    {"MTTUNING", 15, "kMTtuning"},
    {"MTDECAY", 42, "kMTdecay"},
    {"HTLEVEL", 16, "kHTlevel"},
    {"HTTUNING", 17, "kHTtuning"},
    {"HTDECAY", 43, "kHTdecay"},
    {"RSLEVEL", 18, "kRSlevel"},
    {"CPLEVEL", 19, "kCPlevel"},
    {"CBLEVEL", 20, "kCBlevel"},
    {"CBTUNING", 21, "kCBtuning"},
    {"CYLEVEL", 22, "kCYlevel"},
    {"CYTONE", 23, "kCYtone"},
    {"CYDECAY", 24, "kCYdecay"},
    {"CYTUNING", 38, "kCYtuning"},
    {"OHLEVEL", 25, "kOHlevel"},
    {"OHDECAY", 26, "kOHdecay"},
    {"OHTUNING", 81, "kOHtuning"},
    {"CHLEVEL", 27, "kCHlevel"},
    {"CHDECAY", 44, "kCHdecay"},
    {"CHTUNING", 82, "kCHtuning"},
    {"PCFAMOUNT", 28, "kPCFamount"},
    {"PCFCUTOFF", 34, "kPCFcutoff"},
    {"PCFATTACK", 30, "kPCFattack"},
    {"PCFRESO", 35, "kPCFresonance"},
    {"PCFDECAY", 31, "kPCFdecay"},
    {"PCFMANGLE", 36, "kPCFmangle"},
    {"PCFSWITCH", 29, "kPCFenable"},
    {"PCFMODE", 32, "kPCFmode"},
    {"LTSWITCH", 0, "kLTSwitch"},
    {"MTSWITCH", 1, "kMTSwitch"},
    {"HTSWITCH", 2, "kHTSwitch"},
    {"RSSWITCH", 3, "kRSSwitch"},
    {"CPSWITCH", 4, "kCPSwitch"},
    // One output-select control per part, BD to CH, drives the part's mute.
    {"OUTPUTSELECT1", 70, "kBDmute"},
    {"OUTPUTSELECT2", 71, "kSDmute"},
    {"OUTPUTSELECT3", 72, "kLTmute"},
    {"OUTPUTSELECT4", 73, "kMTmute"},
    {"OUTPUTSELECT5", 74, "kHTmute"},
    {"OUTPUTSELECT6", 75, "kRSmute"},
    {"OUTPUTSELECT7", 76, "kCPmute"},
    {"OUTPUTSELECT8", 77, "kCBmute"},
    {"OUTPUTSELECT9", 78, "kCYmute"},
    {"OUTPUTSELECT10", 79, "kOHmute"},
    {"OUTPUTSELECT11", 80, "kCHmute"},
};

// Compares against at most 57 rows. The pointer returned points into the static table and stays
// valid for the life of the program.
const ControlBinding* findControlBinding(const juce::String& name)
{
    for (const auto& row : controlBindings)
        if (row.controlName == name)
            return &row;
    return nullptr;
}

int forEachControlBinding(const juce::String& name,
                          const std::function<void(const ControlBinding&)>& visit)
{
    // With the current table, whose names are all distinct, this ends as 0 or 1.
    int matches = 0;
    for (const auto& row : controlBindings)
        if (row.controlName == name) {
            ++matches;
            // An empty std::function is allowed: rows are still counted, so the call also works as
            // a plain match count.
            if (visit)
                visit(row);
        }
    return matches;
}

} // namespace kqv
