#include "editor/images/decoding/JpegDecodeWork.h"

namespace kqv {
namespace {

// Weights in 32nds of a unit (a unit is what a pixel of an 8-bit RGBA PNG
// takes), by scan kind: sequential, DC first, DC refining, AC first, AC
// refining.
struct ScanWeights {
    DecodeWork perBlock[kJpegScanKinds];
    DecodeWork perByte[kJpegScanKinds];
};

// Huffman coding: a block of a scan takes a quarter of a unit, of a DC
// refining scan half a unit, of an AC refining scan three quarters (it
// goes through the band's earlier coefficients for their correction bits,
// in a block of all-zero coefficients too); a byte a quarter of a unit in
// a sequential scan, three quarters in a first progressive one, a unit and
// a quarter in a refining one (decoded bit by bit).
constexpr ScanWeights kHuffman = {{8, 8, 16, 8, 24}, {8, 24, 40, 24, 40}};
// Arithmetic coding: a block of an AC scan takes two units, of an AC
// refining scan six (a decision for each earlier coefficient of the band,
// which costs next to no bytes once the coder has adapted to it); a byte
// three units, four in a progressive scan.
constexpr ScanWeights kArithmetic = {{16, 8, 16, 64, 192}, {96, 128, 128, 128, 128}};

// The weights above in a picture's work: the parts of a Huffman-coded
// picture take some 2/5 of what their 32nds say against a pixel of an
// 8-bit PNG, those of an arithmetic-coded one some 3/5 (measured together
// by kqv_decode_work_bench, so that a unit costs about the same on every
// path; the pages of the pixels are counted apart, targetPagesWork).
struct Share {
    DecodeWork numerator, denominator;
};
constexpr Share kHuffmanShare = {2, 5};
constexpr Share kArithmeticShare = {3, 5};

constexpr DecodeWork kPerRow = 64;            // read in a call of its own, a progress call too
constexpr DecodeWork kPerFrameBlock = 16;     // turned into pixels (inverse DCT)
constexpr DecodeWork kPerBufferedBlock = 512; // its coefficients kept, in memory first touched
constexpr DecodeWork kPerPixel = 1;           // converted into RGBA
constexpr DecodeWork kPerUpsampledPixel = 1;  // of one component

} // namespace

JpegWork jpegDecodeWork(const JpegMarkers& markers)
{
    const ScanWeights& weights = markers.arithmetic ? kArithmetic : kHuffman;
    DecodeWork input = markers.buffered ? markers.frameBlocks * kPerBufferedBlock : 0;
    for (int kind = 0; kind < kJpegScanKinds; ++kind)
        input += markers.blocks[kind] * weights.perBlock[kind] + markers.bytes[kind] * weights.perByte[kind];
    const DecodeWork output = DecodeWork(markers.width) * markers.height * kPerPixel
                              + DecodeWork(markers.height) * kPerRow + markers.upsampledPixels * kPerUpsampledPixel
                              + markers.frameBlocks * kPerFrameBlock;
    const Share& share = markers.arithmetic ? kArithmeticShare : kHuffmanShare;
    const auto units = [&share](DecodeWork parts) { return (parts * share.numerator / share.denominator + 31) / 32; };
    return {units(input), units(output) + targetPagesWork(markers.width, markers.height)};
}

} // namespace kqv
