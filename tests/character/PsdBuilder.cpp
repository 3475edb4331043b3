/*
 * Assembles PSD files byte by byte for tests. TBytes appends big-endian integers, and each section
 * whose length must come first is built in its own TBytes, then prefixed with its size.
 * TPsdBuilder::Build writes the header, the image resources and the layer records. After the
 * records it writes every layer's channel data in record order, and then the merged picture.
 * LayerExtra and EncodeChannel produce the parts of each record. Helpers build layer specs,
 * layerless files, PackBits rows, JPEG thumbnails and synthetic drawn pixels.
 */
#include "character/PsdBuilder.h"

#include <jpeglib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace p2test {
namespace {

// A growable byte buffer that writes integers big-endian, the byte order every PSD field here
// uses.
class TBytes {
 public:
  std::vector<uint8_t> Data;
  // Keeps only the low 8 bits of v, which U16 and U32 rely on to drop the higher bits they pass
  // down.
  void U8(uint32_t v) { Data.push_back(static_cast<uint8_t>(v)); }
  void U16(uint32_t v) {
    U8(v >> 8);
    U8(v);
  }
  // The high word goes first, so 0x12345678 becomes 12 34 56 78.
  void U32(uint32_t v) {
    U16(v >> 16);
    U16(v);
  }
  void Str(const std::string& s) { Data.insert(Data.end(), s.begin(), s.end()); }
  void Append(const std::vector<uint8_t>& bytes) { Data.insert(Data.end(), bytes.begin(), bytes.end()); }
  // Byte by byte: after a bulk insert GCC 12's optimiser misjudges the buffer's size.
  void Zeros(size_t n) { std::fill_n(std::back_inserter(Data), n, uint8_t{0}); }
  size_t Size() const { return Data.size(); }
  // Overwrites four bytes already written, big-endian, so at + 4 must not exceed Size().
  void PatchU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) Data[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
  }
};

