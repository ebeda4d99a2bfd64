// Writes the seed pictures of the skin image fuzz target into a folder:
// small PNG and JPEG files of each kind the checked reader accepts (one with
// text chunks, which the reader leaves out, one of many chunks of picture
// data, an arithmetic-coded JPEG with fill bytes in its scan, a JPEG of a
// restart marker after every unit), and two it
// refuses before decoding them (surplus picture data, too many scans).
//
//   kqv_image_seeds <folder>

#include "editor/images/decoding/JpegDecoder.h"
#include "tests/editor/images/support/TestPictures.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kqv_image_seeds <folder>\n");
        return 2;
    }
    using namespace testpictures;
    JpegLayout arithmetic;
    arithmetic.width = arithmetic.height = 32;
    arithmetic.arithmetic = true;
    arithmetic.content = JpegContent::noise;
    JpegLayout restarts;
    restarts.width = 24;
    restarts.height = 16;
    restarts.restartInterval = 1;
    const struct {
        const char* name;
        Bytes bytes;
    } seeds[] = {
        {"small.png", png(12, 9)},
        {"grey16.png", png(7, 5, PngKind::grey16)},
        {"text-chunks.png", pngWithCompressedChunks(12, 9, "zTXt", 3, 4096, 'a')},
        {"baseline.jpg", jpeg(17, 9)},
        {"progressive.jpg", jpeg(17, 9, JpegKind::progressive)},
        {"grey.jpg", jpeg(9, 17, JpegKind::grey)},
        {"surplus.png", pngUnpackingTo(uint64_t(1) << 20)},
        {"many-scans.jpg", jpegOfScans(kqv::kMaxJpegScans + 1)},
        {"data-chunks.png", pngOfDataChunks(12, 9, 16, 7)},
        {"fill-bytes.jpg", withFillBytes(jpegOf(arithmetic), 3)},
        {"restarts.jpg", jpegOf(restarts)},
    };
    for (const auto& seed : seeds) {
        std::ofstream out(std::string(argv[1]) + "/" + seed.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()), std::streamsize(seed.bytes.size()));
        if (!out)
            return 1;
    }
    return 0;
}
