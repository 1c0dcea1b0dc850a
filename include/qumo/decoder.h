/*
 * The Qumo decoder library. Valid C99 and C++.
 *
 * Every codec is driven through one function, its entry:
 *
 *     DecoderEntry entry = selectDecoderEntry(QUMO_FOURCC('Q', 'M', '5', '0'));
 *     void* handle;
 *     entry(NULL, OP_INIT, &handle, &init);
 *     entry(handle, OP_SET_OPTION, &init.format, NULL);   (see DecoderInitRecord)
 *     entry(handle, OP_DECODE, &frame, NULL);             (once for each chunk)
 *     entry(handle, OP_RELEASE, NULL, NULL);
 *
 * Handles are independent of each other and may be created and used on any threads. The operations of one handle
 * must not overlap. No stream, however damaged, makes a decoder touch memory outside the chunk and the output
 * picture, and a handle stays usable after any result.
 *
 * Some events print a line on standard output:
 * - every codec, when memory runs out: "M_Alloc: error allocing N";
 * - H.264: "Inserting long term picture N at I" or "Inserting short term picture N at I" for each reordering command
 *   of a slice's reference list, and "unexpected end of bitstream" for a chunk that ends inside a picture;
 * - the older family: "Warning: blockIntra_311: event index = N" for an intra block with too many coefficients;
 * - QM51: "OOPS: blockIntra_311: ..." and "OOPS: blockInter_311: ..." likewise, "(X,Y): ERROR:
 *   MP4Parser::ReadMacroblock: unacceptable macroblock mode N encountered", and, for a picture narrower than 32,
 *   "This stream has image width less than 32 pixels. Such streams are not supported.";
 * - MPEG-4 and raw pictures: none.
 */
#ifndef QUMO_DECODER_H
#define QUMO_DECODER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__) && defined(__ELF__)
#define QUMO_API __attribute__((visibility("default")))
#else
#define QUMO_API
#endif

/* A four-character code: the first character is the least significant byte. */
#define QUMO_FOURCC(a, b, c, d) \
    ((uint32_t)(uint8_t)(a) | (uint32_t)(uint8_t)(b) << 8 | (uint32_t)(uint8_t)(c) << 16 | (uint32_t)(uint8_t)(d) << 24)

/* ---- Operations and results ---- */

/* Each parameter is a pointer, named below by the type of what it points to: "param2: a DecoderOption" is the
   address of an int32_t that holds the option, never the option itself. */
typedef int32_t DecoderOp;
enum {
    /* param1: a void*, which receives the handle, or null on failure. param2: DecoderInitRecord. Takes no handle. */
    OP_INIT = 0,
    /* Frees the handle and all that it holds. */
    OP_RELEASE = 1,
    /* param1: DecoderInfoRecord. The older family answers RESULT_NOT_SUPPORTED; the raw entry writes nothing.
       MPEG-4 and QM51 read the chunk's headers, up to its first VOP, into the handle as OP_DECODE does, and refuse
       what it refuses: a layer header of another size given here refuses the chunks after it, as it does there. */
    OP_GET_INFO = 2,
    /* param1: DecoderFrameRecord. param2: FrameInfoRecord or null. */
    OP_DECODE = 3,
    /* param1: the value, an int32_t or an OutputFormatRecord. param2: a DecoderOption, or null for the output format.
       Without a handle, OPTION_OUTPUT_FORMAT only says whether the format would be taken (not for H.264). */
    OP_SET_OPTION = 4,
    /* As after a seek: forgets the pictures held for reordering, and shows no B-VOP that refers to a picture before
       it. RESULT_INVALID for H.264 and raw pictures. The I-VOP after a flush is shown at once, and postprocessed with
       its own quantisers, where a straight decode shows it after its B-VOPs, with those of the next reference: at a
       postprocessing level above 0, the pictures after a seek may differ from those of a straight decode. */
    OP_FLUSH = 5,
    /* MPEG-4 only. param1: ProfileCheckConfig. */
    OP_SET_PROFILE_CHECK = 1000,
    /* MPEG-4 only. param1: int32_t, receives the PROFILE_ bits of the checked profiles that still conform. */
    OP_GET_PROFILE_STATUS = 1001
};

