#pragma once
// The plug-in state document: root element "MYPLUGINSETTINGS" with the
// processor settings, the engine section "KQV2" (parameters, option flags,
// the raw pattern-parameter, pattern and automation blocks, the kits of all
// 128 patterns and the pattern names) and the two MIDI maps. The reader also
// takes the older per-pattern elements, the single kit element and the old
// controller map, which the writer no longer makes.

#include "processor/state/PluginStateData.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace kqv {

// The document of `state`, in the stored order: root attributes, then
// "KQV2" (only when state.hasEngineSection), "MidiCCMap" and "MidiKeyMap".
// A tempo or parameter value out of range is written as the reader would
// take it.
std::unique_ptr<juce::XmlElement> writeStateDocument(const PluginStateData& state);

// Reads a document into `state`. False, with `state` unchanged, when the
// root is not "MYPLUGINSETTINGS". Otherwise every root setting is taken from
// the document or its default (uiWidth and uiHeight keep what `state` held),
// and the engine section, kits, names and maps are filled where the document
// has them. A missing counted parameter value takes parameterDefaults[i]
// (at least kStateParameterCount entries; missing values are 0 without it),
// a missing uncounted one (166 and beyond) 0. Every
// value is held to its range; blocks of the wrong size, over-long kit paths,
// names and folders are left out.
bool readStateDocument(const juce::XmlElement& root, const float* parameterDefaults, PluginStateData& state);

// The framework's reading of an integer attribute (leading white space, an
// optional minus sign, the digits up to the first other character; 0 when
// there are none), saturated to the int range; `fallback` when missing.
int readIntAttribute(const juce::XmlElement& element, juce::StringRef name, int fallback);

} // namespace kqv
