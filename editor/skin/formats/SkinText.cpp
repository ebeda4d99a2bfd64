#include "editor/skin/formats/SkinText.h"

#include "editor/skin/formats/SkinWords.h"
#include "processor/formats/TextCursor.h"

#include <algorithm>

namespace kqv {
namespace {

int clampCoordinate(long long v, int low)
{
    return int(std::clamp<long long>(v, low, kMaxSkinCoordinate));
}

// A position or size multiplied by the skin scale, truncated: the product
// of an integer and the float scale, as every skin position is made.
int scaled(int v, float scale)
{
    return int(float(v) * scale);
}

// A side of a background as the panel takes it: held to the largest panel
// before and after the scale.
int panelSide(int written, float scale)
{
    return std::min(scaled(std::min(written, kMaxPanelSideBeforeScale), scale), kMaxPanelSide);
}

// scanf's " , %d,%d,..." : blanks, a comma, then n numbers each followed
// directly by a comma but the last. Returns how many numbers were read.
int scanNumbers(TextCursor& cursor, int* values, int n)
{
    cursor.skipWhitespace();
    if (!cursor.take(','))
        return 0;
    for (int i = 0; i < n; ++i) {
        if (i > 0 && !cursor.take(','))
            return i;
        if (!cursor.readInt(values[i]))
            return i;
    }
    return n;
}

// The quoted image name that may follow a background or control word. The
// character after the word is taken in any case.
void readImageName(TextCursor& cursor, SkinLine& line)
{
    if (cursor.get() != '"')
        return;
    line.imageName = readQuotedRest(cursor, kMaxSkinWordLength, line.imageNameTooLong);
    line.loadsImage = !line.imageName.empty();
}

class SkinParser {
public:
    SkinParser(const std::string& text, float skinScale) : cursor(text)
    {
        document.skinScale = usableSkinScale(skinScale);
    }

    SkinDocument parse()
    {
        for (;;) {
            cursor.skipWhitespace();
            if (cursor.atEnd())
                break;
            const std::string word = readWord(cursor, kMaxSkinWordLength);
            if (word[0] == ';') {
                skipComment();
                continue;
            }
            const bool endsItsLine = skipWhitespaceToNextWord();
            if (word == "NAME")
                readName();
            else if (word == "OFFSET")
                readOffset();
            else if (word == "SKIN_SCALE")
                readScale();
            else if (word == "BLENDMODE")
                readBlendMode();
            else if (endsItsLine) // a stray word: what follows belongs to the next line
                continue;
            else if (word == "BACKGROUND")
                readBackground();
            else
                readControl(word);
        }
        return std::move(document);
    }

private:
    // Skips the blanks after a word; true when they end its line.
    bool skipWhitespaceToNextWord()
    {
        bool lineEnd = false;
        while (!cursor.atEnd() && TextCursor::isSpace(cursor.peek())) {
            const int c = cursor.get();
            lineEnd = lineEnd || c == '\n' || c == '\r';
        }
        return lineEnd || cursor.atEnd();
    }

    // The rest of the line the comment's word stands on.
    void skipComment()
    {
        while (!cursor.atEnd() && cursor.peek() != '\n' && cursor.peek() != '\r')
            cursor.get();
    }

    void readName()
    {
        if (cursor.peek() != '"')
            return;
        cursor.get();
        bool tooLong = false;
        document.name = readQuotedRest(cursor, kMaxSkinWordLength, tooLong);
        if (tooLong)
            document.name.clear();
    }

    void readOffset()
    {
        int v = 0;
        if (cursor.readInt(v)) {
            offsetX = clampCoordinate(v, -kMaxSkinCoordinate);
            if (cursor.take(',') && cursor.readInt(v))
                offsetY = clampCoordinate(v, -kMaxSkinCoordinate);
        }
        cursor.skipWhitespace();
    }

    void readScale()
    {
        if (readSkinScale(cursor, document.skinScale))
            document.scaleSet = true;
        cursor.skipWhitespace();
    }

    void readBlendMode()
    {
        cursor.readInt(blendMode);
        cursor.skipWhitespace();
    }

    void readBackground()
    {
        SkinLine line;
        line.kind = SkinLine::Kind::Background;
        readImageName(cursor, line);
        line.loadsImage = true;
        int v[4];
        if (scanNumbers(cursor, v, 4) != 4)
            return;
        const float scale = document.skinScale;
        line.writtenWidth = clampCoordinate(v[2], 0);
        line.writtenHeight = clampCoordinate(v[3], 0);
        line.bounds = {0, 0, panelSide(line.writtenWidth, scale), panelSide(line.writtenHeight, scale)};
        line.sizeHeld = line.bounds.width < scaled(line.writtenWidth, scale)
                        || line.bounds.height < scaled(line.writtenHeight, scale);
        line.blendMode = blendMode;
        line.scale = scale;
        keep(std::move(line));
    }

    void readControl(const std::string& name)
    {
        SkinLine line;
        line.name = name;
        readImageName(cursor, line);
        int v[5];
        if (scanNumbers(cursor, v, 5) != 5)
            return;
        const float scale = document.skinScale;
        const int x = clampCoordinate((long long)v[0] + offsetX, -kMaxSkinCoordinate);
        const int y = clampCoordinate((long long)v[1] + offsetY, -kMaxSkinCoordinate);
        const int w = clampCoordinate(v[2], 0);
        const int h = clampCoordinate(v[3], 0);
        const SkinRect bounds{scaled(x, scale), scaled(y, scale), scaled(w, scale), scaled(h, scale)};
        if (name == "STATUSDISPLAY") {
            document.hasStatusDisplay = true;
            document.statusDisplay = bounds;
            return;
        }
        line.type = v[4];
        line.lineHeight = h;
        line.bounds = bounds;
        line.blendMode = blendMode;
        line.scale = scale;
        keep(std::move(line));
    }

    // The first kMaxSkinLines lines are kept; the rest only counted.
    void keep(SkinLine line)
    {
        if (document.lines.size() < kMaxSkinLines) {
            document.lines.push_back(std::move(line));
            return;
        }
        if (document.linesLeftOut++ == 0)
            document.firstLineLeftOut = line.kind == SkinLine::Kind::Background ? "BACKGROUND" : line.name;
    }

    TextCursor cursor;
    SkinDocument document;
    int offsetX = 0;
    int offsetY = 0;
    int blendMode = 0;
};

} // namespace

SkinDocument parseSkinText(const std::string& text, float skinScale)
{
    return SkinParser(text, skinScale).parse();
}

namespace {

// The parts of a name between its separators, empty ones included.
std::vector<std::string> partsBetweenSeparators(const std::string& name)
{
    std::vector<std::string> parts(1);
    for (const char c : name) {
        if (c == '/' || c == '\\')
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return parts;
}

} // namespace

std::vector<std::string> skinPathParts(const std::string& imageName)
{
    if (skinPathLeaves(imageName))
        return {};
    std::vector<std::string> parts;
    for (std::string& part : partsBetweenSeparators(imageName))
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
    return parts;
}

bool skinPathLeaves(const std::string& imageName)
{
    const auto parts = partsBetweenSeparators(imageName);
    return std::find(parts.begin(), parts.end(), "..") != parts.end();
}

} // namespace kqv
