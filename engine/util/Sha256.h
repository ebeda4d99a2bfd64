#pragma once
// SHA-256 (FIPS 180-4) of bytes in memory: the strong digest by which a
// save's journal knows every file of its set. The engine links no framework
// and no crypto library, so it has its own; it is used only on small files
// (a set's files are at most a few hundred KiB), never on the audio thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kqv {

using Sha256Digest = std::array<uint8_t, 32>;

Sha256Digest sha256(const void* data, size_t size);
inline Sha256Digest sha256(const std::string& bytes)
{
    return sha256(bytes.data(), bytes.size());
}

// The digest as 64 lower-case hex digits.
std::string hexOf(const Sha256Digest& digest);

} // namespace kqv
