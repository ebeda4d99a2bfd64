/*
 * Loads the pictures of one skin load, charging each one against shared pixel, file-byte and
 * decoding-work budgets and keeping the first refusal. load cleans and checks the name, tries
 * fromDataFolder, then falls back to fromBuiltIn. Both paths end in decode, which hands charge to
 * the checked decoder as its size callback, so budgets are taken before pixels are allocated.
 * Results are cached by cleaned name, by file identity and by built-in data address, so repeats
 * are not decoded or charged again. Data-folder decodes run under the load's deadline; built-in
 * decodes only have their time measured, in builtInTime.
 */
#include "editor/skin/SkinImageSource.h"

#include "editor/images/decoding/CheckedImageDecoder.h"
#include "editor/skin/EmbeddedSkin.h"
#include "editor/skin/SkinRefusal.h"
#include "editor/skin/formats/SkinImageLimits.h"
#include "editor/skin/formats/SkinText.h"

#include <algorithm>
#include <atomic>

namespace {

// How the status line names a picture refused for the skin's decoding time,
// whether its charge was over the work budget or its decode passed the
// deadline.
constexpr const char* kOverDecodingTime = "over the skin's decoding time";

// The decoding time of a load (setDecodingTimeForTests), in nanoseconds.
std::atomic<long long> loadCpuNanoseconds{SkinImageSource::kSkinDecodingTime.cpu.count()};
// Each new SkinImageSource reads these once, when its deadline member is initialised, so a change
// affects only sources created after it.
std::atomic<long long> loadWallNanoseconds{SkinImageSource::kSkinDecodingTime.wall.count()};

juce::String mebibytes(size_t bytes)
{
    // Shifting by 20 rounds down to whole mebibytes: 256 << 20 bytes shows as "256 MiB", and 1.5
    // MiB as "1 MiB".
    return juce::String(juce::int64(bytes >> 20)) + " MiB";
}

// Left of a budget.
template <typename T>
T left(T budget, T used)
{
    // Clamping keeps an unsigned result from wrapping: budget 10 and used 12 give 0, not a huge
    // value.
    return budget - std::min(used, budget);
}

} // namespace

void SkinImageSource::setDecodingTimeForTests(kqv::DecodeTime time)
{
    loadCpuNanoseconds = time.cpu.count();
    loadWallNanoseconds = time.wall.count();
}

kqv::DecodeTime SkinImageSource::decodingTimeOfALoad()
{
    return {std::chrono::nanoseconds(loadCpuNanoseconds.load()), std::chrono::nanoseconds(loadWallNanoseconds.load())};
}

kqv::DecodeTime SkinImageSource::decodingTime() const
{
    // Sums both deadlines, so built-in pictures count toward the total even though only the data
    // folder's pictures are cut off.
    return deadline.used() + builtInTime.used();
}

void SkinImageSource::refuse(const std::string& name, const juce::String& why)
{
    // Keeps only the first refusal; later ones are dropped, so the status line names the earliest
    // in load order.
    if (refusal.isEmpty())
        refusal = skinRefusal("Skin image", name, why);
}

bool SkinImageSource::charge(int width, int height, kqv::DecodeWork pictureWork, const std::string& name)
{
    // The size_t products avoid int overflow: 4096 x 4096 gives 64 MiB.
    const size_t bytes = size_t(width) * size_t(height) * 4;
    // Pixels are checked before work, so a picture over both budgets is reported as over the pixel
    // budget. Neither total changes unless both checks pass.
    if (bytes > left(budgets.pixelBytes, pixelBytes)) {
        refuse(name, "over the skin's " + mebibytes(budgets.pixelBytes) + " of pixels");
        return false;
    }
    if (pictureWork > left(budgets.work, work)) {
        refuse(name, kOverDecodingTime);
        return false;
    }
    pixelBytes += bytes;
    work += pictureWork;
    return true;
}