typedef int32_t DecoderResult;
enum {
    RESULT_OK = 0,
    RESULT_OUT_OF_MEMORY = 1, /* also from the H.264 and raw entries: no converter for the output format */
    /* A picture size out of range, or no usable header to take it from. MPEG-4 also gives it for the chunk of a
       layer header that asks for a coding tool that it lacks, saying which in FrameInfoRecord.unsupportedReason, and
       for the chunks of that layer after it. MPEG-4 and the older family give it for a chunk of no bytes too, and
       decode nothing from it.
       A stream keeps the picture size of its first header. MPEG-4 and QM51 give RESULT_BAD_SIZE, and write nothing,
       for the chunks under a later layer header (or short header) of another size, up to one of the first size;
       H.264 likewise for the slices of a sequence parameter set of another size. The older family, whose pictures
       carry no size, takes its size from the output format.
       MPEG-4 and QM51: a chunk of one or two bytes, the first 0x7F, shows the last picture again, and nothing
       before the first picture. It stands under the layer header before it, and is refused as the other chunks
       under it are: with RESULT_BAD_SIZE, writing nothing, under a refused layer header, and before any header. */
    RESULT_BAD_SIZE = 2,
    RESULT_INVALID = 3,      /* a missing handle or record; an unknown operation or format; a malformed chunk */
    RESULT_NOT_SUPPORTED = 4 /* an operation that this codec does not have; H.264: a coding tool that it lacks */
};

typedef DecoderResult (*DecoderEntry)(void* handle, DecoderOp op, void* param1, void* param2);

/*
 * The entry of a codec id, in any mixture of cases, or null.
 *
 *     QM50 QUMO TORV             MPEG-4 Part 2, other makers' streams and short-header streams included
 *     QM51                       its arithmetic-coded variant
 *     QUM3 QUM4 QUM5 QUM6 QLNC   the older family
 *     QAVC                       H.264 with CAVLC, as an Annex B byte stream
 *     YV12 QYUV                  raw planar pictures, one to a chunk, whose stride is their width (see
 *                                planarPictureSize): V before U where DecoderInitRecord.inputFourCC is YV12,
 *                                U before V for any other input code
 */
QUMO_API DecoderEntry selectDecoderEntry(uint32_t codecId);

/* ---- Output formats ---- */

/*
 * With s the stride in pixels and h the height:
 * - A planar picture is top-down: h rows of s luma bytes, then two chroma planes of h/2 rows of s/2 bytes, the first
 *   at byte s x h and the second at byte 5 x s x h / 4, all divisions rounding down. Where s or h is odd, the
 *   bytes between the two chroma planes may be left unwritten. The picture takes planarPictureSize(s, h) bytes.
 * - A packed picture is h rows of s pixels. Rows of 24-bit pixels are padded to a multiple of four bytes.
 * - MPEG-4, QM51 and the older family convert the last columns of an RGB picture whose width is not a multiple of 16
 *   with the portable converter, whose values may be 1 away from those of the SIMD converters of the other columns.
 * - The dither of 16-bit RGB comes from one generator for the whole process: the same picture, decoded again or by
 *   another handle, may get other noise.
 */
enum {
    OUTPUT_RGB = 0,       /* BI_RGB. 32 bits: B, G, R, 255. 24 bits: B, G, R. 16 bits: 5-5-5, dithered */
    OUTPUT_BITFIELDS = 3, /* BI_BITFIELDS: 5-6-5, dithered */
    OUTPUT_ARGB = QUMO_FOURCC('A', 'R', 'G', 'B'), /* B, G, R, 255 */
    OUTPUT_ABGR = QUMO_FOURCC('A', 'B', 'G', 'R'), /* 32 bits: R, G, B, 255. 24 bits: R, G, B */
    OUTPUT_YUY2 = QUMO_FOURCC('Y', 'U', 'Y', '2'), /* Y, U, Y, V */
    OUTPUT_UYVY = QUMO_FOURCC('U', 'Y', 'V', 'Y'), /* U, Y, V, Y */
    OUTPUT_YV12 = QUMO_FOURCC('Y', 'V', '1', '2'), /* planes Y, V, U */
    OUTPUT_I420 = QUMO_FOURCC('I', '4', '2', '0'), /* planes Y, U, V */
    OUTPUT_IYUV = QUMO_FOURCC('I', 'Y', 'U', 'V'), /* as OUTPUT_I420 */
    OUTPUT_USER = QUMO_FOURCC('U', 'S', 'E', 'R')  /* MPEG-4 and the older family: nothing is written to the output */
};

