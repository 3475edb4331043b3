#pragma once
// Pictures put together byte by byte, for the files our own writers never make: PNG chunks
// with any header or length, JPEGs of other colour spaces or progressive ones, and GIFs whose
// image data is padded.

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace p2test {

inline void PutBE32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// Length, type, data and the CRC over type and data.
inline void PutPngChunk(std::string& out, const char* type, const std::string& data) {
  PutBE32(out, static_cast<uint32_t>(data.size()));
  const std::string body = type + data;
  out += body;
  PutBE32(out,
          static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

inline std::string Deflate(const std::string& raw) {
  std::string packed(compressBound(raw.size()), '\0');
  uLongf packedSize = packed.size();
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
           raw.size());
  packed.resize(packedSize);
  return packed;
}

struct JpegWriting {
  int Quality = 100;
  bool Progressive = false;
};

// A JPEG written straight through libjpeg, every pixel `pixel` (a byte a channel of `space`).
inline std::string RawJpeg(J_COLOR_SPACE space, const std::vector<uint8_t>& pixel, int width, int height,
                           JpegWriting how = {}) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = static_cast<int>(pixel.size());
  cinfo.in_color_space = space;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, how.Quality, TRUE);
  if (how.Progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row;
  for (int x = 0; x < width; ++x) row.insert(row.end(), pixel.begin(), pixel.end());
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::string out(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

// A GIF with a screenSide x screenSide screen (2-colour table) and an image of frameSide x
// frameSide at its corner whose LZW data (a clear code, one pixel, the end) is followed by
// `blocks` sub-blocks of 255 zero bytes.
inline std::string PaddedFrameGif(int screenSide, int frameSide, int blocks) {
  const auto little16 = [](int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
  std::string gif = "GIF89a" + little16(screenSide) + little16(screenSide) + std::string("\x80\x00\x00", 3);
  gif += std::string("\x00\x00\x00\xff\xff\xff", 6);
  gif += "\x2c" + little16(0) + little16(0) + little16(frameSide) + little16(frameSide) + std::string(1, '\0');
  gif += std::string("\x02\x02\x44\x01", 4);
  for (int i = 0; i < blocks; ++i) gif += '\xff' + std::string(255, '\0');
  return gif + std::string("\x00\x3b", 2);
}

}  // namespace p2test
