#pragma once
// Turns a factory patch into the program's own records and writes them with
// the program's own patch save, so the files are exactly what "Save Patch"
// writes from a pattern holding that sound, except that the pattern file's
// header also tells the shuffle switch (on for every patch with a shuffle
// amount), which the program's own saves leave out.

#include "FactoryPatch.h"

#include "params/AutomationTable.h"
#include "patterns/KitFile.h"
#include "patterns/Pattern.h"

#include <string>

namespace kqvpatch {

// What one patch puts into a pattern: its record, the values of host
// parameters 0..165, its kit paths and its automation points (on pattern 0).
struct PatchRecords {
    kqv::Pattern pattern;
    float parameters[kqv::kEngineParameterCount] = {};
    char kitPaths[kqv::kPartCount][kqv::kKitPathSize] = {};
    kqv::AutomationTable automation;
};

// The faults of a description, one per line; empty when it is sound: step
// strings of one length (1..32) with known characters, each row once, no
// open and closed hat on one step, every part with hits on a model that
// plays it (a sample file for the sampler), settings and automation inside
// their parameters' ranges.
std::string checkFactoryPatch(const FactoryPatch& patch);

// The records of a sound description (check it first).
void buildPatchRecords(const FactoryPatch& patch, PatchRecords& records);

// Writes the patch's four files into `folder` under its name. False with a
// reason in `error` when the description is faulty or a file cannot be
// written.
bool writeFactoryPatch(const FactoryPatch& patch, const std::string& folder, std::string& error);

} // namespace kqvpatch