/* The bytes of a planar picture of `stride` pixels a row and `height` rows, to the end of its second chroma plane;
   0 where either is negative. */
static inline uint64_t planarPictureSize(int32_t stride, int32_t height) {
    const uint64_t columns = stride > 0 ? (uint64_t)stride : 0, rows = height > 0 ? (uint64_t)height : 0;
    const uint64_t luma = columns * rows;
    return luma + luma / 4 + (columns / 2) * (rows / 2);
}

typedef struct OutputFormatRecord {
    uint32_t compression; /* an OUTPUT_ code */
    int32_t bitCount;
    int32_t width;
    /* MPEG-4, QM51 and the older family: for RGB, positive means bottom-up rows and negative top-down. H.264 and
       raw pictures take the order from DecoderInitRecord.bottomUp. */
    int32_t height;
} OutputFormatRecord;

/* ---- Options ---- */

/* Values out of range, and options that a codec does not have, are ignored with RESULT_OK. MPEG-4 has all of them,
   the older family those up to OPTION_HIDE_LOGO, the raw entry the output format, and H.264 none.

   Postprocessing gives the same picture on every machine, whatever the number of processors: that of deblocking
   every macroblock in raster order, and then deringing every macroblock in raster order. A picture written
   macroblock by macroblock (RGB output, or YUV output into the buffer of the picture before) and one written whole
   (YUV output into another buffer) differ only in three ways. Where deringing meets the film grain or the logo, the
   first derings next to macroblocks above and to the left that already have them. On a processor without the MMX
   extensions, whose deringing measures each block first, the first measures a macroblock before those to its right
   and below have deblocked their edges with it. And in a picture whose size is not a multiple of 16, from an encoder
   whose reference pictures extend from the edge of the picture, the filters at the right and bottom edges read
   samples beyond it, which hold what was decoded there until the picture is complete and its extended edge after:
   the first kind filters while it decodes (but for a picture shown after B-VOPs), the second after. */
typedef int32_t DecoderOption;
enum {
    OPTION_OUTPUT_FORMAT = 0,   /* an OutputFormatRecord */
    OPTION_POSTPROC_LEVEL = 1,  /* 0 to 6: deblocking up to 4, then deringing as well */
    OPTION_DEBLOCK = 2,         /* 0 to 4 */
    OPTION_DERING = 3,          /* 0 off, 1 luma, 2 luma and chroma */
    OPTION_WARMTH = 4,          /* film grain, 0 (off) to 8 */
    OPTION_CONTRAST = 5,        /* clamped to -128..127 */
    OPTION_BRIGHTNESS = 6,      /* clamped to -127..127 */
    OPTION_SATURATION = 7,      /* clamped to -128..127 */
    OPTION_HIDE_LOGO = 8,       /* 0 shows the logo; it starts hidden */
    OPTION_SMOOTH_PLAYBACK = 9, /* nonzero: packed B-VOPs are decoded one a chunk, at the cost of a picture's delay */
    OPTION_SHOW_POSTPROC = 10   /* nonzero draws the postprocessing level into the picture */
};

/* ---- Records. Set every field that you do not use to zero. ---- */

typedef struct DecoderInitRecord {
    /* A larger picture is cut to this width and height. MPEG-4 and QM51 write RGB rows bottom-up, whatever the sign
       of the height, until OPTION_OUTPUT_FORMAT gives their order: for top-down rows, set that option to this format
       after OP_INIT. */
    OutputFormatRecord format;
    int32_t bottomUp; /* H.264 and raw pictures: nonzero writes packed formats bottom-up */
    int32_t reserved5[6];
    /* As the container names the stream. MPEG-4 and QM51: what is assumed of the encoder until the stream's user
       data names it. Raw pictures: the order of the chroma planes. */
    uint32_t inputFourCC;
    int32_t reserved12;
    int32_t frameWidth; /* QM51: the picture size, until a layer header gives it */
    int32_t frameHeight;
    int32_t reserved15[7];
    int32_t loopFilterMode; /* H.264: 0 for the standard's loop filter, anything else for the adaptive one */
} DecoderInitRecord;

