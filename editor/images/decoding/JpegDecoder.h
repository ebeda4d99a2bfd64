#pragma once
// JPEG pictures from untrusted files, through libjpeg with an error handler
// that leaves the decoder (longjmp) at its first error or warning and then
// frees it, so that a damaged file gives no picture and nothing is written
// after the error. (The framework's JPEG reader returns from libjpeg's error
// handler, so libjpeg goes on after a fatal error and writes past its
// records.) Baseline and progressive files in grey, YCbCr or RGB are read;
// CMYK files and 12-bit files are refused as damaged; files of more than
// kMaxJpegScans scans, and files cut off before their end-of-image marker,
// are refused before any scan is decoded. Comment and application segments
// are stepped over unread.

#include "editor/images/decoding/ImageDecoding.h"

namespace kqv {

class DecodeDeadline;

// Each scan may take the decoder over the whole picture again; common
// encoders write at most a dozen.
constexpr int kMaxJpegScans = 64;

// True when the bytes start with a JPEG start-of-image marker.
bool hasJpegSignature(const uint8_t* data, size_t size);

// Decodes into the target; on any failure what the target holds is not a
// picture. Every loop of the decode tells the deadline its work and stops
// once it passed (libjpeg's reading of the bytes, its rows of blocks and
// rows of pixels among them).
ImageDecodeResult decodeJpeg(const uint8_t* data, size_t size, const ImageLimits& limits,
                             const PixelTargetFor& targetFor, DecodeDeadline& deadline);

} // namespace kqv
