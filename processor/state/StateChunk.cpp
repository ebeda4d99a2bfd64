/*
 * Turns a state document into the binary block a host keeps, and turns such a block back into a
 * document. writeStateChunk reserves room from unescapedLength, then streams a header with a zero
 * length placeholder, the XML declaration, the element tree through appendElement and
 * appendEscaped, and a terminating zero; it patches the length only once the stream is closed.
 * parseStateChunk checks the header, caps the stated length at the bytes present and hands the
 * text to parseStateText. parseStateText cuts the text at its first NUL and passes it through
 * isAcceptableStateText before parsing.
 */
#include "processor/state/StateChunk.h"

#include "processor/state/StateTextCheck.h"

#include <cstring>

namespace kqv {
namespace {

constexpr juce::uint32 kWrappedXmlMagic = 0x21324356; // "VC2!"

// The ASCII characters that the framework's XML writer copies as they are;
// it writes every other character as an entity.
struct PlainXmlCharacters {
    // Indexed by ASCII code. Entries start false, so control characters and every unlisted
    // character are escaped.
    bool plain[128] = {};
    PlainXmlCharacters()
    {
        for (int c = 0; c < 128; ++c)
            plain[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // Quote, ampersand and angle brackets are absent here, so they reach the switch below and
        // get their named entities.
        for (const char* p = " .,;:-()_+=?!$#@[]/|*%~{}'\\"; *p != 0; ++p)
            plain[int(*p)] = true;
    }
    // Any byte of 128 or more, which includes every byte of a multi-byte UTF-8 sequence, is never
    // plain. Such a character is therefore decoded whole and written as a numeric entity.
    bool operator()(char c) const { return static_cast<unsigned char>(c) < 128 && plain[int(c)]; }
};

// The writer's text escaping (juce::XmlOutputFunctions::escapeIllegalXmlChars).
void appendEscaped(juce::MemoryOutputStream& out, const juce::String& text, bool escapeNewLines)
{
    static const PlainXmlCharacters isPlain;
    auto p = text.getCharPointer();
    for (;;) {
        // A run of plain characters goes out in one write.
        const char* runStart = p.getAddress();
        const char* runEnd = runStart;
        // plain[0] is false, so a run always stops at the string's terminating NUL.
        while (isPlain(*runEnd))
            ++runEnd;
        if (runEnd != runStart) {
            out.write(runStart, size_t(runEnd - runStart));
            // Move past the run so that getAndAdvance reads the first character that is not plain.
            p = juce::CharPointer_UTF8(const_cast<char*>(runEnd));
        }
        // Decodes one full code point; for example "é" becomes "&#233;" in the default case.
        const juce::juce_wchar c = p.getAndAdvance();
        if (c == 0)
            return;
        switch (c) {
        case '&': out << "&amp;"; break;
        case '"': out << "&quot;"; break;
        case '>': out << "&gt;"; break;
        case '<': out << "&lt;"; break;
        case '\n':
        case '\r':
            // Text elements keep raw line breaks. Attribute values pass true, so a '\n' in one
            // becomes "&#10;".
            if (!escapeNewLines) {
                out.writeByte(char(c));
                break;
            }
            [[fallthrough]];
        default:
            out << "&#" << int(c) << ';';
            break;
        }
    }
}

void appendUtf8(juce::MemoryOutputStream& out, const juce::String& text)
{
    out.write(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// The writer's single-line element form (juce::XmlElement::writeElementAsText).
void appendElement(juce::MemoryOutputStream& out, const juce::XmlElement& element)
{
    if (element.isTextElement()) {
        appendEscaped(out, element.getText(), false);
        return;
    }
    out.writeByte('<');
    appendUtf8(out, element.getTagName());
    const int attributeCount = element.getNumAttributes();
    for (int i = 0; i < attributeCount; ++i) {
        out.writeByte(' ');
        appendUtf8(out, element.getAttributeName(i));
        out.write("=\"", 2);
        appendEscaped(out, element.getAttributeValue(i), true);
        out.writeByte('"');
    }
    // An element without child elements is written self-closing.
    if (element.getFirstChildElement() == nullptr) {
        out.write("/>", 2);
        return;
    }
    out.writeByte('>');
    for (const juce::XmlElement* child = element.getFirstChildElement(); child != nullptr;
         child = child->getNextElement())
        appendElement(out, *child);
    out.write("</", 2);
    appendUtf8(out, element.getTagName());
    out.writeByte('>');
}

// The text's length before any escaping: what the chunk takes at least.
size_t unescapedLength(const juce::XmlElement& element)
{
    if (element.isTextElement())
        return element.getText().getNumBytesAsUTF8();
    // The 5 covers "<", ">", "</" and ">"; each attribute adds a space, "=" and two quotes. For
    // example, tag "A" with one attribute x="1" gives 2+5+1+1+4 = 13, the length of <A x="1"></A>.
    size_t length = 2 * element.getTagName().getNumBytesAsUTF8() + 5;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        length += element.getAttributeName(i).getNumBytesAsUTF8() + element.getAttributeValue(i).getNumBytesAsUTF8() + 4;
    for (const juce::XmlElement* child = element.getFirstChildElement(); child != nullptr;
         child = child->getNextElement())
        length += unescapedLength(*child);
    return length;
}

} // namespace

std::unique_ptr<juce::XmlElement> parseStateText(const char* text, size_t n)
{
    if (text == nullptr)
        return nullptr;
    // Anything after the first NUL is ignored.
    if (const void* nul = std::memchr(text, 0, n))
        n = size_t(static_cast<const char*>(nul) - text);
    if (!isAcceptableStateText(text, n))
        return nullptr;
    return juce::parseXML(juce::String::fromUTF8(text, int(n)));
}

void writeStateChunk(const juce::XmlElement& document, juce::MemoryBlock& destination)
{
    // Room for the whole text at once, so the block is not grown and copied
    // again and again as the text is written.
    destination.ensureSize(unescapedLength(document) + 64);
    {
        // Writing starts at the block's beginning, not after its old content. The scope closes the
        // stream before the size is read below.
        juce::MemoryOutputStream out(destination, false);
        out.writeInt(int(kWrappedXmlMagic));
        // Placeholder for the text length, patched once the total size is known.
        out.writeInt(0);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
        appendElement(out, document);
        out.writeByte(0);
    }
    // The 8 header bytes and the terminating zero are excluded; a 109-byte block, for example,
    // stores 100, in little-endian order.
    static_cast<juce::uint32*>(destination.getData())[1] =
        juce::ByteOrder::swapIfBigEndian(juce::uint32(destination.getSize() - 9));
}

std::unique_ptr<juce::XmlElement> parseStateChunk(const void* data, int sizeInBytes)
{
    // A block must hold more than the 8-byte header.
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;
    const auto* bytes = static_cast<const char*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != kWrappedXmlMagic)
        return nullptr;
    const juce::uint32 textLength = juce::ByteOrder::littleEndianInt(bytes + 4);
    if (textLength == 0 || textLength > 0x7fffffffu)
        return nullptr;
    // A stated length longer than the bytes present is cut: 50 bytes with a stated 100 gives n =
    // 42.
    const size_t n = std::min(size_t(sizeInBytes - 8), size_t(textLength));
    return parseStateText(bytes + 8, n);
}

} // namespace kqv
