// Indexed PNG output with libpng.
#include "platform/files/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/process/arithmetic.h"
#include "platform/display/colour.h"
#include "platform/files/whole_file.h"

namespace quorlane {
namespace {

bool write_png_stream(std::FILE* file, const std::array<std::uint8_t, video_size>& pixels,
                      const std::array<std::uint8_t, dac_table_size>& dac) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  const HostPalette widened = widen_palette(dac);
  png_color colours[256];
  for (std::size_t i = 0; i < widened.size(); ++i) {
    colours[i] = {widened[i].red, widened[i].green, widened[i].blue};
  }
  std::vector<png_const_bytep> rows(video_height);
  for (int y = 0; y < video_height; ++y) {
    rows[y] = pixels.data() + static_cast<std::size_t>(y) * video_width;
  }
  // libpng reports errors by longjmp; nothing with a destructor lives between here and there.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, video_width, video_height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, 256);
  png_write_info(png, info);
  png_write_rows(png, const_cast<png_bytepp>(rows.data()), video_height);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_indexed_png(const std::string& path, const std::array<std::uint8_t, video_size>& pixels,
                       const std::array<std::uint8_t, dac_table_size>& dac) {
  ArithmeticTrapsMasked masked;
  return write_whole_file(path,
                          [&](std::FILE* file) { return write_png_stream(file, pixels, dac); });
}

}  // namespace quorlane
