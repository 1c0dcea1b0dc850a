/*
 * Builds small AVI files in memory as byte strings and checks which chunks host::AviReader hands
 * out and which complaint ends the reading. The builders nest: word makes a number, item wraps a
 * body as a RIFF chunk, stream and avi assemble lists of items. The tests then cut, patch or
 * extend the finished bytes. readAll turns a whole reading into one line of text, so that a case
 * is just a pair of input bytes and expected text.
 */
#include "avi_reader.h"

#include <gmock/gmock.h>

#include <sstream>

#include "framework/fourcc.h"

namespace qumo::test {
namespace {

// Copies the value's bytes as they lie in memory, which is the little-endian order that RIFF wants
// only where the host is little-endian too.
std::string word(uint32_t value) { return {reinterpret_cast<const char*>(&value), sizeof value}; }

// The size field counts the body alone, without the byte that pads an odd body to an even length:
// "sound" is written with size 5 but takes 4 + 4 + 5 + 1 = 14 bytes.
std::string item(const std::string& tag, const std::string& body) {
    return tag + word(body.size()) + body + std::string(body.size() % 2, '\0');
}

// In strh, the 16 zero bytes after the kind put the scale, 1001, at offset 20 and the rate, 30000,
// at offset 24. In strf, the last zero word fills the planes and bit count, so that the codec's
// code falls at offset 16.
std::string stream(const std::string& kind, int width, int height) {
    return item("LIST", "strl" + item("strh", kind + std::string(16, '\0') + word(1001) + word(30000)) +
                            item("strf", word(40) + word(width) + word(height) + word(0) + "QM50"));
}

std::string avi(const std::string& streams, const std::string& chunks) {
    return item("RIFF", "AVI " + item("LIST", "hdrl" + streams) + item("LIST", "movi" + chunks));
}

// The video chunks, each closed by a full stop, and then the reader's complaint.
std::string readAll(const std::string& bytes) {
    std::istringstream file(bytes);
    std::string text;
    try {
        // The reader is made inside the try, so that a fault in the headers becomes text as well.
        // Chunks read before a fault stay in front of it, as in "one!.it is truncated".
        host::AviReader reader(file);
        for (std::vector<uint8_t> chunk; reader.readChunk(chunk);)
            text += std::string(chunk.begin(), chunk.end()) + ".";
    } catch (const std::runtime_error& error) {
        text += error.what();
    }
    return text;
}

TEST(AviReader, ReadsTheFirstVideoStreamAmongOthers) {
    const std::string bytes =
        avi(stream("auds", 0, 0) + stream("vids", 20, -10) + stream("vids", 8, 8),
            item("00wb", "sound") + item("01dc", "one") + item("JUNK", "x") + item("02dc", "other") +
                item("LIST", "rec " + item("01db", "two!") + item("01dc", ""))) +
        item("RIFF", "AVIX" + item("LIST", "movi" + item("01dc", "three")));
    // The first "vids" is stream 1, so only 01dc and 01db chunks count, in a "rec " list and in
    // the second RIFF too. The empty chunk is handed out as well and leaves the second of the two
    // full stops.
    EXPECT_EQ(readAll(bytes), "one.two!..three.");

    std::istringstream file(bytes);
    // The height of -10, which marks rows stored from the top down, comes out as 10, and the rate
    // stands before the scale.
    EXPECT_THAT(host::AviReader(file).video(), testing::FieldsAre(fourCC("QM50"), 20, 10, 30000U, 1001U));
}

// As a writer leaves a file beyond 4 GiB of one RIFF list, whose size has wrapped: here it ends inside a chunk.
std::string withWrappedSize(std::string bytes, size_t declaredEnd) {
    // The size at offset 4 leaves out the tag and itself, hence the 8. For the file of 136 bytes
    // below, a declared end of 122 is stored as 114 and falls inside the body of "one!", which is
    // still read whole.
    return bytes.replace(4, 4, word(declaredEnd - 8));
}

TEST(AviReader, SaysWhatIsWrongWithAFile) {
    const std::string video = stream("vids", 8, 8);
    // Each chunk takes 12 bytes, so cutting 12 off the end leaves no broken chunk: only the sizes
    // in the list headers tell that something is gone.
    const std::string whole = avi(video, item("00dc", "one!") + item("00dc", "two!"));
    const std::string continued = whole + item("RIFF", "AVIX" + item("LIST", "movi" + item("00dc", "more")));
    const std::string beyond = "it has data beyond the end that its RIFF header gives";
    const std::pair<std::string, std::string> cases[] = {
        {"", "it is not an AVI file"},
        {item("RIFF", "WAVEfmt "), "it is not an AVI file"},
        {avi(stream("auds", 8, 8), ""), "it has no video stream"},
        {avi(stream("vids", 8, INT32_MIN), ""), "the picture size 8 by 2147483648 is out of range"},
        {avi(stream("vids", 0, 8), ""), "the picture size 0 by 8 is out of range"},
        {avi(stream("vids", 1 << 15, 1 << 14), ""), "the picture size 32768 by 16384 is out of range"},
        {avi(item("strh", "vids") + item("strf", "short"), ""), "the video stream's header is too short"},
        {whole.substr(0, 40), "it is truncated"},
        {whole.substr(0, whole.size() - 1), "one!.it is truncated"},
        {whole.substr(0, whole.size() - 12), "one!.it is truncated"},
        {avi(video, "00dc" + word(0xFFFFFFFF)), "it is truncated"},
        {withWrappedSize(whole, whole.size() - 14), "one!." + beyond},
        {whole + "trailing rubbish", "one!.two!." + beyond},
        {continued + "x", "one!.two!.more." + beyond},
    };
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(readAll(bytes), expected) << bytes.size();
}

// Writers pad a file with zero bytes to a sector, and leave chunks such as JUNK and an idx1 index beyond the RIFF's
// size: a reader skips them. Stream data there is what the size left out, and so damage.
TEST(AviReader, SkipsWhatFollowsTheLastRiffButStreamData) {
    const std::string video = stream("vids", 8, 8);
    const std::string whole = avi(video, item("00dc", "one!") + item("00dc", "two!"));
    const std::string continued = whole + item("RIFF", "AVIX" + item("LIST", "movi" + item("00dc", "more")));
    // An index entry begins with the tag of a stream's chunk, yet inside idx1 it must not be taken
    // for stream data.
    const std::string index = item("idx1", "00dc" + word(0x10) + word(4) + word(4));
    const std::string beyond = "it has data beyond the end that its RIFF header gives";
    const std::pair<std::string, std::string> cases[] = {
        {whole + std::string(2048 - whole.size(), '\0'), "one!.two!."},
        {whole + std::string(3, '\0'), "one!.two!."},
        {continued + std::string(8, '\0'), "one!.two!.more."},
        {whole + index, "one!.two!."},
        {continued + "JUNK" + word(0), "one!.two!.more."},
        {whole + item("JUNK", "x") + index + item("LIST", "INFO" + item("ISFT", "writer")) + std::string(16, '\0'),
         "one!.two!."},
        {whole + item("JUNK", "x") + item("RIFF", "AVIX" + item("LIST", "movi" + item("00db", "more"))),
         "one!.two!.more."},
        {whole + item("00dc", "more"), "one!.two!." + beyond},
        {whole + item("01wb", "sound"), "one!.two!." + beyond},
        {whole + index + item("LIST", "movi" + item("00dc", "more")), "one!.two!." + beyond},
        {whole + item("LIST", "rec " + item("00dc", "more")), "one!.two!." + beyond},
        {whole + item("LIST", "mo"), "one!.two!." + beyond},
        {whole + std::string(16, '\0') + "x", "one!.two!." + beyond},
        {whole + "JUNK" + word(100) + "short", "one!.two!." + beyond},
        {whole + "\x01\x02\x03\x04" + word(0), "one!.two!." + beyond},
    };
    // The bytes are mostly unprintable, so a failure gives their count to help find the case.
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(readAll(bytes), expected) << bytes.size();
}

}  // namespace
}  // namespace qumo::test
