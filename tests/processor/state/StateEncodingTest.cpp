// The state chunk's own writers give exactly the framework's bytes: the
// memory-block text of the raw engine blocks, and the wrapped single-line
// XML of the whole document, including every kind of character a path or a
// pattern name may hold.

#include "processor/state/RawStateBlock.h"
#include "processor/state/StateChunk.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <random>
#include <vector>

namespace {

std::vector<uint8_t> randomBytes(size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes)
        b = uint8_t(random());
    return bytes;
}

TEST(StateEncoding, RawBlocksAreTheFrameworksMemoryBlockText)
{
    for (size_t size : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(4), size_t(5), size_t(6), size_t(7),
                        size_t(454), size_t(32776), size_t(58112), size_t(131072)}) {
        const std::vector<uint8_t> bytes = randomBytes(size, unsigned(size) + 1);
        const juce::MemoryBlock block(bytes.data(), size);
        const juce::String text = kqv::encodeRawStateBlock(bytes.data(), size);
        ASSERT_EQ(text, block.toBase64Encoding()) << size;

        std::vector<uint8_t> decoded(size + 1, 0xAA);
        ASSERT_TRUE(kqv::decodeRawStateBlock(text, decoded.data(), size)) << size;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), decoded.begin())) << size;
        EXPECT_EQ(decoded[size], 0xAA) << "nothing is written beyond the block";
    }
}

TEST(StateEncoding, StrayBitsOfTheLastCharacterAreDroppedAsTheFrameworkDropsThem)
{
    // Two bytes take three characters, whose last carries two bits more
    // than the bytes hold ('+' sets all six).
    for (const char* text : {"2.AB+", "2.zz+", "1.+T", "5.+++++++"}) {
        juce::MemoryBlock framework;
        ASSERT_TRUE(framework.fromBase64Encoding(text));
        std::vector<uint8_t> decoded(framework.getSize());
        ASSERT_TRUE(kqv::decodeRawStateBlock(text, decoded.data(), decoded.size())) << text;
        EXPECT_EQ(std::memcmp(decoded.data(), framework.getData(), decoded.size()), 0) << text;
    }
}

// A document with every character below U+0400, characters beyond the
// basic plane, line breaks in text and attributes, empty and nested
// elements.
std::unique_ptr<juce::XmlElement> documentOfEveryCharacter()
{
    juce::String all;
    for (juce::juce_wchar c = 1; c < 0x400; ++c)
        all += juce::String::charToString(c);
    all += juce::String::fromUTF8("\xf0\x9f\xa5\x81 K\xc3\xbc" "che \xe2\x82\xac");

    auto root = std::make_unique<juce::XmlElement>("ROOT");
    root->setAttribute("every", all);
    root->setAttribute("number", 0.1 + 0.2);
    root->setAttribute("empty", juce::String());
    auto* child = root->createNewChildElement("CHILD");
    child->setAttribute("path", "C:\\old\\hat & \"ride\" <1>.wav");
    child->addTextElement("line one\nline two\r\n" + all);
    child->createNewChildElement("EMPTY");
    root->createNewChildElement("AFTER")->createNewChildElement("DEEPER")->setAttribute("x", 1);
    return root;
}

TEST(StateEncoding, ChunksAreTheFrameworksWrappedXmlByteForByte)
{
    const auto document = documentOfEveryCharacter();
    juce::MemoryBlock framework, ours;
    juce::AudioProcessor::copyXmlToBinary(*document, framework);
    kqv::writeStateChunk(*document, ours);
    EXPECT_EQ(ours.getSize(), framework.getSize());
    EXPECT_TRUE(ours == framework);

    // Writing into a block that held something else leaves only the chunk.
    juce::MemoryBlock reused(1 << 20, true);
    kqv::writeStateChunk(*document, reused);
    EXPECT_TRUE(reused == framework);
}

} // namespace
