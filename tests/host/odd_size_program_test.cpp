// Pictures of odd sizes: through the filter, the program writes the files that it writes through the library.

#include <algorithm>
#include <string>

#include "framework/fourcc.h"
#include "host/program_fixture.h"
#include "support/mpeg4_writer.h"
#include "support/shared_streams.h"

namespace qumo::test {
namespace {

// Runs both roads on `input`, a path for the program, and says where their files differ.
class OddSizes : public Program {
protected:
    // A Y4M file holds the pictures, a raw file the output buffer after each chunk, in YV12 as the filter offers no
    // I420. `pictureBytes` are fewer than those of the pictures.
    void expectSameFilesOnBothRoads(const std::string& input, size_t pictureBytes) {
        for (const std::string kind : {"y4m", "raw"}) {
            SCOPED_TRACE(kind);
            const std::string format = kind == "raw" ? " --format YV12" : "";
            ASSERT_EQ(run(input + format + " -o library." + kind), 0) << text("messages");
            ASSERT_EQ(run(input + format + " -o filter." + kind + " --filter"), 0) << text("messages");
            const Bytes library = file(("library." + kind).c_str()), filter = file(("filter." + kind).c_str());
            EXPECT_EQ(filter.size(), library.size());
            EXPECT_GT(library.size(), pictureBytes) << "no picture";
            const auto differs = std::mismatch(library.begin(), library.end(), filter.begin(), filter.end()).first;
            EXPECT_EQ(size_t(differs - library.begin()), library.size()) << "the first byte that differs";
        }
    }
};

visual::Frame drawn(int width, int height, int step) {
    visual::Frame frame(width, height);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) frame.luma(x, row) = static_cast<uint8_t>(30 + 7 * x + 3 * row + step);
    }
    for (size_t i = 0; i < frame.u.size(); ++i) {
        frame.u[i] = static_cast<uint8_t>(70 + 11 * i + step);
        frame.v[i] = static_cast<uint8_t>(200 - 5 * i);
    }
    return frame;
}

// The last chroma samples of the plane laid out second differ from picture to picture, so that a file that lost them
// differs from the library's.
TEST_F(OddSizes, WriteThroughTheFilterWhatTheLibraryWrites) {
    for (const auto& [width, height] : {std::pair{11, 6}, {10, 5}, {11, 5}, {33, 17}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const size_t y4mPicture = width * height + 2 * (width / 2) * (height / 2);
        Bytes raw(planarPictureSize(width, height));
        for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(20 + i % 211);
        setInput({fourCC("YV12"), width, height, {raw}});
        expectSameFilesOnBothRoads("in.avi", y4mPicture);
        setInput(visual::encodeClip({drawn(width, height, 0), drawn(width, height, 9), drawn(width, height, 20)}).clip);
        expectSameFilesOnBothRoads("in.avi", 3 * y4mPicture);
    }
}

// The bit of a chunk at `position`, counting from the first byte's most significant bit.
struct Bits {
    Bytes& bytes;
    size_t position = 0;

    uint32_t read(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++position) {
            value = value << 1 | (bytes.at(position / 8) >> (7 - position % 8) & 1);
        }
        return value;
    }
    void write(int count, uint32_t value) {
        for (int i = count - 1; i >= 0; --i, ++position) {
            const uint8_t bit = 0x80 >> position % 8;
            bytes.at(position / 8) =
                (value >> i & 1) != 0 ? bytes.at(position / 8) | bit : bytes.at(position / 8) & ~bit;
        }
    }
};

// Gives the rectangular video object layer of a chunk, as ISO/IEC 14496-2 lays out its header, another size; false
// where the chunk holds none.
bool setLayerSize(Bytes& chunk, int width, int height) {
    for (size_t i = 0; i + 4 < chunk.size(); ++i) {
        if (chunk[i] != 0 || chunk[i + 1] != 0 || chunk[i + 2] != 1 || (chunk[i + 3] & 0xF0) != 0x20) continue;
        Bits bits{chunk, 8 * (i + 4)};
        bits.read(1 + 8);                           // random_accessible_vol, video_object_type_indication
        if (bits.read(1) != 0) bits.read(4 + 3);    // is_object_layer_identifier: verid, priority
        if (bits.read(4) == 0xF) bits.read(8 + 8);  // aspect_ratio_info: extended PAR
        if (bits.read(1) != 0) {                    // vol_control_parameters
            bits.read(2 + 1);                       // chroma_format, low_delay
            if (bits.read(1) != 0) bits.read(79);   // vbv_parameters
        }
        if (bits.read(2) != 0) return false;        // video_object_layer_shape: rectangular alone
        bits.read(1);                               // marker
        const uint32_t resolution = bits.read(16);  // vop_time_increment_resolution
        bits.read(1);                               // marker
        if (bits.read(1) != 0) {                    // fixed_vop_rate
            int length = 1;
            while ((1u << length) < resolution) ++length;
            bits.read(length);
        }
        bits.read(1);  // marker
        bits.write(13, width);
        bits.read(1);  // marker
        bits.write(13, height);
        return true;
    }
    return false;
}

TEST_F(OddSizes, WriteThroughTheFilterWhatTheLibraryWritesOfOtherEncoders) {
    REQUIRE_SHARED_STREAMS();
    expectSameFilesOnBothRoads("'" + (sharedStreams() / "awkward/mpeg4-10x5.avi").string() + "'", 10 * 5 * 3 / 2);

    const Clip plain = readAvi(sharedStreams() / "mpeg4/plain-130x132.avi");
    for (const auto& [width, height] : {std::pair{129, 131}, {130, 131}, {129, 132}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Clip odd = plain;
        odd.width = width, odd.height = height;
        int headers = 0;
        for (Bytes& chunk : odd.chunks) headers += setLayerSize(chunk, width, height);
        ASSERT_GT(headers, 0);
        setInput(odd);
        expectSameFilesOnBothRoads("in.avi", size_t{129} * 131);
    }
}

}  // namespace
}  // namespace qumo::test