// The pixels of a picture, and the work of decoding them, count against
// the budgets as soon as its size is accepted, before they are allocated; a
// picture that would pass a budget is refused. Its decode stops when the
// deadline passes, if there is one.
juce::Image SkinImageSource::decode(const void* data, size_t size, const std::string& name,
                                    kqv::DecodeDeadline* within)
{
    bool refusedByBudget = false;
    const auto allow = [&](int width, int height, kqv::DecodeWork pictureWork) {
        // Records whether charge refused, so the generic decode-failure message below is skipped
        // when charge has already given the reason.
        refusedByBudget = !charge(width, height, pictureWork, name);
        return !refusedByBudget;
    };
    const kqv::CheckedImage checked =
        kqv::decodeCheckedImage(data, size, {kqv::kMaxSkinImageSide, kqv::kMaxSkinImagePixels}, allow, within);
    // Running out of time is reported with the same wording as the work budget, and the image
    // decode returned is passed back either way.
    if (checked.result == kqv::ImageDecodeResult::overTime)
        refuse(name, kOverDecodingTime);
    else if (!checked.image.isValid() && !refusedByBudget)
        refuse(name, kqv::describeImageDecodeResult(checked.result));
    return checked.image;
}

juce::Image SkinImageSource::fromDataFolder(const std::vector<std::string>& parts, const std::string& name)
{
    kqv::FileBelowFolder file(dataFolder, parts);
    if (!file.isOpen()) {
        if (file.status() != kqv::FileBelowStatus::missing)
            refuse(name, kqv::describeFileBelowStatus(file.status()));
        return {};
    }
    const auto known = byFile.find(file.identity());
    if (known != byFile.end())
        return known->second;
    // The entry is created before reading, so a file that fails below stays cached as an empty
    // image and is not read or charged again under another name.
    juce::Image& image = byFile[file.identity()]; // stays empty unless decoded

    const size_t filesLeft = left(budgets.fileBytes, fileBytes);
    // Files larger than kMaxSkinImageFileBytes skip this refusal and are left to the capped read
    // below.
    if (file.size() <= kqv::kMaxSkinImageFileBytes && file.size() > filesLeft) {
        refuse(name, "over the skin's " + mebibytes(budgets.fileBytes) + " of picture files");
        return {};
    }
    std::string bytes;
    const auto status = file.readAll(std::min(kqv::kMaxSkinImageFileBytes, filesLeft), bytes);
    // The bytes read count against the file budget even when the read then fails.
    fileBytes += bytes.size();
    if (status != kqv::FileBelowStatus::opened) {
        refuse(name, kqv::describeFileBelowStatus(status));
        return {};
    }
    image = decode(bytes.data(), bytes.size(), name, &deadline);
    return image;
}

juce::Image SkinImageSource::fromBuiltIn(const std::vector<std::string>& parts, const std::string& name)
{
    const auto builtIn = kqv::findEmbeddedSkinFile(parts);
    if (!builtIn)
        return {};
    const auto known = byBuiltInPicture.find(builtIn.data);
    if (known != byBuiltInPicture.end())
        return known->second;
    // Keyed by the embedded data's address, so two names that resolve to the same built-in picture
    // decode it once.
    return byBuiltInPicture[builtIn.data] = decode(builtIn.data, builtIn.size, name, &builtInTime);
}

juce::Image SkinImageSource::load(const std::string& imageName, bool nameTooLong)
{
    if (nameTooLong) {
        refuse(imageName, "name over " + juce::String(int(kqv::kMaxSkinWordLength)) + " bytes");
        return {};
    }
    if (hasControlBytes(imageName)) {
        refuse(imageName, kControlBytesReason);
        return {};
    }
    const auto parts = kqv::skinPathParts(imageName);
    if (parts.empty()) {
        // An empty name gives an empty image silently; any other name that cleans to nothing is
        // refused with the reason.
        if (!imageName.empty())
            refuse(imageName, kqv::skinPathLeaves(imageName) ? "outside the data folder" : "no file name");
        return {};
    }
    std::string name;
    // Rejoins the cleaned parts with '/', so names that differ only in separators share one byName
    // entry.
    for (const auto& part : parts)
        name += (name.empty() ? "" : "/") + part;
    const auto known = byName.find(name);
    if (known != byName.end())
        return known->second;

    juce::Image image = fromDataFolder(parts, name);
    // The built-in copy is tried whenever the data folder gives no valid image, including after a
    // refusal there.
    if (!image.isValid())
        image = fromBuiltIn(parts, name);
    // Failures are cached too, so a name that gave nothing is not tried again.
    return byName[name] = image;
}
