// Stand-in for libFuzzer where the compiler has none: feeds the target its
// corpus, then seeded random mutations of it, for a bounded time.
//   <program> [--seconds N] [--seed S] [corpus folder or file ...]

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Defined by whichever fuzz target is linked with this driver.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Input = std::vector<uint8_t>;

// Reads the whole file as bytes. A file that cannot be read adds an empty input.
void addFile(std::vector<Input>& corpus, const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    corpus.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Copies the source and applies 1 to 8 edits, each of one of seven kinds at a position drawn anew.
// The result is capped at 1 MiB.
Input mutate(const Input& source, const std::vector<Input>& corpus, std::mt19937& random)
{
    Input x = source;
    const int edits = 1 + int(random() % 8);
    for (int e = 0; e < edits; ++e) {
        const unsigned kind = random() % 7;
        // For an empty input the position is 0, and the kinds that need an existing byte do
        // nothing.
        const size_t at = x.empty() ? 0 : random() % x.size();
        switch (kind) {
        case 0: if (!x.empty()) x[at] = uint8_t(random()); break;
        case 1: if (!x.empty()) x[at] ^= uint8_t(1u << (random() % 8)); break;
        case 2: x.insert(x.begin() + long(at), uint8_t(random())); break;
        case 3: if (!x.empty()) x.erase(x.begin() + long(at)); break;
        // Keeps only the bytes before `at`. On a one-byte input this empties it.
        case 4: x.resize(at); break; // truncate
        case 5: { // interesting 32-bit values, either byte order
            static const uint32_t values[] = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF,
                                              0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu, 1024, 1025, 4096};
            const uint32_t v = values[random() % (sizeof values / sizeof values[0])];
            // Writes only the bytes that fit before the end. The byte order is drawn per byte, so
            // one value may be written in a mix of both orders.
            for (int b = 0; b < 4 && at + size_t(b) < x.size(); ++b)
                x[at + size_t(b)] = uint8_t((random() & 1) ? v >> (8 * b) : v >> (8 * (3 - b)));
            break;
        }
        // The corpus is never empty here, because main always adds an empty input.
        case 6: { // splice a piece of another input
            const Input& other = corpus[random() % corpus.size()];
            if (!other.empty()) {
                const size_t from = random() % other.size();
                const size_t n = std::min<size_t>(other.size() - from, 1 + random() % 64);
                x.insert(x.begin() + long(std::min(at, x.size())), other.begin() + long(from),
                         other.begin() + long(from + n));
            }
            break;
        }
        }
    }
    if (x.size() > (1u << 20))
        x.resize(1u << 20);
    return x;
}

} // namespace

// Unknown arguments and paths that are neither folder nor file are ignored.
int main(int argc, char** argv)
{
    double seconds = 10.0;
    unsigned seed = 1;
    std::vector<Input> corpus;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            seed = unsigned(std::strtoul(argv[++i], nullptr, 10));
        else if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file())
                    addFile(corpus, entry.path());
        } else if (std::filesystem::is_regular_file(arg))
            addFile(corpus, arg);
    }
    // The empty input guarantees a non-empty corpus for the modulo picks, and the target also runs
    // on zero bytes.
    corpus.emplace_back();
    for (const Input& x : corpus)
        LLVMFuzzerTestOneInput(x.data(), x.size());

    // A given seed gives the same sequence of mutations, but how many run depends on the time
    // limit.
    std::mt19937 random(seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        const Input x = mutate(corpus[random() % corpus.size()], corpus, random);
        LLVMFuzzerTestOneInput(x.data(), x.size());
        ++runs;
    }
    std::printf("mutation driver: %ld runs over %zu corpus inputs\n", runs, corpus.size());
    return 0;
}