typedef struct DecoderFrameRecord {
    /* The chunk. The MPEG-4, older-family and H.264 entries advance both fields past what they consumed. */
    const uint8_t* input;
    int32_t inputLength;
    /* Null decodes without output. MPEG-4, QM51 and the older family trust a buffer passed again with the same stride
       to hold what they wrote there: after a picture without postprocessing, film grain, logo or level indicator, the
       macroblocks of a P-VOP that are not coded are not written again. A caller that changes the buffer's contents
       passes another buffer, or gives OPTION_OUTPUT_FORMAT again before it: the next picture is then written whole. */
    uint8_t* output;
    int32_t outputStride; /* in pixels; 0 or less for the width. H.264 and raw pictures always use the width */
    int32_t keepInput;    /* H.264: 0 allows the decoder to overwrite the chunk while it unescapes it */
    int32_t reserved5[2];
    /* Out. H.264 writes these two, and the output, only when the chunk begins a picture. */
    int32_t decoded;           /* 1 when the chunk was decoded, 0 when it was skipped */
    int32_t pictureOrderCount; /* H.264: that of the picture shown */
    int32_t headersOnly;       /* H.264: nonzero leaves the slice data undecoded */
    /* Nonzero skips chunks of 8 bytes or less. MPEG-4 then also consumes one VOP a call, and shows unpacked streams
       in decoding order. */
    int32_t skipSmallChunks;
} DecoderFrameRecord;

typedef struct DecoderInfoRecord {
    const uint8_t* input; /* in: a chunk that holds the stream's headers */
    int32_t inputLength;
    uint32_t outputFourCC; /* the output format given at OP_INIT */
    int32_t outputBitCount;
    int32_t width; /* of the coded picture */
    int32_t height;
    int32_t reserved6;
    int32_t pixelAspectX; /* MPEG-4 only */
    int32_t pixelAspectY;
} DecoderInfoRecord;

enum { VOP_TYPE_I = 0, VOP_TYPE_P = 1, VOP_TYPE_B = 2, VOP_TYPE_S = 3 };
enum {
    UNSUPPORTED_SHAPE = 0x01,         /* a layer that is not rectangular, or that is a static sprite */
    UNSUPPORTED_STATIC_SPRITE = 0x02, /* a VOP of such a sprite */
    UNSUPPORTED_NOT_8_BIT = 0x04,
    UNSUPPORTED_NEWPRED = 0x08,
    UNSUPPORTED_SCALABILITY = 0x10,
    UNSUPPORTED_REDUCED_RESOLUTION = 0x20,
    UNSUPPORTED_THREE_WARPING_POINTS = 0x40 /* only a notice: the layer is decoded */
};

/* What an entry tells of a decoded chunk, given as param2 of OP_DECODE: the MPEG-4, QM51 and older-family entries
   every field, H.264 and raw pictures only the planes and their strides, the rest zero. planeY says, for every
   codec, whether the call wrote a picture to the output. The pointers hold until the next operation. */
typedef struct FrameInfoRecord {
    const uint8_t* quantMap; /* the quantiser of each macroblock */
    int32_t quantStride;
    int32_t vopCodingType; /* a VOP_TYPE_ value */
    int32_t bitsConsumed;
    int32_t frameCounter;
    int32_t vopCoded;
    int32_t unsupportedReason; /* UNSUPPORTED_ bits */
    const uint8_t* planeY;     /* the picture that this call wrote to the output; null when it wrote none */
    const uint8_t* planeU;
    const uint8_t* planeV;
    int32_t lumaStride;
    int32_t chromaStride;
} FrameInfoRecord;

/* ---- Profile checking. While it is on, motion compensation is skipped and the pictures are not fit to show. ---- */

enum { PROFILE_HANDHELD = 1, PROFILE_PORTABLE = 2, PROFILE_HOMETHEATER = 4, PROFILE_HIGHDEF = 8 };
enum { PROFILE_VIOLATION = 3000, PROFILE_NONE_LEFT = 3001 };

/* Called on the decoding thread with PROFILE_VIOLATION or PROFILE_NONE_LEFT. The text holds during the call. */
typedef void (*ProfileCheckCallback)(int32_t code, int32_t profile, const char* message);

typedef struct ProfileCheckConfig {
    int32_t enable;
    int32_t profiles;  /* the PROFILE_ bits to check */
    int32_t dropLimit; /* violations after which a profile is no longer checked; 0 for never */
    ProfileCheckCallback callback;
} ProfileCheckConfig;

#ifdef __cplusplus
}
#endif

#endif