// Converts UTF-8 to big-endian UTF-16 code units. The lead byte gives the length: below 0xC0 one
// byte, 0xC0 two, 0xE0 three, 0xF0 four. Each continuation byte then adds 6 bits, and the input is
// taken as well formed.
std::vector<uint8_t> Utf16Units(const std::string& utf8) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = static_cast<uint8_t>(utf8[i]);
    int extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
    // Strips the lead byte's length bits, keeping 0x1F for two-byte, 0x0F for three-byte and 0x07
    // for four-byte sequences.
    cp &= extra == 0 ? 0x7Fu : (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<uint8_t>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
    i += static_cast<size_t>(extra) + 1;
    auto unit = [&](uint32_t u) {
      out.push_back(static_cast<uint8_t>(u >> 8));
      out.push_back(static_cast<uint8_t>(u));
    };
    // Code points past 0xFFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, which
    // gives 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      unit(0xD800 + (cp >> 10));
      unit(0xDC00 + (cp & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return out;
}

// Produces a channel's bytes in the layer section: the compression word, then Encoded verbatim,
// PackBits rows or the plane as is. The PackBits path needs Plane to hold width × height bytes.
std::vector<uint8_t> EncodeChannel(const TPsdChannelSpec& channel, int width, int height) {
  TBytes out;
  out.U16(static_cast<uint32_t>(channel.Compression));
  // Encoded overrides Plane and Compression, so a test can store any bytes under any compression
  // word.
  if (channel.Encoded) {
    out.Append(*channel.Encoded);
  } else if (channel.Compression == 1) {
    // PackBits stores every row's 2-byte count before the rows themselves, so all rows are encoded
    // before any count is written.
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < height; ++y)
      rows.push_back(PackBitsRow(channel.Plane.data() + static_cast<size_t>(y) * static_cast<size_t>(width), width));
    for (const auto& row : rows) out.U16(static_cast<uint32_t>(row.size()));
    for (const auto& row : rows) out.Append(row);
  } else {
    // Raw and any other compression value both copy the plane unchanged.
    out.Append(channel.Plane);
  }
  return out.Data;
}

// The rectangle a channel's plane covers.
void ChannelSize(const TPsdLayerSpec& layer, const TPsdChannelSpec& channel, int& width, int& height) {
  // A mask channel (-2) covers the mask rectangle, so 1,1 to 3,3 gives 2 × 2. Every other channel
  // covers the layer's bounds.
  if (channel.Id == -2) {
    width = layer.MaskRight - layer.MaskLeft;
    height = layer.MaskBottom - layer.MaskTop;
  } else {
    width = layer.Width();
    height = layer.Height();
  }
}

// Builds the record's extra data in this order: mask data, blending ranges, the padded Pascal
// name, the optional luni and lsct blocks, then ExtraBlocks.
std::vector<uint8_t> LayerExtra(const TPsdLayerSpec& layer) {
  TBytes extra;
  // Layer mask data.
  extra.U32(static_cast<uint32_t>(layer.MaskLength));
  if (layer.MaskLength > 0) {
    const size_t start = extra.Size();
    // 18 bytes hold the rectangle, colour and flags, and 36 adds two bytes and a second rectangle.
    // Shorter non-zero lengths are written as zeros only.
    if (layer.MaskLength >= 18) {
      extra.U32(static_cast<uint32_t>(layer.MaskTop));
      extra.U32(static_cast<uint32_t>(layer.MaskLeft));
      extra.U32(static_cast<uint32_t>(layer.MaskBottom));
      extra.U32(static_cast<uint32_t>(layer.MaskRight));
      extra.U8(0);  // default colour
      extra.U8(0);  // flags
      if (layer.MaskLength >= 36) {
        extra.U8(0);
        extra.U8(0);
        extra.U32(static_cast<uint32_t>(layer.MaskTop));
        extra.U32(static_cast<uint32_t>(layer.MaskLeft));
        extra.U32(static_cast<uint32_t>(layer.MaskBottom));
        extra.U32(static_cast<uint32_t>(layer.MaskRight));
      }
    }
    // Pads up to MaskLength, so for 20 the 18 written bytes are followed by 2 zeros.
    extra.Zeros(static_cast<size_t>(layer.MaskLength) - (extra.Size() - start));
  }
  // Blending ranges.
  std::vector<std::pair<uint32_t, uint32_t>> ranges = layer.BlendRanges;
  if (ranges.empty()) {
    // By default there is one pair per channel plus one, each 0x0000FFFF twice, so 4 channels give
    // 5 pairs and 40 bytes.
    const int pairs = layer.BlendRangePairs >= 0 ? layer.BlendRangePairs : 1 + static_cast<int>(layer.Channels.size());
    ranges.assign(static_cast<size_t>(pairs), {0x0000FFFF, 0x0000FFFF});
  }
  extra.U32(static_cast<uint32_t>(ranges.size() * 8));
  for (const auto& [source, destination] : ranges) {
    extra.U32(source);
    extra.U32(destination);
  }
  // Name, padded so that the length byte and the text fill a multiple of 4.
  extra.U8(static_cast<uint32_t>(layer.Name.size()));
  extra.Str(layer.Name);
  // "face" takes 5 bytes with its length byte and gets 3 zeros; an empty name takes 1 byte and
  // also gets 3.
  const size_t nameBytes = layer.Name.size() + 1;
  extra.Zeros((4 - nameBytes % 4) % 4);
  if (layer.UnicodeName) {
    const std::vector<uint8_t> units = Utf16Units(*layer.UnicodeName);
    TBytes block;
    // The block counts UTF-16 units rather than bytes and is padded to 4, so "顔" takes 4 + 2
    // bytes, padded to 8.
    block.U32(static_cast<uint32_t>(units.size() / 2));
    block.Append(units);
    while (block.Size() % 4 != 0) block.U8(0);
    extra.Str("8BIMluni");
    extra.U32(static_cast<uint32_t>(block.Size()));
    extra.Append(block.Data);
  }
  // Type 3 carries only the type, while other types carry the type, a signature and the "pass"
  // blend key, 12 bytes in all.
  if (layer.SectionType >= 0) {
    extra.Str("8BIMlsct");
    if (layer.SectionType == 3) {
      extra.U32(4);
      extra.U32(3);
    } else {
      extra.U32(12);
      extra.U32(static_cast<uint32_t>(layer.SectionType));
      extra.Str("8BIMpass");
    }
  }
  // Each ExtraBlocks entry must already contain its own signature, key and length.
  for (const auto& block : layer.ExtraBlocks) extra.Append(block);
  return extra.Data;
}

// The merged picture of three planes of white as PackBits: one count per row
// and plane, then each row as runs of at most 128 bytes, 2 bytes each.
void BlankMergedPackBits(TBytes& out, int width, int height) {
  // Fixed at 3 planes, matching the channel count of 3 that Build and ClaimingPsdBytes write in
  // the header.
  constexpr int kPlanes = 3;
  // Width 130 needs two runs per row (128, then 2), so each row takes 4 bytes.
  const int runs = (width + 127) / 128;
  // Compression word 1 marks PackBits.
  out.U16(1);
  for (int i = 0; i < kPlanes * height; ++i) out.U16(static_cast<uint32_t>(2 * runs));
  for (int i = 0; i < kPlanes * height; ++i)
    for (int left = width; left > 0; left -= 128) {
      const int run = std::min(left, 128);
      // 257 - 128 = 129 repeats 0xFF 128 times, and 257 - 2 = 255 repeats it twice.
      out.U8(run == 1 ? 0 : static_cast<uint32_t>(257 - run));  // one literal byte, or a repeat
      out.U8(0xFF);
    }
}

}  // namespace

