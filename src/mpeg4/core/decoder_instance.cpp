/*
 * Sets up and tears down one decoder: its kernel tables and version defaults first, then its
 * pictures and macroblock maps for the size held in the state. allocFrameBuffers derives a
 * geometry, sizes every buffer by it and stores it in the state only once all allocations have
 * succeeded; otherwise it undoes the partial work. The vector clip extent also depends on the
 * encoder identity, which createDecoder initialises.
 */
#include "mpeg4/core/decoder_instance.h"

#include <algorithm>
#include <bit>

namespace qumo::mpeg4 {
namespace {

constexpr uint8_t kGrey = 128;

// Lets a kernel load a whole vector at the last samples of the last plane.
constexpr int kSpareBytes = 64;

bool isUsableSize(int size) { return size >= 1 && size <= kMaxPictureSize; }

// Rounds the size up to whole macroblocks and adds both borders: 180x100 gives 12x7 macroblocks, a
// luma stride of 224 and 144 padded rows. The clip extents stay 0 here.
Geometry geometryFor(int width, int height) {
    Geometry geometry;
    geometry.frameWidth = width;
    geometry.frameHeight = height;
    geometry.mbWidth = (width + 15) / 16;
    geometry.mbHeight = (height + 15) / 16;
    geometry.mbCount = geometry.mbWidth * geometry.mbHeight;
    // The bits needed for the highest number, mbCount - 1: 84 macroblocks take 7 bits for 83, a
    // single one takes 0.
    geometry.mbNumberBits = static_cast<int>(std::bit_width(static_cast<unsigned>(geometry.mbCount - 1)));
    geometry.lumaStride = 16 * geometry.mbWidth + 2 * kLumaBorder;
    geometry.chromaStride = geometry.lumaStride / 2;
    geometry.paddedLumaHeight = 16 * geometry.mbHeight + 2 * kLumaBorder;
    return geometry;
}

// U and V follow luma in the same buffer, each a quarter of its size because stride and height are
// both halved. With a border of 0 the origins are the first bytes of the planes.
Planes planesOf(Buffer<uint8_t>& buffer, const Geometry& geometry, int lumaBorder) {
    const int lumaSize = geometry.lumaStride * geometry.paddedLumaHeight;
    uint8_t* const u = buffer.data() + lumaSize + lumaBorder / 2 * (geometry.chromaStride + 1);
    return {buffer.data() + lumaBorder * (geometry.lumaStride + 1), u, u + lumaSize / 4};
}

bool allocPictures(DecoderInstance& instance, const Geometry& geometry) {
    for (Buffer<uint8_t>& buffer : instance.frameBuffers) {
        if (!buffer.allocate(geometry.lumaStride * geometry.paddedLumaHeight * 3 / 2 + kSpareBytes)) return false;
        std::fill(buffer.begin(), buffer.end(), kGrey);
    }
    instance.slotA = planesOf(instance.frameBuffers[0], geometry, kLumaBorder);
    instance.slotB = planesOf(instance.frameBuffers[1], geometry, kLumaBorder);
    instance.slotC = planesOf(instance.frameBuffers[2], geometry, kLumaBorder);
    instance.postFrame = planesOf(instance.frameBuffers[3], geometry, 0);
    return true;
}

bool allocMbArrays(MacroblockMaps& maps, int width, int height) {
    const bool done = maps.mbTypes.allocate(width, height) && maps.mbNotCoded.allocate(width, height) &&
                      maps.mbQuant.allocate(width, height) && maps.mbFieldPrediction.allocate(width, height) &&
                      maps.mbMotion.allocate(width, height) && maps.blockMotion.allocate(width, height) &&
                      maps.intraPredictors[0].allocate(2 * width, 2 * height) &&
                      maps.intraPredictors[1].allocate(width, height) &&
                      maps.intraPredictors[2].allocate(width, height) && maps.packetMbInfo.allocate(width * height);
    if (!done) return false;

    // The fill covers the margin too; the loop then resets only the inside, so that neighbours
    // beyond the picture's edge read as Unavailable.
    maps.mbTypes.fill(MbType::Unavailable);
    for (int y = 0; y < height; ++y) std::fill_n(&maps.mbTypes(0, y), width, MbType::NotCoded);
    return true;
}

}  // namespace

void createDecoder(DecoderInstance& instance, CoreVersion version) {
    instance.dsp = &initDspTables();
    instance.kernels = &initKernelTable();

    EncoderIdentity& encoder = instance.state.encoder;
    // Generic is stored as 0, not as its enumerator 2, which keeps extendsFromPictureEdge false;
    // Qumo's 412 makes it true.
    encoder.encoderVersion = version == CoreVersion::Generic ? 0 : static_cast<int>(version);
    if (version == CoreVersion::OlderFamily) return;
    encoder.add(Workaround::TruncatedChromaVector);
    encoder.add(Workaround::TruncatedChromaVector4V);
    encoder.add(Workaround::TruncatedChromaVectorB);
    if (version == CoreVersion::Generic) encoder.add(Workaround::NarrowGmcVectorRange);
}

DecoderResult allocFrameBuffers(DecoderInstance& instance) {
    DecoderState& state = instance.state;
    // Bounds the int products below: at 2048x2048 the padded luma plane has 2080 * 2080 = 4326400
    // samples.
    if (!isUsableSize(state.width) || !isUsableSize(state.height)) return RESULT_BAD_SIZE;

    const Geometry geometry = geometryFor(state.width, state.height);
    if (!allocPictures(instance, geometry) || !allocMbArrays(state.maps, geometry.mbWidth, geometry.mbHeight)) {
        releaseFrameBuffers(instance);
        return RESULT_OUT_OF_MEMORY;
    }
    state.geometry = geometry;
    // Has to follow the assignment, since it reads and writes state.geometry.
    setMvClipExtent(state);
    return RESULT_OK;
}

// Clearing slotC turns hasFrameBuffers false. The announced width and height are kept.
void releaseFrameBuffers(DecoderInstance& instance) {
    instance.slotA = instance.slotB = instance.slotC = instance.postFrame = {};
    instance.frameBuffers = {};
    instance.state.maps = {};
    instance.state.geometry = {};
}

// A frame 180 wide is clipped at 180 when exact, otherwise at 192.
void setMvClipExtent(DecoderState& state) {
    Geometry& geometry = state.geometry;
    const bool exact = state.encoder.extendsFromPictureEdge();
    geometry.mvClipWidth = exact ? geometry.frameWidth : 16 * geometry.mbWidth;
    geometry.mvClipHeight = exact ? geometry.frameHeight : 16 * geometry.mbHeight;
}

}  // namespace qumo::mpeg4
