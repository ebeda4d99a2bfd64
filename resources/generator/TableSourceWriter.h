#pragma once
// Writes the registered tables as one C++ source and its header. The header
// declares, for each table, `extern const T name[]` and `constexpr int
// nameLength`; the engine includes "GeneratedTables.h".

#include "AssetRegistry.h"

#include <string>
#include <vector>

namespace kqvgen {

std::string tableHeaderText(const std::vector<TableAsset>& tables);
std::string tableSourceText(const std::vector<TableAsset>& tables);

} // namespace kqvgen
