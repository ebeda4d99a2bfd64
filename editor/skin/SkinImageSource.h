#pragma once
// Where a skin's images come from: the file below the data folder, else
// the built-in copy of the default skin's image of that name. Every image is
// decoded by the checked reader (editor/images/CheckedImage.h): PNG or JPEG,
// stopped at the first error; other formats, damaged files and images beyond
// the size limits give an empty image.
//
// Names are cleaned first (kqv::skinPathParts): '/' and '\' separate
// folders, "." parts are dropped and a ".." part refuses the name, as does
// a name longer than kqv::kMaxSkinWordLength bytes or one of no file name.
// Files are read only through kqv::FileBelowFolder
// (util/filesafety/FileBelowFolder.h): regular files whose real path lies
// below the data folder's, at most kMaxSkinImageFileBytes each; a FIFO or
// device is refused before it is opened, a link out of the data folder
// before it is read. They are looked up by the load's kqv::FolderTree: one
// descriptor of the data folder, each folder below opened once, the links
// and folders walked bounded.
//
// One source serves one skin load, and bounds its work:
//   - each file is decoded at most once, however it is named (links,
//     folder links, "." parts): decodes are kept by the file's identity,
//     pictures that could not be decoded too;
//   - a picture charges width x height x 4 bytes of pixels, and the work of
//     decoding it (kqv::DecodeWork), against the budgets (SkinImageBudgets)
//     as soon as its size is accepted, before it is decoded, so damaged
//     pictures cost what they would have;
//   - the files read add up to at most the budget's bytes.
// Past a budget, images are empty. The work budget bounds what a skin keeps
// the editor from opening its window: some 1 s of decoding, however many
// large pictures it names and whatever decoder path they take (the work is
// charged by what each path does: per block of each JPEG scan, however few
// its bytes; see kqv::DecodeWork). Behind it, the skin's pictures decode
// under a deadline (kqv::DecodeDeadline) that no file can talk its way
// past: kSkinDecodingTime of the decoding thread's processor time, and of
// time passed, measured while they decode. A picture still decoding when it
// passes is refused ("over the skin's decoding time", as one over the work
// budget), and so is every later picture, undecoded. The program's own
// built-in pictures, a fallback for names the data folder does not give,
// are decoded whatever time is left (their time is measured, not bounded).

#include "editor/images/CheckedImage.h"

#include "util/filesafety/FileBelowFolder.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// What one skin load may spend on its pictures.
struct SkinImageBudgets {
    // Bytes of pixels decoded (the default skin needs 3.3 MiB).
    size_t pixelBytes = size_t(256) << 20;
    // Bytes of picture files read (the default skin's are 0.26 MiB): a
    // second or less from a disk.
    size_t fileBytes = size_t(64) << 20;
    // Work of decoding (kqv::DecodeWork): some 1 s of decoding on any path,
    // what one 4096 x 4096 8-bit PNG takes, or every picture of a skin drawn
    // at four times the default skin's size. The default skin needs 0.9 M;
    // a 4096 x 4096 JPEG of 44 progressive scans is refused, however few
    // its bytes.
    kqv::DecodeWork work = kqv::DecodeWork(20) << 20;
};

class SkinImageSource {
public:
    // The pictures of a load below the data folder that `dataFolder` holds.
    explicit SkinImageSource(kqv::FolderTree& dataFolder, const SkinImageBudgets& budgets = {})
        : dataFolder(dataFolder), budgets(budgets)
    {
    }
    // The same in a load of its own.
    explicit SkinImageSource(const juce::File& dataFolder, const SkinImageBudgets& budgets = {})
        : ownFolder(std::make_unique<kqv::FolderTree>(dataFolder.getFullPathName().toStdString())),
          dataFolder(*ownFolder), budgets(budgets)
    {
    }

    static constexpr size_t kMaxSkinPixelBytes = SkinImageBudgets{}.pixelBytes;
    static constexpr size_t kMaxSkinFileBytes = SkinImageBudgets{}.fileBytes;
    static constexpr kqv::DecodeWork kMaxSkinDecodeWork = SkinImageBudgets{}.work;
    // The decoding time of one skin load: 2 s of processor time, 2.5 s
    // passed. The program's own skin decodes in some 35 ms; a skin charged
    // the whole work budget, whatever its pictures, takes 1.4 to 1.9 s on
    // the machines measured (70 to 90 ns a unit, kqv_decode_work_bench), so
    // that there only pictures that cost more than their charge are stopped,
    // and a skin's window opens at most some 2.3 s after the own skin's. A
    // machine of half that speed decodes some 12 M units' worth (a skin past
    // that is cut at the deadline, its first picture refused named), and one
    // that gives the editor less than four fifths of a core is held by the
    // 2.5 s cap, so that the window never waits much longer on any machine.
    static constexpr kqv::DecodeTime kSkinDecodingTime = {std::chrono::seconds(2), std::chrono::milliseconds(2500)};

    // The decoding time of every load from now on (for tests: a time of
    // zero stops the first picture at its first look at the clocks,
    // whatever the machine's speed, and refuses every later one).
    static void setDecodingTimeForTests(kqv::DecodeTime time = kSkinDecodingTime);

    // The image of a name as a skin line gives it; nameTooLong tells that
    // the name had more than the imageName's bytes (it is refused, as is a
    // name holding control bytes).
    juce::Image load(const std::string& imageName, bool nameTooLong = false);

    // Bytes of pixels charged so far: those of every picture whose size was
    // accepted, decoded or not.
    size_t chargedPixelBytes() const { return pixelBytes; }
    // Work charged so far, likewise.
    kqv::DecodeWork chargedWork() const { return work; }
    // Bytes of picture files read so far.
    size_t fileBytesRead() const { return fileBytes; }
    // The decoding time used so far, the built-in pictures' too.
    kqv::DecodeTime decodingTime() const;

    // The first image that was found but refused, and why, for the status
    // line: "Skin image refused: <name> (<why>)"; empty when there was none.
    // A refused file may still give the built-in image of its name.
    const juce::String& firstRefusal() const { return refusal; }

private:
    juce::Image fromDataFolder(const std::vector<std::string>& parts, const std::string& name);
    juce::Image fromBuiltIn(const std::vector<std::string>& parts, const std::string& name);
    juce::Image decode(const void* data, size_t size, const std::string& name, kqv::DecodeDeadline* within);
    void refuse(const std::string& name, const juce::String& why);
    static kqv::DecodeTime decodingTimeOfALoad();

    // Whether a picture of this size and work fits the budgets; charges it
    // when it does.
    bool charge(int width, int height, kqv::DecodeWork pictureWork, const std::string& name);

    std::unique_ptr<kqv::FolderTree> ownFolder;
    kqv::FolderTree& dataFolder;
    SkinImageBudgets budgets;
    size_t pixelBytes = 0;
    size_t fileBytes = 0;
    kqv::DecodeWork work = 0;
    kqv::DecodeDeadline deadline{decodingTimeOfALoad()};
    kqv::DecodeDeadline builtInTime = kqv::DecodeDeadline::timing();
    std::map<std::string, juce::Image> byName;           // cleaned names
    std::map<kqv::FileIdentity, juce::Image> byFile;     // files of the data folder
    std::map<const void*, juce::Image> byBuiltInPicture; // built-in pictures
    juce::String refusal;
};
