#pragma once
// PNG pictures from untrusted files, through libpng with an error handler
// that leaves the decoder (longjmp) at its first error, and refuses the
// picture at its first warning (the framework's PNG reader does not survive
// a damaged file on this platform: a cut-off PNG crashes it inside libpng's
// error path). libpng reads every byte, from the signature on, through the
// decoder's own read function, which tells the deadline. Picture data beyond
// what the rows need is refused before libpng unpacks it (PngDataBound.h),
// and libpng never sees the chunks that drawing does not need
// (PngDrawnChunks.h), so the work of a decode is bounded by the file's size
// and the picture's.

#include "editor/images/decoding/ImageDecoding.h"

namespace kqv {

class DecodeDeadline;

// True when the bytes start with the PNG signature.
bool hasPngSignature(const uint8_t* data, size_t size);

// Decodes into the target; on any failure what the target holds is not a
// picture. Every loop of the decode tells the deadline its work and stops
// once it passed (each of libpng's reads and rows among them).
ImageDecodeResult decodePng(const uint8_t* data, size_t size, const ImageLimits& limits,
                            const PixelTargetFor& targetFor, DecodeDeadline& deadline);

} // namespace kqv