// Fills a width × height ARGB picture whose alpha comes from an ellipse inscribed in the
// rectangle. The colour stays constant over blocks of 32 × 8 pixels and changes with seed.
std::vector<uint32_t> DrawnPartPixels(int width, int height, uint32_t seed) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  const double cx = width / 2.0, cy = height / 2.0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double dx = (x - cx) / cx, dy = (y - cy) / cy;
      const double d = dx * dx + dy * dy;
      // d is the squared normalised distance from the centre. Pixels are opaque below 0.9, fade
      // linearly to 0 at 1 (d = 0.95 gives 127) and are transparent beyond.
      const uint32_t alpha = d < 0.9 ? 255 : d < 1.0 ? static_cast<uint32_t>((1.0 - d) * 2550) : 0;
      const uint32_t colour =
          (seed * 0x9E3779B1u + static_cast<uint32_t>(x / 32) * 0x10101u + static_cast<uint32_t>(y / 8) * 0x30507u) &
          0xFFFFFF;
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = (alpha << 24) | colour;
    }
  return pixels;
}

// Runs of 2 to 128 equal bytes become the count byte 257 - run followed by the byte. Other bytes
// go out as literal blocks of up to 128, each headed by its length - 1. Example: 01 02 02 02 03
// becomes 00 01, FE 02, 00 03.
std::vector<uint8_t> PackBitsRow(const uint8_t* data, int count) {
  std::vector<uint8_t> out;
  int i = 0;
  while (i < count) {
    int run = 1;
    while (i + run < count && run < 128 && data[i + run] == data[i]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<uint8_t>(257 - run));
      out.push_back(data[i]);
      i += run;
      continue;
    }
    int literal = 1;
    // A literal block stops before a pair of equal bytes, so that the pair can start a run on the
    // next pass.
    while (i + literal < count && literal < 128 &&
           !(i + literal + 1 < count && data[i + literal] == data[i + literal + 1]))
      ++literal;
    out.push_back(static_cast<uint8_t>(literal - 1));
    out.insert(out.end(), data + i, data + i + literal);
    i += literal;
  }
  return out;
}

// Compresses ARGB pixels to JPEG in memory with libjpeg, dropping alpha. argb must hold width ×
// height pixels row by row.
std::vector<uint8_t> EncodeJpeg(int width, int height, const std::vector<uint32_t>& argb, int quality,
                                bool progressive) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates buffer and updates size as it writes, and both hold the final result
  // only after jpeg_finish_compress.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // R, G and B come from bits 16, 8 and 0, and the top byte is ignored.
      const uint32_t p = argb[static_cast<size_t>(y * width + x)];
      row[static_cast<size_t>(3 * x)] = static_cast<uint8_t>(p >> 16);
      row[static_cast<size_t>(3 * x + 1)] = static_cast<uint8_t>(p >> 8);
      row[static_cast<size_t>(3 * x + 2)] = static_cast<uint8_t>(p);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Copies the result out before the libjpeg-allocated buffer is released with free.
  std::vector<uint8_t> out(buffer, buffer + size);
  free(buffer);
  return out;
}

