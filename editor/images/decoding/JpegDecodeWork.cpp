#include "editor/images/decoding/JpegDecodeWork.h"

namespace kqv {
namespace {

// Weights in sixteenths of a unit (a unit is what a pixel of an 8-bit RGBA
// PNG takes, some 50 ns), by scan kind: sequential, DC first, DC refining,
// AC first, AC refining.
struct ScanWeights {
    DecodeWork perBlock[kJpegScanKinds];
    DecodeWork perByte[kJpegScanKinds];
};

// Huffman coding: a block of a scan takes a quarter of a unit, of a DC
// refining scan half a unit, of an AC refining scan a unit and a half (it
// goes through the band's earlier coefficients for their correction bits,
// in a block of all-zero coefficients too); a byte an eighth of a unit in
// a sequential scan, three quarters in a first progressive one, a unit and
// a quarter in a refining one (decoded bit by bit).
constexpr ScanWeights kHuffman = {{4, 4, 8, 4, 24}, {2, 12, 20, 12, 20}};
// Arithmetic coding: a block of an AC scan takes two units, of an AC
// refining scan six (a decision for each earlier coefficient of the band,
// which costs next to no bytes once the coder has adapted to it); a byte
// three units, four in a progressive scan.
constexpr ScanWeights kArithmetic = {{8, 4, 8, 32, 96}, {48, 64, 64, 64, 64}};

constexpr DecodeWork kPerFrameBlock = 8;      // turned into pixels (inverse DCT)
constexpr DecodeWork kPerBufferedBlock = 384; // its coefficients kept, in memory first touched
constexpr DecodeWork kPerPixel = 1;           // converted into RGBA
constexpr DecodeWork kPerUpsampledPixel = 1;  // of one component

} // namespace

DecodeWork jpegDecodeWork(const JpegMarkers& markers)
{
    const ScanWeights& weights = markers.arithmetic ? kArithmetic : kHuffman;
    DecodeWork sixteenths = DecodeWork(markers.width) * markers.height * kPerPixel
                            + markers.upsampledPixels * kPerUpsampledPixel + markers.frameBlocks * kPerFrameBlock;
    if (markers.buffered)
        sixteenths += markers.frameBlocks * kPerBufferedBlock;
    for (int kind = 0; kind < kJpegScanKinds; ++kind)
        sixteenths += markers.blocks[kind] * weights.perBlock[kind] + markers.bytes[kind] * weights.perByte[kind];
    return (sixteenths + 15) / 16;
}

} // namespace kqv
