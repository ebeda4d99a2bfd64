// Skin memory benchmark: the peak memory (peak resident set) of opening the
// editor on a skin that names one large picture under many spellings, as a
// skin shared by someone else may: "./Coal-Medium/big.png",
// "././Coal-Medium/big.png", ... Prints
//
//   peak before   the process's peak resident set once the processor exists
//   peak after    the same once the editor is open and has drawn itself once
//   growth        the difference: what the skin's images cost
//
//   kqv_skin_memory_bench [spellings (120)] [picture side (4096)]
//
// The picture is written before the measurement starts and the peak is
// reset then (/proc/self/clear_refs), so its own pixels do not count.

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/DataFolder.h"

#include "util/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// VmHWM of /proc/self/status in bytes; 0 where there is none.
long long peakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atoll(line.c_str() + 6) * 1024;
    return 0;
}

// Sets the peak back to the present resident set; false where the system
// cannot.
bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear.flush());
}

void writePicture(const juce::File& file, int side)
{
    file.getParentDirectory().createDirectory();
    juce::Image picture(juce::Image::ARGB, side, side, true);
    picture.clear(picture.getBounds(), juce::Colours::darkorange);
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(picture, out);
}

juce::String skinText(int spellings)
{
    juce::String text = "BACKGROUND \"Coal-Medium/bg.png\", 0,0,760,897\n";
    for (int i = 0; i < spellings; ++i) {
        juce::String name;
        for (int dots = 0; dots <= i; ++dots)
            name << (dots % 2 == 0 ? "./" : ".\\");
        name << "Coal-Medium/big.png";
        text << "BIG" << i << " \"" << name << "\", " << (i % 16) * 40 << "," << (i / 16) * 40 << ",40,40,0\n";
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    const int spellings = argc > 1 ? std::atoi(argv[1]) : 120;
    const int side = argc > 2 ? std::atoi(argv[2]) : 4096;
    if (spellings < 1 || side < 1) {
        std::fprintf(stderr, "usage: kqv_skin_memory_bench [spellings] [picture side]\n");
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    kqv::setTraceSink({});

    const juce::File data = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                .getNonexistentChildFile("kqv-skin-memory-bench", "");
    data.createDirectory();
    writePicture(data.getChildFile("Coal-Medium/big.png"), side);
    writePicture(data.getChildFile("Coal-Medium/bg.png"), 1);
    data.getChildFile("Hostile.skn").replaceWithText(skinText(spellings));
    data.getChildFile("Gui.ini").replaceWithText("Skin = \"Hostile.skn\"\n");
    ::setenv(kqv::kInstallPathVariable, data.getFullPathName().toRawUTF8(), 1);

    {
        PluginProcessor processor;
        const bool reset = resetPeak();
        const long long before = peakResidentBytes();
        {
            PluginEditor editor(processor);
            editor.stopTimer();
            editor.createComponentSnapshot(editor.getLocalBounds()); // the first repaint
            const long long after = peakResidentBytes();
            const double mib = 1024.0 * 1024.0;
            std::printf("skin memory benchmark: %d spellings of one %d x %d PNG (%lld bytes on disk)%s\n", spellings,
                        side, side, (long long)data.getChildFile("Coal-Medium/big.png").getSize(),
                        reset ? "" : " (peak not reset: includes writing the picture)");
            std::printf("  peak before: %9.1f MiB\n", double(before) / mib);
            std::printf("  peak after:  %9.1f MiB\n", double(after) / mib);
            std::printf("  growth:      %9.1f MiB\n", double(after - before) / mib);
            std::printf("  panel:       %d x %d\n", editor.getWidth(), editor.getHeight());
        }
    }
    data.deleteRecursively();
    return 0;
}
