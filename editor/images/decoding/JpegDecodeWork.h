#pragma once
// The work of decoding a JPEG file (kqv::DecodeWork), from what its markers
// show before anything is decoded (JpegMarkers.h): what each part of the
// decoder does, weighed by its measured time (kqv_decode_work_bench):
//   - each scan decodes every block of its components, whatever its bytes:
//     a block of a scan costs by the scan's kind and coding, and so does
//     each byte of its entropy-coded data (a byte of progressive refinement
//     is decoded bit by bit; arithmetic decoding is slowest a byte);
//   - a picture that the decoder keeps whole (progressive, or scans of
//     fewer components than the frame) costs its coefficient memory, 128
//     bytes a block, fresh for each picture;
//   - every block is turned into pixels once, and every pixel is converted
//     into RGBA, and upsampled for each component of less than the frame's
//     largest sampling; every row is read in a call of its own, and the
//     pages of the pixels are first touched.
// The work comes in two parts: taking in the scans (their blocks and bytes,
// and the coefficients kept) and giving the rows of pixels (the rest); a
// picture of one scan does both as its rows are read.

#include "editor/images/decoding/ImageDecoding.h"
#include "editor/images/decoding/JpegMarkers.h"

namespace kqv {

struct JpegWork {
    DecodeWork input = 0;
    DecodeWork output = 0;
    DecodeWork total() const { return input + output; }
};

JpegWork jpegDecodeWork(const JpegMarkers& markers);

} // namespace kqv