// Writes Signature, Version, Depth, ColorMode and the other fields as given, so a test can build
// headers any reader would reject.
std::vector<uint8_t> TPsdBuilder::Build() const {
  TBytes out;
  out.Str(Signature);
  out.U16(static_cast<uint32_t>(Version));
  // Six reserved zero bytes come next, then a merged picture of 3 channels.
  out.Zeros(6);
  out.U16(3);
  out.U32(static_cast<uint32_t>(Height));
  out.U32(static_cast<uint32_t>(Width));
  out.U16(static_cast<uint32_t>(Depth));
  out.U16(static_cast<uint32_t>(ColorMode));
  out.U32(0);  // colour mode data

  // Image resources.
  TBytes resources;
  // Writes 8BIM, the id, a 2-byte empty Pascal name and the size 16, then two resolution entries.
  if (ExtraResource) {
    resources.Str("8BIM");
    resources.U16(1005);  // resolution info, skipped by readers of the thumbnail
    resources.U16(0);     // empty name
    resources.U32(16);
    resources.U32(72 << 16);
    resources.U16(1);
    resources.U16(2);
    resources.U32(72 << 16);
    resources.U16(1);
    resources.U16(2);
  }
  // The thumbnail block holds format 1, width, height, padded row bytes, total bytes, the JPEG
  // size, 24 bits per pixel and 1 plane, then the JPEG.
  if (ThumbnailJpeg) {
    TBytes thumb;
    thumb.U32(1);
    thumb.U32(static_cast<uint32_t>(ThumbnailWidth));
    thumb.U32(static_cast<uint32_t>(ThumbnailHeight));
    // A 4-pixel row of 24 bits is 96 bits, rounded up to 12 bytes, so 4 rows total 48.
    thumb.U32(static_cast<uint32_t>((ThumbnailWidth * 24 + 31) / 32 * 4));
    thumb.U32(static_cast<uint32_t>((ThumbnailWidth * 24 + 31) / 32 * 4 * ThumbnailHeight));
    thumb.U32(static_cast<uint32_t>(ThumbnailJpeg->size()));
    thumb.U16(24);
    thumb.U16(1);
    thumb.Append(*ThumbnailJpeg);
    resources.Str("8BIM");
    resources.U16(1036);
    resources.U16(0);
    resources.U32(static_cast<uint32_t>(thumb.Size()));
    resources.Append(thumb.Data);
    // Resource data is padded to an even length, while its size field keeps the unpadded value.
    if (thumb.Size() % 2) resources.U8(0);
  }
  out.U32(static_cast<uint32_t>(resources.Size()));
  out.Append(resources.Data);

  // Layer and mask information.
  TBytes info;
  const uint32_t count = static_cast<uint32_t>(Layers.size());
  // With NegativeLayerCount set, a count of 3 is written as 65533, the 16-bit form of -3.
  info.U16(NegativeLayerCount ? (65536 - count) & 0xFFFF : count);
  // Channel data follows all the records in the order the records list their channels. Encoding it
  // here gives each record its lengths before the data is appended.
  std::vector<std::vector<uint8_t>> channelData;
  for (const auto& layer : Layers) {
    info.U32(static_cast<uint32_t>(layer.Top));
    info.U32(static_cast<uint32_t>(layer.Left));
    info.U32(static_cast<uint32_t>(layer.Bottom));
    info.U32(static_cast<uint32_t>(layer.Right));
    info.U16(static_cast<uint32_t>(layer.Channels.size()));
    for (const auto& channel : layer.Channels) {
      int w = 0, h = 0;
      ChannelSize(layer, channel, w, h);
      channelData.push_back(EncodeChannel(channel, w, h));
      info.U16(static_cast<uint32_t>(channel.Id) & 0xFFFF);
      info.U32(static_cast<uint32_t>(channelData.back().size()));
    }
    info.Str("8BIM");
    info.Str(layer.BlendKey);
    info.U8(layer.Opacity);
    info.U8(layer.Clipping);
    info.U8(layer.Flags);
    info.U8(0);
    const std::vector<uint8_t> extra = LayerExtra(layer);
    info.U32(static_cast<uint32_t>(extra.size()));
    info.Append(extra);
  }
  for (const auto& data : channelData) info.Append(data);
  // Keeps the layer info length even.
  if (info.Size() % 2) info.U8(0);

  TBytes layerMask;
  // Writes the layer info with its length, then an empty global layer mask, all wrapped in the
  // section's own length.
  layerMask.U32(static_cast<uint32_t>(info.Size()));
  layerMask.Append(info.Data);
  layerMask.U32(0);  // global layer mask
  out.U32(static_cast<uint32_t>(layerMask.Size()));
  out.Append(layerMask.Data);

  if (Merged == TPsdMerged::Raw) {
    out.U16(0);
    // Raw writes compression word 0 and width × height × 3 bytes of 255; Missing writes nothing
    // after the layer section.
    out.Data.insert(out.Data.end(), static_cast<size_t>(Width) * static_cast<size_t>(Height) * 3, 0xFF);
  } else if (Merged == TPsdMerged::PackBits) {
    BlankMergedPackBits(out, Width, Height);
  }
  return out.Data;
}

void SaveBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream state is checked once after writing, so a failure to open or to write both throw.
  if (!file) throw std::runtime_error("cannot write " + path);
}

void TPsdBuilder::Save(const std::string& path) const { SaveBytes(path, Build()); }

std::string SaveSmallPsd(const std::string& path) {
  TPsdBuilder builder;
  builder.Width = builder.Height = 8;
  builder.Layers = {SolidLayer("back", 0, 0, 8, 8, 0xFF3060C0)};
  builder.Save(path);
  return path;
}

// Bounds run from left, top to left + width, top + height. The channels are alpha (-1), R, G and
// B, each plane one byte of every ARGB pixel, so argb should hold width × height pixels.
TPsdLayerSpec PixelLayer(const std::string& name, int left, int top, int width, int height,
                         const std::vector<uint32_t>& argb, int compression) {
  TPsdLayerSpec layer;
  layer.Name = name;
  layer.SectionType = -1;
  layer.Left = left;
  layer.Top = top;
  layer.Right = left + width;
  layer.Bottom = top + height;
  const std::pair<int, int> roles[] = {{-1, 24}, {0, 16}, {1, 8}, {2, 0}};
  for (const auto& [id, shift] : roles) {
    TPsdChannelSpec channel;
    channel.Id = id;
    channel.Compression = compression;
    for (uint32_t p : argb) channel.Plane.push_back(static_cast<uint8_t>(p >> shift));
    layer.Channels.push_back(std::move(channel));
  }
  return layer;
}

TPsdLayerSpec SolidLayer(const std::string& name, int left, int top, int width, int height, uint32_t argb,
                         int compression) {
  return PixelLayer(name, left, top, width, height,
                    std::vector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height), argb), compression);
}

// A 1 × 1 opaque black layer at the origin; flag 2 hides it.
TPsdLayerSpec LeafLayer(const std::string& name, bool visible) {
  TPsdLayerSpec layer = SolidLayer(name, 0, 0, 1, 1, 0xFF000000);
  if (!visible) layer.Flags = 2;
  return layer;
}

TPsdLayerSpec GroupOpen(const std::string& name, bool visible) {
  // A 0 × 0 record with four empty raw channels, so each channel stores only its compression word.
  TPsdLayerSpec layer = PixelLayer(name, 0, 0, 0, 0, {}, 0);
  layer.SectionType = 1;
  layer.BlendKey = "pass";
  if (!visible) layer.Flags = 2;
  return layer;
}

TPsdLayerSpec GroupClosed(const std::string& name, bool visible) {
  TPsdLayerSpec layer = GroupOpen(name, visible);
  layer.SectionType = 2;
  return layer;
}

std::vector<TPsdLayerSpec> Collapsed(std::vector<TPsdLayerSpec> panel) {
  for (TPsdLayerSpec& layer : panel)
    if (layer.SectionType == 1) layer.SectionType = 2;
  return panel;
}

// ClaimingPsdBytes ends with a compression word that BlankMergedPackBits writes again as 1, so
// those 2 bytes are dropped first.
std::vector<uint8_t> BlankPsdBytes(int width, int height) {
  std::vector<uint8_t> bytes = ClaimingPsdBytes(width, height);
  bytes.resize(bytes.size() - 2);
  TBytes merged;
  BlankMergedPackBits(merged, width, height);
  bytes.insert(bytes.end(), merged.Data.begin(), merged.Data.end());
  return bytes;
}

// 26 header bytes, three zero section lengths and the compression word make 40 bytes, with no
// picture data after them.
std::vector<uint8_t> ClaimingPsdBytes(int width, int height, int compression) {
  TBytes out;
  out.Str("8BPS");
  out.U16(1);
  out.Zeros(6);
  out.U16(3);
  out.U32(static_cast<uint32_t>(height));
  out.U32(static_cast<uint32_t>(width));
  out.U16(8);
  out.U16(3);
  out.U32(0);                                   // colour mode data
  out.U32(0);                                   // image resources
  out.U32(0);                                   // layer and mask information
  out.U16(static_cast<uint32_t>(compression));  // merged picture, its bytes missing
  return out.Data;
}

// A group's closing record: empty bounds, lsct type 3 and the name "</Layer group>".
TPsdLayerSpec GroupEnd() {
  TPsdLayerSpec layer = PixelLayer("</Layer group>", 0, 0, 0, 0, {}, 0);
  layer.SectionType = 3;
  return layer;
}

// A layer panel lists the top-most layer first, while Layers keeps the bottom-most first, so the
// list is reversed.
std::vector<TPsdLayerSpec> TopDown(std::vector<TPsdLayerSpec> panel) {
  std::reverse(panel.begin(), panel.end());
  return panel;
}

}  // namespace p2test
